/*
 * Sets up a window with a scrolled picture area, a status label and three zoom actions. The
 * actions are only created here; what they do is connected from outside through the public
 * pointers.
 */
#include "ui/frm_large_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>

#include "ui_frm_large_view.h"

namespace kav {

frmLargeView::frmLargeView(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::frmLargeView), status_(nullptr) {
  ui_->setupUi(this);
  status_ = new QLabel(ui_->sbLargeView);
  status_->setObjectName("lblLargeStatus");
  ui_->sbLargeView->addWidget(status_, 1);
  // Around the picture the dark grey of the main window's viewport.
  QPalette palette = ui_->scrLargeView->viewport()->palette();
  palette.setColor(QPalette::Window, QColor(64, 64, 64));
  ui_->scrLargeView->viewport()->setPalette(palette);
  ui_->scrLargeView->viewport()->setBackgroundRole(QPalette::Window);
  ui_->scrLargeView->viewport()->setAutoFillBackground(true);

  // addAction puts the action on the window itself, which makes its shortcuts work there and, with
  // the policy set below, lists it in the context menu.
  auto add = [this](const char* name, const QString& text, QList<QKeySequence> keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    addAction(action);
    return action;
  };
  actZoomIn = add("actLargeZoomIn", "Zoom in", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  actZoomOut = add("actLargeZoomOut", "Zoom out", {QKeySequence("Ctrl+-")});
  actZoomFit = add("actLargeZoomFit", "Fit to window", {QKeySequence("Ctrl+0")});
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

frmLargeView::~frmLargeView() = default;

void frmLargeView::closeEvent(QCloseEvent* event) {
  // Sent before the base class handles the event, so directly connected listeners run while the
  // window has not yet been hidden.
  emit closing();
  QWidget::closeEvent(event);
}

}  // namespace kav

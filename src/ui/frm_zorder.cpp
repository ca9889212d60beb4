/*
 * Builds a fixed-size window from its form and fills the tab strip with one tab per z-order view,
 * where each tab carries its view number as data.
 */
#include "ui/frm_zorder.h"

#include <QTabBar>

#include "editor/zorder_editor.h"
#include "ui_frm_zorder.h"

namespace kav {

frmZOrder::frmZOrder(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::frmZOrder) {
  ui_->setupUi(this);
  QTabBar* tabs = ui_->TabStrip;
  tabs->setExpanding(false);
  for (int view = 0; view < kZOrderEditorViews; ++view) {
    tabs->addTab(QString::fromStdString(ZOrderTabCaption(view)));
    tabs->setTabData(view, view);
  }
  // Every tab in sight at once; the window has a fixed size.
  tabs->setMinimumWidth(tabs->sizeHint().width());
  setFixedSize(sizeHint());
}

// Defined here because the unique_ptr needs the complete Ui::frmZOrder to delete it.
frmZOrder::~frmZOrder() = default;

}  // namespace kav

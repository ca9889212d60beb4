/*
 * Shows the version and the load's progress, and refuses to close until LoadRunning reports that
 * the load has ended.
 */
#include "ui/frm_splash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/version.h"
#include "ui_frm_splash.h"

namespace kav {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(new Ui::frmSplash) {
  ui_->setupUi(this);
  ui_->lblVersion->setText(QString::fromStdString("Version " + VersionText()));
  ui_->pbProgress->SetCaption("Initializing");
}

frmSplash::~frmSplash() = default;

CaptionProgressBar& frmSplash::Progress() { return *ui_->pbProgress; }

void frmSplash::closeEvent(QCloseEvent* event) {
  // An unset callback is tested first, since calling an empty std::function throws.
  if (!LoadRunning || LoadRunning()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void frmSplash::ShowCentred() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    // For a 400 x 300 window on a 1920 x 1040 area at 0,0 this gives 959 - 199 = 760 and 519 - 149
    // = 370.
    move(area.center() - rect().center());
  }
  show();
}

}  // namespace kav

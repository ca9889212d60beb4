/*
 * Turns menu actions and Ctrl with the wheel over two canvas widgets into changes of one Zoom
 * value. Show then passes the factor to the window and its text to the status panel, and after a
 * user's action it runs only when the zoom_ call returned true.
 */
#include "ui/zoom_controller.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QWheelEvent>

#include "ui/frm_main.h"
#include "ui_frm_main.h"

namespace kav {

ZoomController::ZoomController(frmMain& window) : window_(window), panel_(new QLabel(window.ui()->sbStatus)) {
  panel_->setObjectName("sbZoom");
  window_.ui()->sbStatus->addPermanentWidget(panel_);
  connect(window_.actZoomIn, &QAction::triggered, this, [this] {
    if (zoom_.In()) Show();
  });
  connect(window_.actZoomOut, &QAction::triggered, this, [this] {
    if (zoom_.Out()) Show();
  });
  connect(window_.actZoomReset, &QAction::triggered, this, [this] {
    if (zoom_.Reset()) Show();
  });
  window_.ui()->picBlank->installEventFilter(this);
  window_.ui()->picImage->installEventFilter(this);
  // Brings the window and the panel in line with the starting factor.
  Show();
}

bool ZoomController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (zoom_.Wheel(wheel->angleDelta().y())) Show();
      // Consumed even when the zoom did not change, so Ctrl with the wheel does not scroll the
      // view instead.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ZoomController::Show() {
  window_.SetZoom(zoom_.Factor());
  panel_->setText(QString::fromStdString(zoom_.StatusText()));
}

}  // namespace kav

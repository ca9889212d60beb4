// Binds the zoom of the canvas view: the "&View" menu (Ctrl++, Ctrl+-, Ctrl+0), Ctrl with the
// mouse wheel over the canvas, and the status bar panel that shows the factor ("Zoom 4×").
#pragma once

#include <QObject>

#include "editor/zoom.h"

class QLabel;

namespace kav {

class frmMain;

class ZoomController : public QObject {
  Q_OBJECT
 public:
  explicit ZoomController(frmMain& window);
  const Zoom& Factor() const { return zoom_; }
  QLabel* StatusPanel() const { return panel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show();

  frmMain& window_;
  Zoom zoom_;
  QLabel* panel_;
};

}  // namespace kav

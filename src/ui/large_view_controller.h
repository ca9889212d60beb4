// Binds the large view window: View › "Large view" (F11) opens and closes it; it shows the main
// window's canvas (following every change of it at once) at the factor of the large view's zoom,
// which fits the picture to the window until the user zooms with Ctrl++, Ctrl+-, Ctrl with the
// wheel (Ctrl+0 fits again); dragging the picture pans it when it is larger than the window. The
// window's place and whether it was open are kept in the settings store (section "LargeView").
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>
#include <optional>

#include "core/settings_store.h"
#include "editor/large_view.h"

class QScrollArea;
class QImage;

namespace kav {

class frmMain;
class frmLargeView;
class CanvasPicture;

class LargeViewController : public QObject {
  Q_OBJECT
 public:
  LargeViewController(frmMain& main, SettingsStore& store);
  ~LargeViewController() override;

  frmLargeView& Window() { return *window_; }
  const LargeViewZoom& Zooming() const { return zoom_; }
  bool IsOpen() const;

  void Open();
  // Closes the window as the user does: its place is kept, and that it is closed.
  void Close();
  // Once, when the main window is first shown: opens the window if it was open when the program
  // last ended.
  void Restore();
  // The program ends: keeps the window's place and whether it is open, and hides it.
  void Unload();
  // Shows `frame` (an animation's step; it must stay until the next call) instead of the canvas;
  // nullptr shows the canvas again.
  void ShowFrame(const QImage* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The canvas or the window's room changed: the factor follows them while fitting.
  void Follow();
  // Changes the zoom by `step`, keeping the picture point under `anchor` (in the view) in place.
  void Zoom(bool (LargeViewZoom::*step)(), QPoint anchor);
  void ZoomAtCentre(bool (LargeViewZoom::*step)());
  void Show();
  bool Pannable() const;
  void Remember(bool open);

  frmMain& main_;
  SettingsStore& store_;
  std::unique_ptr<frmLargeView> window_;
  QScrollArea* area_;
  CanvasPicture* picture_;
  LargeViewZoom zoom_;
  bool restored_ = false;
  // While the picture is dragged: where the drag started (screen position) and the scroll values then.
  std::optional<QPoint> dragStart_;
  QPoint dragScroll_;
};

}  // namespace kav

// The canvas picImage on screen: a child of the viewport picBlank that shows the Canvas's
// composite at its own size times the zoom factor (crisp pixels) and follows the canvas whenever
// that asks to be shown again. The scroll bars move it inside the viewport. Other views of the same
// canvas follow it through changed().
#pragma once

#include <QWidget>

#include "output/canvas.h"

namespace kav {

class CanvasWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasWidget(QWidget* parent = nullptr);
  ~CanvasWidget() override;

  Canvas& GetCanvas() { return canvas_; }
  const Canvas& GetCanvas() const { return canvas_; }
  // Each canvas pixel is shown as a square of `factor` x `factor` screen pixels.
  void SetZoom(int factor);
  int Zoom() const { return zoom_; }

 signals:
  // The canvas asked to be shown again: its pixels, size or background may have changed.
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Takes the canvas's size and schedules a repaint.
  void FollowCanvas();

  Canvas canvas_;
  int zoom_ = 1;
};

}  // namespace kav

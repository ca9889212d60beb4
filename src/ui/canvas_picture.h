// A view of a canvas that another widget owns: it paints the canvas's own pixels at a whole factor
// (crisp squares) every time it paints, so it never shows an old copy. Where nothing was drawn on a
// canvas without background it shows a neutral checkerboard, so that a creature's own black stays
// visible. Its size is the canvas's size times the factor.
#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

namespace kav {

class Canvas;

// The pixels of a picture of `picture` pixels shown at `factor` that lie under `area` of the
// view (in view pixels), for a view that paints only that area.
QRect PicturePixelsUnder(const QRect& area, int factor, const QRect& picture);

class CanvasPicture : public QWidget {
  Q_OBJECT
 public:
  // The checkerboard: squares of kCheckerSquare screen pixels, the light one at the top left.
  static constexpr int kCheckerSquare = 8;
  static constexpr QRgb kCheckerLight = 0xFFC8C8C8u;
  static constexpr QRgb kCheckerDark = 0xFF989898u;

  explicit CanvasPicture(QWidget* parent = nullptr);

  void SetCanvas(const Canvas* canvas);
  // Each canvas pixel is shown as a square of `factor` x `factor` screen pixels.
  void SetFactor(int factor);
  int Factor() const { return factor_; }
  // Takes the canvas's size and repaints; called whenever the canvas changed.
  void Follow();
  // Shows `picture` (Format_ARGB32; where it is transparent the checkerboard shows) instead of the
  // canvas, until called with nullptr. The picture must stay until then.
  void ShowPicture(const QImage* picture);
  // The size in pixels of what is shown: the picture's, else the canvas's.
  QSize ShownSize() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Canvas* canvas_ = nullptr;
  const QImage* picture_ = nullptr;
  int factor_ = 1;
  QBrush checker_;
};

}  // namespace kav

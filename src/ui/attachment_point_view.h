// The Body data editor's large view of one sprite image: the image at a whole factor (crisp
// pixels, a checkerboard behind transparent pixels, a margin round it so that points outside the
// image can be seen and dragged back) with every attachment point as a numbered handle. The mouse
// picks and drags a handle (whole pixels: the point moves by the dragged screen pixels / factor),
// the arrow keys move the selected one (Shift: 10 pixels). It only shows and reports; the
// controller changes the points.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace kav {

class AttachmentPointView : public QWidget {
  Q_OBJECT
 public:
  // The margin round the image, in image pixels.
  static constexpr int kMargin = 12;

  struct Handle {
    QPoint point;  // in image pixels
    QString label;  // the number shown in the handle
    QString name;   // the tool tip
    QColor colour;
    bool outside = false;  // drawn with a red cross
  };

  explicit AttachmentPointView(QWidget* parent = nullptr);

  // The image (ARGB: transparent pixels show the checkerboard); a null image shows the margin only.
  void SetImage(const QImage& image);
  void SetHandles(std::vector<Handle> handles);
  void SetSelected(int handle);
  int Selected() const { return selected_; }
  void SetFactor(int factor);
  int Factor() const { return factor_; }
  const QImage& Image() const { return image_; }
  // Where the middle of an image pixel lies in the view, and the image pixel under a view position.
  QPoint ViewPosition(QPoint imagePixel) const;
  QPoint ImagePixel(QPoint viewPosition) const;

 signals:
  void selected(int handle);
  // A drag: started on a handle, the point's new place while the mouse moves, the end.
  void dragStarted(int handle);
  void dragged(int handle, QPoint imagePixel);
  void dragFinished(int handle);
  // An arrow key: the selected handle by (dx, dy) image pixels.
  void nudged(int handle, int dx, int dy);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int HandleAt(QPoint position) const;
  void Resize();

  QImage image_;
  std::vector<Handle> handles_;
  int selected_ = -1;
  int factor_ = 4;
  // While a handle is dragged: where the press was and where the point was then.
  int dragging_ = -1;
  QPoint pressAt_;
  QPoint pointAtPress_;
};

}  // namespace kav

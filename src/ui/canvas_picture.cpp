/*
 * Paints either a canvas or a picture put in its place, magnified by a whole factor. The setters
 * store what they are given and call Follow(), which fits the widget to ShownSize() times the
 * factor and schedules a repaint. paintEvent then reads the pixels through the stored pointers,
 * the picture taking precedence over the canvas. Nothing is copied in between, so whatever was
 * handed over has to stay alive while it is set here.
 */
#include "ui/canvas_picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "output/canvas.h"

namespace kav {

namespace {

// One tile is 2 x 2 squares, 16 x 16 pixels, filled light with the top right and bottom left
// squares dark. As a texture brush it repeats from the painter's origin, not from the rectangle
// filled, so separately repainted areas join without a seam.
QBrush CheckerBrush() {
  QPixmap tile(2 * CanvasPicture::kCheckerSquare, 2 * CanvasPicture::kCheckerSquare);
  tile.fill(QColor::fromRgb(CanvasPicture::kCheckerLight));
  QPainter painter(&tile);
  const QColor dark = QColor::fromRgb(CanvasPicture::kCheckerDark);
  painter.fillRect(CanvasPicture::kCheckerSquare, 0, CanvasPicture::kCheckerSquare, CanvasPicture::kCheckerSquare,
                   dark);
  painter.fillRect(0, CanvasPicture::kCheckerSquare, CanvasPicture::kCheckerSquare, CanvasPicture::kCheckerSquare,
                   dark);
  return QBrush(tile);
}

}  // namespace

// Both corners are inclusive and divided down, so a pixel only partly under the area counts whole.
// With factor 3, view columns 4 to 10 give pixels 1 to 3, which cover columns 3 to 11. `factor`
// must not be 0.
QRect PicturePixelsUnder(const QRect& area, int factor, const QRect& picture) {
  return QRect(QPoint(area.left() / factor, area.top() / factor), QPoint(area.right() / factor, area.bottom() / factor))
      .intersected(picture);
}

CanvasPicture::CanvasPicture(QWidget* parent) : QWidget(parent), checker_(CheckerBrush()) {
  // Qt no longer clears the widget before a paint, which avoids flicker; paintEvent has to fill
  // the checkerboard itself wherever it should show.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(1, 1);
}

void CanvasPicture::SetCanvas(const Canvas* canvas) {
  canvas_ = canvas;
  Follow();
}

void CanvasPicture::SetFactor(int factor) {
  factor_ = std::max(1, factor);
  Follow();
}

void CanvasPicture::ShowPicture(const QImage* picture) {
  picture_ = picture;
  Follow();
}

QSize CanvasPicture::ShownSize() const {
  if (picture_) return picture_->size();
  return canvas_ ? QSize(canvas_->Width(), canvas_->Height()) : QSize(0, 0);
}

void CanvasPicture::Follow() {
  const QSize size = ShownSize() * factor_;
  if (this->size() != size) resize(size);
  // Needed even when the size stayed the same, since the pixels or the background may have
  // changed.
  update();
}

void CanvasPicture::paintEvent(QPaintEvent* event) {
  if (picture_ != nullptr) {
    const QRect source = PicturePixelsUnder(event->rect(), factor_, picture_->rect());
    if (source.isEmpty()) return;
    const QRect target(source.topLeft() * factor_, source.size() * factor_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(target, checker_);
    painter.drawImage(target, *picture_, source);
    return;
  }
  if (canvas_ == nullptr) return;
  const QImage& composite = canvas_->Composite();
  if (composite.isNull()) return;
  // The canvas pixels under the area to paint, each drawn as a factor x factor square.
  const QRect source = PicturePixelsUnder(event->rect(), factor_, composite.rect());
  if (source.isEmpty()) return;
  const QRect target(source.topLeft() * factor_, source.size() * factor_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (canvas_->HasBackground()) {
    painter.drawImage(target, composite, source);
    return;
  }
  // Without a background, what nothing was drawn on lets the checkerboard through.
  QImage drawn(source.size(), QImage::Format_ARGB32_Premultiplied);
  if (drawn.isNull()) {  // no memory for it: the composite as it is, never pixels written into nothing
    painter.drawImage(target, composite, source);
    return;
  }
  // `drawn` holds just the source area, so its pixel (0, 0) is the composite's (source.left(),
  // source.top()); IsDrawn takes canvas coordinates. The casts rely on both images having 32 bits
  // a pixel. The 0 written for an undrawn pixel is fully transparent.
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(composite.constScanLine(source.top() + y)) + source.left();
    QRgb* to = reinterpret_cast<QRgb*>(drawn.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      to[x] = canvas_->IsDrawn(source.left() + x, source.top() + y) ? from[x] : 0u;
    }
  }
  painter.fillRect(target, checker_);
  painter.drawImage(target, drawn);
}

}  // namespace kav

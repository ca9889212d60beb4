/*
 * Draws one sprite image magnified by a whole factor, with a margin and numbered handles, and
 * turns mouse and key input into signals. The setters store their value and ask for a repaint;
 * painting and hit testing both go through ViewPosition, so what is drawn and what is clicked
 * agree. A press picks a handle and starts a drag, moves report new places, and the release ends
 * it. The view does not move a handle itself: the owner answers a signal by calling SetHandles
 * with the new points.
 */
#include "ui/attachment_point_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/canvas_picture.h"

namespace kav {

namespace {

// A division that rounds towards minus infinity, for screen pixels to image pixels.
int FloorDiv(int value, int by) { return static_cast<int>(std::floor(static_cast<double>(value) / by)); }

}  // namespace

AttachmentPointView::AttachmentPointView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events arrive only while a button is held, which is all that dragging
  // needs.
  setMouseTracking(false);
  Resize();
}

void AttachmentPointView::SetImage(const QImage& image) {
  image_ = image.convertToFormat(QImage::Format_ARGB32);
  Resize();
  update();
}

void AttachmentPointView::SetHandles(std::vector<Handle> handles) {
  handles_ = std::move(handles);
  // A selection past the end of a shorter list falls back to the first handle, or to -1 when the
  // list is empty: 5 with three handles becomes 0.
  if (selected_ >= static_cast<int>(handles_.size())) selected_ = handles_.empty() ? -1 : 0;
  update();
}

// Emits no selected signal, so an owner can call it from its own handler without starting a loop.
void AttachmentPointView::SetSelected(int handle) {
  selected_ = handle;
  update();
}

void AttachmentPointView::SetFactor(int factor) {
  // The lower bound matters: the factor is a divisor in FloorDiv.
  factor_ = std::clamp(factor, 1, 32);
  Resize();
  update();
}

void AttachmentPointView::Resize() {
  const int width = image_.isNull() ? 1 : image_.width();
  const int height = image_.isNull() ? 1 : image_.height();
  // The margin counts on both sides and grows with the factor: a 40 x 30 image at factor 4 gives
  // (40 + 24) * 4 = 256 by (30 + 24) * 4 = 216. A null image counts as 1 x 1.
  setFixedSize((width + 2 * kMargin) * factor_, (height + 2 * kMargin) * factor_);
}

QPoint AttachmentPointView::ViewPosition(QPoint imagePixel) const {
  return QPoint((imagePixel.x() + kMargin) * factor_ + factor_ / 2, (imagePixel.y() + kMargin) * factor_ + factor_ / 2);
}

QPoint AttachmentPointView::ImagePixel(QPoint viewPosition) const {
  // Rounding down keeps positions left of or above the view in the right pixel: at factor 4, x =
  // -1 gives -1 - 12 = -13, where plain division would give -12.
  return QPoint(FloorDiv(viewPosition.x(), factor_) - kMargin, FloorDiv(viewPosition.y(), factor_) - kMargin);
}

int AttachmentPointView::HandleAt(QPoint position) const {
  const int reach = std::max(8, factor_);
  int best = -1;
  // One more than the square of the reach, so that a handle exactly at the reach still passes the
  // strict comparison below.
  int bestDistance = reach * reach + 1;
  // The selected handle first among equals, then the later ones (drawn on top).
  for (int i = static_cast<int>(handles_.size()) - 1; i >= 0; --i) {
    const QPoint d = ViewPosition(handles_[i].point) - position;
    int distance = d.x() * d.x() + d.y() * d.y();
    // The loop keeps the first of equals it meets, so one less is enough to let the selected
    // handle win a tie wherever it stands in the list.
    if (i == selected_) distance -= 1;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void AttachmentPointView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(64, 64, 64));
  const QRect imageRect(kMargin * factor_, kMargin * factor_, image_.isNull() ? 0 : image_.width() * factor_,
                        image_.isNull() ? 0 : image_.height() * factor_);
  if (!image_.isNull()) {
    // The checkerboard under the image, then the image's pixels as crisp squares.
    const int square = CanvasPicture::kCheckerSquare;
    // The squares are measured in screen pixels, so they keep their size when the factor changes;
    // those at the right and bottom edges are cut to the image.
    for (int y = 0; y < imageRect.height(); y += square) {
      for (int x = 0; x < imageRect.width(); x += square) {
        const bool light = ((x / square) + (y / square)) % 2 == 0;
        painter.fillRect(QRect(imageRect.left() + x, imageRect.top() + y, std::min(square, imageRect.width() - x),
                               std::min(square, imageRect.height() - y)),
                         QColor::fromRgb(light ? CanvasPicture::kCheckerLight : CanvasPicture::kCheckerDark));
      }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(imageRect, image_);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1, Qt::DashLine));
    // drawRect covers one pixel more than the rectangle's size, so this frame lies just outside
    // the image on all four sides.
    painter.drawRect(imageRect.adjusted(-1, -1, 0, 0));
  }

  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  for (int i = 0; i < static_cast<int>(handles_.size()); ++i) {
    const Handle& handle = handles_[i];
    const QPoint centre = ViewPosition(handle.point);
    // The point's own pixel, outlined.
    const QRect pixel((handle.point.x() + kMargin) * factor_, (handle.point.y() + kMargin) * factor_, factor_, factor_);
    painter.setPen(QPen(handle.colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pixel.adjusted(0, 0, -1, -1));
    // The numbered disc beside it, up and right, joined by a line.
    const QPoint disc = centre + QPoint(std::max(10, factor_), -std::max(10, factor_));
    painter.drawLine(centre, disc);
    painter.setPen(QPen(i == selected_ ? QColor(Qt::white) : QColor(Qt::black), i == selected_ ? 3 : 1));
    painter.setBrush(handle.colour);
    painter.drawEllipse(disc, 7, 7);
    painter.setPen(Qt::black);
    painter.drawText(QRect(disc.x() - 7, disc.y() - 7, 14, 14), Qt::AlignCenter, handle.label);
    if (handle.outside) {
      painter.setPen(QPen(QColor(230, 20, 20), 2));
      painter.drawLine(centre + QPoint(-5, -5), centre + QPoint(5, 5));
      painter.drawLine(centre + QPoint(-5, 5), centre + QPoint(5, -5));
    }
  }
}

void AttachmentPointView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint at = event->position().toPoint();
  int handle = HandleAt(at);
  if (handle < 0) {
    // Also the numbered disc picks its handle.
    for (int i = 0; i < static_cast<int>(handles_.size()); ++i) {
      const QPoint disc = ViewPosition(handles_[i].point) + QPoint(std::max(10, factor_), -std::max(10, factor_));
      const QPoint d = disc - at;
      // 49 is the square of the disc's radius of 7. There is no break, so of overlapping discs the
      // last one, drawn on top, is taken.
      if (d.x() * d.x() + d.y() * d.y() <= 49) handle = i;
    }
  }
  if (handle < 0) return;
  // The selection is reported before the drag starts, so the receiver already has the handle
  // selected when dragStarted arrives.
  if (handle != selected_) {
    selected_ = handle;
    emit selected(handle);
    update();
  }
  dragging_ = handle;
  pressAt_ = at;
  pointAtPress_ = handles_[handle].point;
  emit dragStarted(handle);
}

void AttachmentPointView::mouseMoveEvent(QMouseEvent* event) {
  // Checked at each move, because SetHandles can shorten the list during a drag.
  if (dragging_ < 0 || dragging_ >= static_cast<int>(handles_.size())) return;
  const QPoint delta = event->position().toPoint() - pressAt_;
  // Measured from the press, not from the last move, so rounding does not add up. Adding half a
  // factor rounds to the nearest pixel: at factor 4, a shift of 1 gives 0, 2 gives 1 and -3 gives
  // -1.
  const QPoint point = pointAtPress_ + QPoint(FloorDiv(delta.x() + factor_ / 2, factor_), FloorDiv(delta.y() + factor_ / 2, factor_));
  if (point != handles_[dragging_].point) emit dragged(dragging_, point);
}

void AttachmentPointView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragging_ < 0) return;
  // The release position counts as a last move, so it must be handled while dragging_ is still
  // set.
  mouseMoveEvent(event);
  const int handle = dragging_;
  dragging_ = -1;
  emit dragFinished(handle);
}

void AttachmentPointView::keyPressEvent(QKeyEvent* event) {
  const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Tab:
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (selected_ >= 0) emit nudged(selected_, dx, dy);
  // An arrow key is accepted even when nothing is selected, so it does not pass on to the parent
  // widget.
  event->accept();
}

}  // namespace kav

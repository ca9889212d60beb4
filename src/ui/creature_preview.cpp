/*
 * Draws a creature over an optional half-transparent ghost, lined up so that their origins fall on
 * the same point. The setters keep converted copies, so the caller's images need not stay. Each
 * then calls Fit(), which works out the common origin and the widget's size that paintEvent relies
 * on.
 */
#include "ui/creature_preview.h"

#include <QPainter>
#include <algorithm>

#include "ui/canvas_picture.h"

namespace kav {

CreaturePreview::CreaturePreview(QWidget* parent) : QWidget(parent) { Fit(); }

void CreaturePreview::SetCreature(const QImage& picture, QPoint origin) {
  creature_ = picture.convertToFormat(QImage::Format_ARGB32);
  creatureOrigin_ = origin;
  Fit();
  update();
}

void CreaturePreview::SetGhost(const QImage& picture, QPoint origin) {
  ghost_ = picture.convertToFormat(QImage::Format_ARGB32);
  ghostOrigin_ = origin;
  Fit();
  update();
}

void CreaturePreview::ClearGhost() {
  ghost_ = QImage();
  Fit();
  update();
}

void CreaturePreview::SetFactor(int factor) {
  factor_ = std::clamp(factor, 1, 16);
  Fit();
  update();
}

// Takes the larger reach on each side of the origin. A 40 x 60 creature with origin (20, 50) and a
// 50 x 50 ghost with origin (30, 40) reach 30 left, 50 up, 20 right and 10 down: 50 x 60 pixels,
// common origin (30, 50). The size is kept at 1 x 1 or more when there is no picture.
void CreaturePreview::Fit() {
  // The room both pictures take round the common origin.
  int left = creatureOrigin_.x(), top = creatureOrigin_.y();
  int right = creature_.width() - creatureOrigin_.x(), bottom = creature_.height() - creatureOrigin_.y();
  if (!ghost_.isNull()) {
    left = std::max(left, ghostOrigin_.x());
    top = std::max(top, ghostOrigin_.y());
    right = std::max(right, ghost_.width() - ghostOrigin_.x());
    bottom = std::max(bottom, ghost_.height() - ghostOrigin_.y());
  }
  origin_ = QPoint(left, top);
  setFixedSize(std::max(1, (left + right) * factor_), std::max(1, (top + bottom) * factor_));
}

void CreaturePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int square = CanvasPicture::kCheckerSquare;
  for (int y = 0; y < height(); y += square) {
    for (int x = 0; x < width(); x += square) {
      const bool light = ((x / square) + (y / square)) % 2 == 0;
      painter.fillRect(QRect(x, y, square, square),
                       QColor::fromRgb(light ? CanvasPicture::kCheckerLight : CanvasPicture::kCheckerDark));
    }
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  auto draw = [&](const QImage& picture, QPoint origin) {
    // In that example the creature lands at (10, 0) and the ghost at (0, 10), each times the
    // factor.
    const QPoint at = (origin_ - origin) * factor_;
    painter.drawImage(QRect(at, picture.size() * factor_), picture);
  };
  // The ghost goes first so that the creature covers it; the opacity is set back before the
  // creature is drawn.
  if (!ghost_.isNull()) {
    painter.setOpacity(0.5);
    draw(ghost_, ghostOrigin_);
    painter.setOpacity(1.0);
  }
  if (!creature_.isNull()) draw(creature_, creatureOrigin_);
}

}  // namespace kav

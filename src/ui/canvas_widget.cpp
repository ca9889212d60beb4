/*
 * Shows the canvas it owns at a whole zoom factor. A repaint asked for by the canvas and a new
 * zoom both end in FollowCanvas(), which resizes the widget, schedules the paint and emits
 * changed() for the other views.
 */
#include "ui/canvas_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "ui/canvas_picture.h"

namespace kav {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) {
  resize(canvas_.Width(), canvas_.Height());
  canvas_.SetRepaintHook([this] { FollowCanvas(); });
}

// The hook captures `this`, so it is taken off first: nothing the canvas does while being
// destroyed can call back into a widget that is already half gone.
CanvasWidget::~CanvasWidget() { canvas_.SetRepaintHook(nullptr); }

void CanvasWidget::SetZoom(int factor) {
  zoom_ = std::max(1, factor);
  FollowCanvas();
}

void CanvasWidget::FollowCanvas() {
  const QSize size(canvas_.Width() * zoom_, canvas_.Height() * zoom_);
  if (this->size() != size) resize(size);
  update();
  emit changed();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& picture = canvas_.Composite();
  if (picture.isNull()) return;
  // The canvas pixels under the area to paint, each drawn as a zoom x zoom square.
  const QRect source = PicturePixelsUnder(event->rect(), zoom_, picture.rect());
  if (source.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(source.topLeft() * zoom_, source.size() * zoom_), picture, source);
}

}  // namespace kav

#include "ui/canvas_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace kav {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) {
  resize(canvas_.Width(), canvas_.Height());
  canvas_.SetRepaintHook([this] { FollowCanvas(); });
}

CanvasWidget::~CanvasWidget() { canvas_.SetRepaintHook(nullptr); }

void CanvasWidget::FollowCanvas() {
  const QSize size(canvas_.Width(), canvas_.Height());
  if (this->size() != size) resize(size);
  update();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& picture = canvas_.Composite();
  if (picture.isNull()) return;
  painter.drawImage(event->rect(), picture, event->rect());
}

}  // namespace kav

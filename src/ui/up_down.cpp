/*
 * Steps the number in a line edit by one per arrow click. Both arrows go through Step, which reads
 * the buddy's text afresh, so the box itself is the only store of the number. Until SetBuddy gives
 * a box, the arrows do nothing.
 */
#include "ui/up_down.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/numbers.h"

namespace kav {

namespace {
constexpr int kLowest = 0;
constexpr int kHighest = 255;
}  // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    // Tool buttons accept focus by Tab by default; this keeps the arrows out of the tab order.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setFixedSize(14, 10);
    layout->addWidget(arrow);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDown::SetBuddy(QLineEdit* buddy) {
  buddy_ = buddy;
  // The name is read once, so the buddy's accessible name must be set before this call.
  const QString name = buddy == nullptr ? QString() : buddy->accessibleName();
  up_->setAccessibleName(name.isEmpty() ? tr("Up") : name + tr(" up"));
  down_->setAccessibleName(name.isEmpty() ? tr("Down") : name + tr(" down"));
}

void UpDown::Step(int step) {
  if (buddy_ == nullptr || !isEnabled()) return;
  // The typed number is clamped before the step and the result after it: 300 stepped down gives
  // 254, and 255 stepped up stays 255.
  const int current = std::clamp(LeadingInt32(buddy_->text().toStdString()), kLowest, kHighest);
  buddy_->setText(QString::number(std::clamp(current + step, kLowest, kHighest)));
}

}  // namespace kav

#include "ui/tree_check_box.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace kav {

QRect CheckBoxRect(const QTreeWidget* tree, const QTreeWidgetItem* item) {
  if (item == nullptr || !(item->flags() & Qt::ItemIsUserCheckable)) return {};
  QStyleOptionViewItem option;
  option.initFrom(tree->viewport());
  // The first column's cell starts after the branch indentation; the box sits at its left.
  option.rect = tree->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  option.checkState = item->checkState(0);
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.decorationSize = tree->iconSize();
  return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
}

CheckBoxClickGuard::CheckBoxClickGuard(QTreeWidget* tree) : QObject(tree), tree_(tree) {
  tree->viewport()->installEventFilter(this);
}

QTreeWidgetItem* CheckBoxClickGuard::CheckBoxAt(const QPoint& at) const {
  QTreeWidgetItem* item = tree_->itemAt(at);
  if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return nullptr;
  return CheckBoxRect(tree_, item).contains(at) ? item : nullptr;
}

bool CheckBoxClickGuard::eventFilter(QObject* watched, QEvent* event) {
  // The kind first: other events also come while the tree is being taken apart.
  const QEvent::Type type = event->type();
  if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) ||
      watched != tree_->viewport()) {
    return QObject::eventFilter(watched, event);
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
  QTreeWidgetItem* item = CheckBoxAt(mouse->position().toPoint());
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    pressed_ = item;
    return item != nullptr;
  }
  // The release toggles the box it was pressed on, like any check box.
  QTreeWidgetItem* pressed = pressed_;
  pressed_ = nullptr;
  if (pressed == nullptr) return QObject::eventFilter(watched, event);
  if (item == pressed) pressed->setCheckState(0, pressed->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  return true;
}

}  // namespace kav

// The check box of a tree node, where the style draws it, and a guard that makes a mouse click on
// it a check and nothing more: the node under it is neither selected nor clicked.
#pragma once

#include <QObject>
#include <QRect>

class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

// The check box of `item`'s first column in viewport coordinates (empty when it has none).
QRect CheckBoxRect(const QTreeWidget* tree, const QTreeWidgetItem* item);

// Installed on a tree's viewport: a left click on a node's check box toggles the check (the tree
// reports it as a changed item) and reaches the tree no further, so it does not change the
// selection or count as a click on the node.
class CheckBoxClickGuard : public QObject {
 public:
  explicit CheckBoxClickGuard(QTreeWidget* tree);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* CheckBoxAt(const QPoint& at) const;

  QTreeWidget* tree_;
  QTreeWidgetItem* pressed_ = nullptr;
};

}  // namespace kav

/*
 * Shows the breed entries and the poses as rows of tree widgets, and carries name edits and header
 * sorts back to the breed model. Row n of the breed list stands for entry n of the model, so a
 * reorder of the model must be followed by Refill.
 */
#include "ui/part_lists.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace kav {

BreedListView::BreedListView(QTreeWidget* list, std::vector<BreedListEntry>& model) : list_(list), model_(model) {
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  list_->header()->setSectionsClickable(true);
  connect(list_, &QTreeWidget::itemChanged, this, &BreedListView::ItemChanged);
  connect(list_->header(), &QHeaderView::sectionClicked, this, &BreedListView::HeaderClicked);
}

// The old items go with clear(), so the selection is carried over by tag, not by pointer or row.
void BreedListView::Refill() {
  const std::string selected = SelectedTag();
  // Setting an item's data or flags also emits itemChanged; the flag keeps ItemChanged from taking
  // that for a user's edit.
  filling_ = true;
  list_->clear();
  for (const BreedListEntry& entry : model_) {
    auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(entry.Text), QString::fromStdString(entry.Gender),
                                             QString::fromStdString(entry.Species)});
    item->setData(0, kListTagRole, QString::fromStdString(entry.Tag));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (!selected.empty() && entry.Tag == selected) list_->setCurrentItem(item);
  }
  filling_ = false;
}

std::string BreedListView::SelectedTag() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? item->data(0, kListTagRole).toString().toStdString() : std::string();
}

void BreedListView::ItemChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  int row = list_->indexOfTopLevelItem(item);
  if (row < 0 || row >= static_cast<int>(model_.size())) return;
  model_[row].Text = item->text(0).toStdString();
}

void BreedListView::HeaderClicked(int column) {
  // Keeps the cast to BreedColumn within columns 0 to 2.
  if (column < 0 || column > 2) return;
  bool ascending = sorter_.ColumnClick(model_, static_cast<BreedColumn>(column));
  list_->header()->setSortIndicatorShown(true);
  list_->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  Refill();
}

void FillPoseList(QTreeWidget* list, const std::vector<PoseListEntry>& poses) {
  list->clear();
  for (const PoseListEntry& pose : poses) {
    auto* item = new QTreeWidgetItem(list, {QString::fromStdString(pose.Name), QString::fromStdString(pose.Num)});
    item->setData(0, kListTagRole, QString::fromStdString(pose.Num));
  }
}

}  // namespace kav

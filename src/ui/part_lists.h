// The breed list and the pose list of the "Body part" panel, shown from the program's models.
// Each entry carries its tag (the breed key, the pose number) in the item's data. A breed's name
// can be edited in place; the edit goes straight into the model, from where the breed names are
// saved. A click on a column header of the breed list sorts the model and the list.
#pragma once

#include <QObject>
#include <vector>

#include "core/app_state.h"
#include "editor/breed_list.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

inline constexpr int kListTagRole = 0x0100;  // Qt::UserRole: an entry's tag

class BreedListView : public QObject {
  Q_OBJECT
 public:
  BreedListView(QTreeWidget* list, std::vector<BreedListEntry>& model);
  // Shows the model again (after a load, a sort or a save that rewrote the texts).
  void Refill();
  // The tag of the selected entry, or empty.
  std::string SelectedTag() const;

 private:
  void ItemChanged(QTreeWidgetItem* item, int column);
  void HeaderClicked(int column);

  QTreeWidget* list_;
  std::vector<BreedListEntry>& model_;
  BreedListSorter sorter_;
  bool filling_ = false;
};

void FillPoseList(QTreeWidget* list, const std::vector<PoseListEntry>& poses);

}  // namespace kav

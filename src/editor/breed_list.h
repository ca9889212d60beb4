// Sorting the breed list by a column, the way a click on the list's column header does it:
// a click on the column it is sorted by turns the order round, a click on another column sorts
// by that one, ascending. The list's order is what the breed-list file keeps.
#pragma once

#include <vector>

#include "core/app_state.h"

namespace kav {

enum class BreedColumn { Name = 0, Gender = 1, Species = 2 };

class BreedListSorter {
 public:
  // Sorts `list` for a click on `column` and returns whether the order is now ascending.
  bool ColumnClick(std::vector<BreedListEntry>& list, BreedColumn column);
  int Column() const { return column_; }
  bool Ascending() const { return ascending_; }

 private:
  int column_ = -1;  // none until the first click
  bool ascending_ = true;
};

// Stable sort by the column's text, without regard to letter case.
void SortBreedList(std::vector<BreedListEntry>& list, BreedColumn column, bool ascending);

}  // namespace kav

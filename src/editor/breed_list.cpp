/*
 * Puts breed list entries in the order of one column's text. The sorter remembers the column and
 * direction of the last click and hands both to a stable sort, so entries with equal text keep the
 * order they had.
 */
#include "editor/breed_list.h"

#include <algorithm>
#include <cctype>

namespace kav {

namespace {

const std::string& ColumnText(const BreedListEntry& entry, BreedColumn column) {
  switch (column) {
    case BreedColumn::Gender: return entry.Gender;
    case BreedColumn::Species: return entry.Species;
    case BreedColumn::Name: break;
  }
  return entry.Text;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

void SortBreedList(std::vector<BreedListEntry>& list, BreedColumn column, bool ascending) {
  std::stable_sort(list.begin(), list.end(), [&](const BreedListEntry& a, const BreedListEntry& b) {
    // Descending order swaps the arguments instead of negating the result: a negated less-than
    // would hold for equal texts and break the strict ordering std::stable_sort requires.
    return ascending ? LessIgnoringCase(ColumnText(a, column), ColumnText(b, column))
                     : LessIgnoringCase(ColumnText(b, column), ColumnText(a, column));
  });
}

bool BreedListSorter::ColumnClick(std::vector<BreedListEntry>& list, BreedColumn column) {
  const int clicked = static_cast<int>(column);
  if (clicked == column_) {
    ascending_ = !ascending_;
  } else {
    column_ = clicked;
    ascending_ = true;
  }
  SortBreedList(list, column, ascending_);
  return ascending_;
}

}  // namespace kav

/*
 * Sorts small breed lists in place and compares the order of their tags, which are unique so that
 * every row can be followed. The sorter keeps its column and direction between clicks, so each
 * expectation in the click test rests on the clicks before it.
 */
#include "editor/breed_list.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

std::vector<std::string> Tags(const std::vector<BreedListEntry>& list) {
  std::vector<std::string> tags;
  for (const BreedListEntry& entry : list) tags.push_back(entry.Tag);
  return tags;
}

TEST(BreedListSorterTest, SameColumnTogglesAnotherColumnStartsAscending) {
  std::vector<BreedListEntry> list = {
      {"[A] forest", "Male", "Norn", "A0"},
      {"[B] Desert", "Female", "Norn", "B4"},
      {"[C] arctic", "Male", "Grendel", "C1"},
  };
  BreedListSorter sorter;
  EXPECT_TRUE(sorter.ColumnClick(list, BreedColumn::Name));
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"A0", "B4", "C1"}));

  EXPECT_FALSE(sorter.ColumnClick(list, BreedColumn::Name)) << "a second click turns the order round";
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"C1", "B4", "A0"}));
  EXPECT_TRUE(sorter.ColumnClick(list, BreedColumn::Name)) << "a third click ascends again";

  // The third click left A0, B4, C1; Female sorts before Male, so B4 moves to the front while A0
  // stays ahead of C1.
  EXPECT_TRUE(sorter.ColumnClick(list, BreedColumn::Gender));
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"B4", "A0", "C1"})) << "stable: equal genders keep their order";

  EXPECT_TRUE(sorter.ColumnClick(list, BreedColumn::Species));
  EXPECT_EQ(list.front().Tag, "C1");
}

TEST(BreedListSorterTest, LetterCaseDoesNotDecideTheOrder) {
  std::vector<BreedListEntry> list = {{"b", "", "", "1"}, {"A", "", "", "2"}, {"a", "", "", "3"}, {"B", "", "", "4"}};
  SortBreedList(list, BreedColumn::Name, true);
  // "A" and "a" tie and keep their input order, as do "b" and "B"; comparing bytes would give 2,
  // 4, 3, 1 instead.
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"2", "3", "1", "4"}));
}

}  // namespace
}  // namespace kav

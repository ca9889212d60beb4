/*
 * Checks the two list fillers on bare tree widgets, with no main window: a BreedListView bound to
 * a vector of entries, and FillPoseList, which fills a list from text pairs. For the breed list,
 * Refill turns the vector into rows, while name edits and header clicks travel the other way, into
 * the vector itself. Both lists keep an entry's tag in column 0 under kListTagRole.
 */
#include "ui/part_lists.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

namespace kav {
namespace {

QTreeWidget* MakeList(int columns) {
  auto* list = new QTreeWidget;
  list->setColumnCount(columns);
  return list;
}

TEST(BreedListViewTest, ShowsTheModelAndWritesNameEditsBack) {
  std::unique_ptr<QTreeWidget> list(MakeList(3));
  std::vector<BreedListEntry> model = {{"[A] Meadow norn", "Male", "Norn", "A0"},
                                       {"[B] ", "Female", "Norn", "B4"}};
  BreedListView view(list.get(), model);
  view.Refill();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(1), "Female");
  EXPECT_EQ(list->topLevelItem(1)->data(0, kListTagRole).toString(), "B4");
  EXPECT_TRUE(list->topLevelItem(0)->flags() & Qt::ItemIsEditable);

  list->topLevelItem(1)->setText(0, "[B] Ember norn");
  EXPECT_EQ(model[1].Text, "[B] Ember norn");
  EXPECT_EQ(model[0].Text, "[A] Meadow norn");
}

TEST(BreedListViewTest, HeaderClicksSortTheModelAndKeepTheSelection) {
  std::unique_ptr<QTreeWidget> list(MakeList(3));
  std::vector<BreedListEntry> model = {{"[A] b", "Male", "Norn", "A0"}, {"[B] a", "Female", "Ettin", "B6"}};
  BreedListView view(list.get(), model);
  view.Refill();
  // Row 0 holds tag A0. The sort moves it to row 1, so the SelectedTag check passes only if the
  // selection follows the entry and not the row.
  list->setCurrentItem(list->topLevelItem(0));

  emit list->header()->sectionClicked(2);  // Specie, ascending
  EXPECT_EQ(model[0].Tag, "B6");
  EXPECT_EQ(list->topLevelItem(0)->data(0, kListTagRole).toString(), "B6");
  EXPECT_EQ(view.SelectedTag(), "A0");
  emit list->header()->sectionClicked(2);  // the same column again: descending
  EXPECT_EQ(model[0].Tag, "A0");
}

TEST(PoseListTest, NumberColumnAndTagKeepTheSignPosition) {
  std::unique_ptr<QTreeWidget> list(MakeList(2));
  // The leading space fills the place of a minus sign, so it must not be trimmed.
  FillPoseList(list.get(), {{"Right, raised", " 0"}, {"Away, low", " 15"}, {"Odd", "-3"}});
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "Away, low");
  EXPECT_EQ(list->topLevelItem(1)->text(1), " 15");
  EXPECT_EQ(list->topLevelItem(2)->data(0, kListTagRole).toString(), "-3");
}

}  // namespace
}  // namespace kav

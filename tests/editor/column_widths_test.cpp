/*
 * Runs one table of wanted widths and available room through FitColumnWidths, passing 24 as the
 * smallest width each time, and compares the whole returned vector, so the column order counts
 * too.
 */
#include "editor/column_widths.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

TEST(ColumnWidthsTest, NarrowColumnsKeepTheirContentAndWideOnesShareTheRest) {
  struct Case {
    const char* what;
    std::vector<int> wanted;
    int room;
    std::vector<int> widths;
  };
  // With 190, 160 and 40 wanted in 240, the 40 fits and the remaining 200 splits into 100 and 100.
  // The smallest width outranks the room: 60 still yields three times 24.
  const Case cases[] = {
      {"all fit", {120, 50, 40}, 240, {120, 50, 40}},
      {"exactly", {150, 50, 40}, 240, {150, 50, 40}},
      {"the name column is cut", {190, 50, 40}, 240, {150, 50, 40}},
      {"two wide columns share", {190, 160, 40}, 240, {100, 100, 40}},
      {"odd pixels go to the first wide one", {190, 160, 40}, 241, {100, 101, 40}},
      {"all wide: even shares", {300, 300}, 100, {50, 50}},
      {"never below the smallest", {300, 40, 50}, 60, {24, 24, 24}},
      {"a column wanting less than the smallest", {300, 10}, 20, {24, 10}},
      {"the pose list", {214, 34}, 116, {82, 34}},
      {"no columns", {}, 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitColumnWidths(c.wanted, c.room, 24), c.widths) << c.what;
}

}  // namespace
}  // namespace kav

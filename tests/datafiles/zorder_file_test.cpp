/*
 * Checks loading and saving of the draw order, a table of 65 views by 33 slots kept as text
 * records of view, slot and catalogue index. Loading applies the records one at a time, so a
 * failure halfway leaves the earlier ones in place, and entries without a record have the default
 * order; saving writes every entry. The last test reads the shipped file and checks that its order
 * suits each view.
 */
#include "datafiles/zorder_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/context_fixture.h"

namespace kav {
namespace {

using kavtest::ContextFixture;
using kavtest::LogLine;

ZOrderTableType DefaultTable() {
  ZOrderTableType table{};
  SetDefaultZOrder(table);
  return table;
}

TEST(LoadZOrderTest, RecordsOverrideOnlyTheEntriesTheyName) {
  ContextFixture f;
  // Entry 0,13 is given twice and the later record wins, so 16 replaces -1. Entry 64,32 is the
  // last one the table has.
  f.WriteProgramFile("ZOrder.txt", "20,0,0\r\n0,13,-1\r\n0,13,16\r\n64,32,99\r\n");

  EXPECT_TRUE(LoadZOrder(f.context));

  ZOrderTableType expected = DefaultTable();
  expected[20][0] = 0;
  expected[0][13] = 16;
  expected[64][32] = 99;  // the catalogue index is not checked here
  EXPECT_EQ(f.state.ZOrderTable, expected);
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_FALSE(f.state.FatalError);
}

struct ZOrderFailure {
  const char* name;
  const char* content;  // nullptr: no file
  ErrorCode code;
};

TEST(LoadZOrderTest, ABrokenOrMissingFileIsFatalAndKeepsTheRecordsReadBefore) {
  // Each broken record follows the good record 20,0,0, which shows whether earlier records survive
  // the failure. View 65 and slot 33 are one past the last valid index.
  const ZOrderFailure cases[] = {
      {"missing file", nullptr, ErrorCode::FileNotFound},
      {"view 65", "20,0,0\r\n65,0,0\r\n", ErrorCode::SubscriptOutOfRange},
      {"slot 33", "20,0,0\r\n1,33,0\r\n", ErrorCode::SubscriptOutOfRange},
      {"negative view", "20,0,0\r\n-1,0,0\r\n", ErrorCode::SubscriptOutOfRange},
      {"record cut short", "20,0,0\r\n1,2\r\n", ErrorCode::InputPastEndOfFile},
      {"index not a number", "20,0,0\r\n1,2,x\r\n", ErrorCode::TypeMismatch},
  };
  for (const ZOrderFailure& c : cases) {
    ContextFixture f;
    f.logWindow.popupOnErrors = false;
    if (c.content) f.WriteProgramFile("ZOrder.txt", c.content);

    EXPECT_FALSE(LoadZOrder(f.context)) << c.name;

    EXPECT_EQ(f.log.lines, ContextFixture::RequiredFileFailure("LoadZOrder", c.code, "zorder.txt")) << c.name;
    // This entry is -1 by default, so a 0 proves that the first record was applied before the load
    // failed.
    EXPECT_EQ(f.state.ZOrderTable[20][0], c.content ? 0 : -1) << c.name;
    EXPECT_EQ(f.state.ZOrderTable[1], DefaultTable()[1]) << c.name;
    EXPECT_TRUE(f.state.FatalError) << c.name;
    EXPECT_EQ(f.logWindow.shown, 1) << c.name;
    EXPECT_EQ(f.services.beeps, 1) << c.name;
  }
}

TEST(SaveZOrderTest, WritesEveryEntryAndReadsBackExactly) {
  ContextFixture f;
  f.state.ZOrderTable[3][32] = 16;
  f.state.ZOrderTable[64][0] = 5;
  f.state.ZOrderTable[0][0] = -1;

  EXPECT_TRUE(SaveZOrder(f.context));

  const std::string text = f.ReadProgramFile("ZOrder.txt");
  // 65 views times 33 slots give 2145 lines, one for each entry, including those at -1.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2145);
  EXPECT_EQ(text.substr(0, 20), "0,0,-1\r\n0,1,2\r\n0,2,4");
  EXPECT_NE(text.find("\r\n3,32,16\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 20), "64,31,-1\r\n64,32,-1\r\n");

  ContextFixture g;
  g.state.ZOrderTable[10].fill(7);  // everything is overwritten, also the -1 entries
  std::filesystem::copy_file(f.folder.path() / "ZOrder.txt", g.folder.path() / "ZOrder.txt");
  ASSERT_TRUE(LoadZOrder(g.context));
  EXPECT_EQ(g.state.ZOrderTable, f.state.ZOrderTable);
}

TEST(SaveZOrderTest, AFailedWriteIsLoggedAndTheTableStays) {
  ContextFixture f;
  f.context.programFolder = f.folder.path() / "gone";
  const ZOrderTableType before = f.state.ZOrderTable;
  EXPECT_FALSE(SaveZOrder(f.context));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "SaveZOrder: Error 76:Path not found"}}));
  EXPECT_EQ(f.state.ZOrderTable, before);
}

// Gives the first slot that holds the part, or -1 when none does. Because -1 would pass for a slot
// before all others, a caller has to make sure first that the part is in the view.
int SlotOf(const std::array<int32_t, kZOrderSlots>& view, int part) {
  auto it = std::find(view.begin(), view.end(), part);
  return it == view.end() ? -1 : static_cast<int>(it - view.begin());
}

TEST(LoadZOrderTest, TheShippedOrderDrawsEveryPartInAnOrderThatSuitsTheView) {
  ContextFixture f;
  f.context.programFolder = KAVELSTRUM_SOURCE_DIR "/data";
  ASSERT_TRUE(LoadZOrder(f.context));
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_EQ(ZOrderFileText(f.state.ZOrderTable), kavtest::ReadWholeFile(KAVELSTRUM_SOURCE_DIR "/data/ZOrder.txt"))
      << "written as SaveZOrder writes it";

  const BodyPartTable& parts = f.state.BodyParts;
  const int body = 0, head = 1, tailRoot = 6;
  const int leftSide[] = {2, 4, 7, 9, 11}, rightSide[] = {3, 5, 8, 10, 12};
  for (int view = 0; view < kZOrderViews; ++view) {
    const auto& order = f.state.ZOrderTable[view];
    // Only views 0 to 15 have an order; the remaining ones must be -1 in every slot.
    if (view >= 16) {
      EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](int32_t e) { return e == -1; })) << view;
      continue;
    }
    for (int part = 0; part < kPartCount; ++part) {
      // ASSERT ends the test here, since the slot comparisons below mean nothing for a part that
      // is missing or given twice.
      ASSERT_EQ(std::count(order.begin(), order.end(), part), 1) << "view " << view << " part " << part;
      // Limbs and the tail tip hang on their parent's points as the layout places them.
      if (parts[part].Parent >= 1 && parts[part].HeadJoint == 0) {
        // A lower slot is drawn earlier and so lies further behind. Parts whose parent is 0, the
        // body, are left out, because the view decides whether they go behind it or in front.
        EXPECT_GT(SlotOf(order, part), SlotOf(order, parts[part].Parent)) << "view " << view << " part " << part;
      }
    }
    // The ears and the hair come straight after the head.
    const int headSlot = SlotOf(order, head);
    EXPECT_EQ(SlotOf(order, 14), headSlot + 1) << view;
    EXPECT_EQ(SlotOf(order, 15), headSlot + 2) << view;
    EXPECT_EQ(SlotOf(order, 16), headSlot + 3) << view;

    const int bodySlot = SlotOf(order, body);
    if (view < 8) {  // side views: the far side behind the body, the near side in front
      // Views 0 to 3 have the left limbs on the far side, views 4 to 7 the right ones: in view 5,
      // parts 3, 5, 8, 10 and 12 must come before the body.
      const int* far = view < 4 ? leftSide : rightSide;
      const int* nearSide = view < 4 ? rightSide : leftSide;
      for (int i = 0; i < 5; ++i) {
        EXPECT_LT(SlotOf(order, far[i]), bodySlot) << "view " << view;
        EXPECT_GT(SlotOf(order, nearSide[i]), bodySlot) << "view " << view;
      }
    } else if (view < 12) {  // facing the viewer
      EXPECT_EQ(SlotOf(order, tailRoot), 0) << view;
      EXPECT_GT(headSlot, bodySlot) << view;
    } else {  // facing away
      EXPECT_LT(headSlot, bodySlot) << view;
      EXPECT_GT(SlotOf(order, tailRoot), bodySlot) << view;
    }
  }
}

}  // namespace
}  // namespace kav

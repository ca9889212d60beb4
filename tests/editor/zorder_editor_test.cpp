/*
 * Checks an editor that reorders the drawing slots of body parts, one view at a time. ShowView
 * fills the entry list from a row of the shared table and selects the first slot; Up, Down and
 * CopyFromPrevious then change that row and the list together, so the tests compare both. A
 * refused action shows up as a beep counted by the fixture's services. Close writes the table to
 * its file, and the last test composes a creature to see the new order on screen.
 */
#include "editor/zorder_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/zorder_file.h"
#include "support/context_fixture.h"
#include "support/creature_fixture.h"

namespace kav {
namespace {

using kavtest::ContextFixture;
using kavtest::CreatureFixture;
namespace parts = kavtest::parts;

std::vector<std::string> Texts(const ZOrderEditor& editor) {
  std::vector<std::string> texts;
  for (const ZOrderListEntry& entry : editor.Entries()) texts.push_back(entry.Text);
  return texts;
}

// The editor is built from the state and services inside fx, so fx must stay declared first:
// members are initialised in order of declaration. Edits land directly in fx.state.ZOrderTable.
struct ZOrderEditorTest : ::testing::Test {
  ContextFixture fx;
  ZOrderEditor editor{fx.state.ZOrderTable, fx.state.BodyParts, fx.services};
};

TEST_F(ZOrderEditorTest, TabsCaptionViewsZeroToFifteen) {
  EXPECT_EQ(ZOrderTabCaption(0), "[0]");
  EXPECT_EQ(ZOrderTabCaption(15), "[15]");
  EXPECT_EQ(kZOrderEditorViews, 16);
}

TEST_F(ZOrderEditorTest, DefaultViewZeroListsTheFourteenPartsThenEmptySlots) {
  editor.ShowView(0);
  std::vector<std::string> expected = {"Tail root",     "Left thigh", "Left humerus", "Left radius", "Body",
                                       "Head",          "Right humerus", "Right thigh", "Left shin", "Right shin",
                                       "Right radius",  "Left foot",  "Right foot",   "Tail tip"};
  // The fourteen named parts fill slots 0 to 13; resize pads the rest up to kZOrderSlots.
  expected.resize(kZOrderSlots, "<EMPTY>");
  EXPECT_EQ(Texts(editor), expected);
  EXPECT_EQ(editor.Entries()[4].Tag, parts::Body);
  EXPECT_EQ(editor.Entries()[14].Tag, -1);
  EXPECT_EQ(editor.Selected(), 0) << "filling selects the first entry";
}

TEST_F(ZOrderEditorTest, SlotValuesShowAsNamesEmptyOrTheirNumber) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{-1, "<EMPTY>"}, {0, "Body"}, {16, "Hair"}, {17, "<17>"}, {64, "<64>"}, {-2, "<-2>"}, {1000, "<1000>"}};
  // Just -1 counts as empty. Numbers with a part, such as 0 and 16, give its name, and others, -2
  // included, appear in angle brackets.
  for (const auto& c : cases) EXPECT_EQ(ZOrderSlotText(c.value, fx.state.BodyParts), c.text) << c.value;

  // A view whose slots are all empty.
  fx.state.ZOrderTable[7].fill(-1);
  editor.ShowView(7);
  EXPECT_EQ(Texts(editor), std::vector<std::string>(kZOrderSlots, "<EMPTY>"));
}

TEST_F(ZOrderEditorTest, UpAndDownExchangeSlotsAndTheSelectionFollows) {
  editor.ShowView(0);
  editor.Select(4);  // Body
  editor.Up();
  EXPECT_EQ(fx.state.ZOrderTable[0][3], parts::Body);
  EXPECT_EQ(fx.state.ZOrderTable[0][4], parts::LeftRadius);
  EXPECT_EQ(editor.Entries()[3], (ZOrderListEntry{"Body", parts::Body}));
  EXPECT_EQ(editor.Entries()[4], (ZOrderListEntry{"Left radius", parts::LeftRadius}));
  EXPECT_EQ(editor.Selected(), 3);
  EXPECT_EQ(fx.services.beeps, 0);

  // Body goes from slot 3 to 4 and then 5. The first move puts the Left radius back in slot 3, the
  // second brings the Head from 5 to 4.
  editor.Down();
  editor.Down();
  EXPECT_EQ(fx.state.ZOrderTable[0][3], parts::LeftRadius);
  EXPECT_EQ(fx.state.ZOrderTable[0][4], parts::Head);
  EXPECT_EQ(fx.state.ZOrderTable[0][5], parts::Body);
  EXPECT_EQ(editor.Selected(), 5);
  EXPECT_EQ(fx.state.ZOrderTable[1][4], parts::Body) << "other views are untouched";
}

TEST_F(ZOrderEditorTest, MovesPastEitherEndOrWithoutSelectionBeepAndChangeNothing) {
  const ZOrderTableType before = fx.state.ZOrderTable;
  editor.ShowView(0);
  editor.Up();  // slot 0
  EXPECT_EQ(fx.services.beeps, 1);
  editor.Select(kZOrderSlots - 1);
  editor.Down();  // slot 32
  EXPECT_EQ(fx.services.beeps, 2);
  EXPECT_EQ(editor.Selected(), kZOrderSlots - 1);
  // With -1 nothing is selected, so Up and Down each add a beep: 2 + 2 = 4.
  editor.Select(-1);
  editor.Up();
  editor.Down();
  EXPECT_EQ(fx.services.beeps, 4);
  EXPECT_EQ(fx.state.ZOrderTable, before);
}

TEST_F(ZOrderEditorTest, AHandEditedNumberMovesLikeAnyOtherEntry) {
  // 17 has no part name. The table is changed before ShowView because that call fills the list
  // from it.
  fx.state.ZOrderTable[2][13] = 17;
  editor.ShowView(2);
  EXPECT_EQ(editor.Entries()[13], (ZOrderListEntry{"<17>", 17}));
  editor.Select(13);
  editor.Down();
  EXPECT_EQ(fx.state.ZOrderTable[2][14], 17);
  EXPECT_EQ(fx.state.ZOrderTable[2][13], -1);
  EXPECT_EQ(editor.Entries()[14], (ZOrderListEntry{"<17>", 17}));
  EXPECT_EQ(editor.Entries()[13], (ZOrderListEntry{"<EMPTY>", -1}));
}

TEST_F(ZOrderEditorTest, CopyFromPreviousTakesTheViewBeforeAndBeepsOnTheFirst) {
  // Moving the Body in view 0 first makes the two rows differ, so the later comparison proves that
  // a copy took place.
  editor.ShowView(0);
  editor.Select(4);
  editor.Up();
  editor.ShowView(1);
  editor.Select(6);
  editor.CopyFromPrevious();
  EXPECT_EQ(fx.state.ZOrderTable[1], fx.state.ZOrderTable[0]);
  EXPECT_EQ(editor.Entries()[3].Text, "Body") << "the list shows the copy at once";
  EXPECT_EQ(editor.Selected(), 0);
  EXPECT_EQ(fx.services.beeps, 0);

  // View 0 has no view before it, so the copy must beep and leave the table alone.
  const ZOrderTableType before = fx.state.ZOrderTable;
  editor.ShowView(0);
  editor.CopyFromPrevious();
  EXPECT_EQ(fx.services.beeps, 1);
  EXPECT_EQ(fx.state.ZOrderTable, before);
}

TEST_F(ZOrderEditorTest, CloseWritesTheWholeTable) {
  editor.ShowView(0);
  editor.Select(4);
  editor.Up();
  ASSERT_TRUE(editor.Close(fx.context));
  EXPECT_EQ(fx.ReadProgramFile(kZOrderFileName), ZOrderFileText(fx.state.ZOrderTable));
  // Each line reads view, slot, part: after Up, slot 3 of view 0 holds part 0 (Body) and slot 4
  // holds part 9 (Left radius).
  EXPECT_NE(fx.ReadProgramFile(kZOrderFileName).find("0,3,0\r\n0,4,9\r\n"), std::string::npos);
}

TEST(ZOrderEditorDrawing, UpOnTheBodyLetsTheLeftRadiusBeDrawnOverIt) {
  CreatureFixture f;
  f.Compose();
  ASSERT_TRUE(f.Shows(parts::Body));
  EXPECT_FALSE(f.Shows(parts::LeftRadius)) << "the Body, drawn later, covers the Left radius";

  // The editor works on the same table that Compose draws from, so the second Compose shows the
  // exchange: the Left radius now sits in slot 4, after the Body in slot 3, and is drawn later.
  ZOrderEditor editor(f.state.ZOrderTable, f.state.BodyParts, f.services);
  editor.ShowView(0);
  editor.Select(4);
  ASSERT_EQ(editor.Entries()[4].Text, "Body");
  editor.Up();
  f.Compose();
  EXPECT_TRUE(f.Shows(parts::LeftRadius));
  EXPECT_TRUE(f.MarkerOf(parts::LeftRadius).has_value());
}

}  // namespace
}  // namespace kav

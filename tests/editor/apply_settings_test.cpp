/*
 * Checks how the part editor carries values between its panels and the settings record of each
 * part. Marks on the tree nodes and the apply mode decide which parts Set reaches, the mask
 * decides which groups of values Set and Default touch, and NodeClick brings a record into the
 * panels. A recording host and fake services count redraws, panel refreshes and beeps, effects
 * that leave no trace in the records. Set does nothing until start-up is done, so the fixture
 * marks it as done.
 */
#include "editor/apply_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/fakes.h"

namespace kav {
namespace {

using kavtest::FakeServices;

// Stands in for the window around the editor: a test sets its two switches, and it counts the
// calls to Make and PanelsRefreshed instead of drawing.
class RecordingHost : public PartEditorHost {
 public:
  bool AutoSetChecked() override { return autoSet; }
  bool AutoRedrawChecked() override { return autoRedraw; }
  void Make() override { ++makes; }
  void PanelsRefreshed() override { ++refreshes; }
  bool autoSet = false, autoRedraw = false;
  int makes = 0, refreshes = 0;
};

// The part editor over a catalogue, a breed list of two breeds and a pose list of 16 poses, with
// start-up done and the 17 nodes of the tree in catalogue order.
class PartEditorTest : public ::testing::Test {
 protected:
  PartEditorTest() {
    InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
    // The last column is the key the panels select a breed by: "B4" is stored in a record as breed
    // "B" and number 4. The poses added next are numbered 0 to 15, so 16 is the first one beyond
    // the list.
    state.BreedList = {{"[A] Meadow", "Male", "Norn", "A0"}, {"[B] Ember", "Female", "Norn", "B4"}};
    for (int pose = 0; pose < 16; ++pose) state.PoseList.push_back({"pose", std::to_string(pose)});
    state.InitDone = true;
    // Each node sits at the index of its element, which lets Mark use the element as an index.
    for (int32_t i = 0; i < 17; ++i) editor.Nodes.push_back({i, false, false});
  }
  // Replaces both marks of the node, so a mark not passed as true is cleared.
  void Mark(int32_t element, bool selected, bool checked = false) {
    editor.Nodes[element].Selected = selected;
    editor.Nodes[element].Checked = checked;
  }
  // The parts whose record has pose 9 (the panels choose pose 9 in these tests).
  std::set<int32_t> PartsWithPose9() const {
    std::set<int32_t> parts;
    for (int32_t i = 0; i < kCatalogueSize; ++i) {
      if (state.PartSettingsTable[i].Pose == 9) parts.insert(i);
    }
    return parts;
  }

  AppState state;
  RecordingHost host;
  FakeServices services;
  // Declared last because it is given references to the members above, which have to be
  // constructed before it and destroyed after it.
  PartEditor editor{state, host, services};
};

TEST_F(PartEditorTest, EachApplyModeSetsTheMarkedPartsAndTheirRelatives) {
  enum Part { Body = 0, Head = 1, LThigh = 2, RThigh = 3, LHumerus = 4, RHumerus = 5, LShin = 7, RShin = 8,
              LFoot = 11, RFoot = 12, LEar = 14 };
  std::set<int32_t> everyPart;
  for (int32_t i = 0; i < 17; ++i) everyPart.insert(i);
  struct Case {
    const char* name;
    ApplyMode mode;
    std::vector<std::pair<int32_t, bool>> marks;  // part, selected (else checked)
    std::set<int32_t> expected;
    int beeps;
  };
  // On the left thigh, part 2, Subparts reaches 2, 7 and 11, and SymSubparts adds 3, 8 and 12.
  // Symmetric follows only the selected node, so a checked head stays untouched and without a
  // selection nothing is set. The head has no counterpart on the other side: it is still set
  // itself, but with a beep.
  const Case cases[] = {
      {"Selected, nothing checked", ApplyMode::Selected, {{Head, true}}, {Head}, 0},
      {"Selected and checked", ApplyMode::Selected, {{Head, true}, {LEar, false}, {RShin, false}}, {Head, LEar, RShin}, 0},
      {"All", ApplyMode::All, {{Head, true}}, everyPart, 0},
      {"Sub-parts on the left thigh", ApplyMode::Subparts, {{LThigh, true}}, {LThigh, LShin, LFoot}, 0},
      {"Symmetric with subparts on the left thigh", ApplyMode::SymSubparts, {{LThigh, true}},
       {LThigh, LShin, LFoot, RThigh, RShin, RFoot}, 0},
      {"Sub-parts on the body", ApplyMode::Subparts, {{Body, true}}, everyPart, 0},
      {"Symmetric with subparts on the body", ApplyMode::SymSubparts, {{Body, true}}, everyPart, 0},
      {"Symmetric on a humerus", ApplyMode::Symmetric, {{LHumerus, true}}, {LHumerus, RHumerus}, 0},
      {"Symmetric on the head beeps", ApplyMode::Symmetric, {{Head, true}}, {Head}, 1},
      {"Symmetric ignores check marks", ApplyMode::Symmetric, {{Head, false}, {LThigh, true}}, {LThigh, RThigh}, 0},
      {"Symmetric with nothing selected", ApplyMode::Symmetric, {{Head, false}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, pose 9 from the case before would be counted again.
    state.PartSettingsTable = {};
    for (TreeNodeMark& node : editor.Nodes) node.Selected = node.Checked = false;
    for (const auto& [part, selected] : c.marks) Mark(part, selected, !selected);
    services.beeps = 0;
    editor.Mode = c.mode;
    editor.Panels.PoseEntry = 9;
    editor.Set();
    EXPECT_EQ(PartsWithPose9(), c.expected);
    EXPECT_EQ(services.beeps, c.beeps);
  }
}

TEST_F(PartEditorTest, SetCopiesEachCheckedGroupFromThePanels) {
  Mark(4, true);
  editor.Panels.BreedKey = "B4";
  editor.Panels.Visible = false;
  editor.Panels.PoseEntry = 3;
  editor.Panels.XOffsetText = "-7";
  editor.Panels.YOffsetText = "12px";
  editor.Set();
  // A reference into the table, so the checks further down see what later calls to Set did; the
  // copy named before is what they are compared with.
  const PartSettings& humerus = state.PartSettingsTable[4];
  EXPECT_EQ(humerus.Breed, "B");
  EXPECT_EQ(humerus.SpeciesGender, 4);
  EXPECT_FALSE(humerus.Visible);
  EXPECT_EQ(humerus.Pose, 3);
  EXPECT_EQ(humerus.XOffset, -7);
  EXPECT_EQ(humerus.YOffset, 12);
  EXPECT_EQ(humerus.Pigments[0].Signature, "$") << "an empty pigment list is stored as \"$\"";
  EXPECT_EQ(state.PartSettingsTable[5], PartSettings{}) << "unmarked parts keep their record";

  // With every green box cleared, Set changes no record.
  const PartSettings before = humerus;
  editor.Mask = ApplyMask{false, false, false, false, false, false};
  // Breed, visibility, pose and offsets now all differ from the record, so a group copied in spite
  // of its cleared box would show.
  editor.Panels = PartPanels{"A0", true, 0, "1", "1", {}};
  editor.Set();
  EXPECT_EQ(state.PartSettingsTable[4], before);

  // Each box alone copies its own group only.
  editor.Mask.XOffset = true;
  editor.Set();
  EXPECT_EQ(humerus.XOffset, 1);
  EXPECT_EQ(humerus.YOffset, 12);
  EXPECT_EQ(humerus.Breed, "B");
}

TEST_F(PartEditorTest, OffsetTextsAreRoundedHalfToEven) {
  Mark(0, true);
  // A text counts by the number it starts with, after any blanks, and as 0 if it starts with none.
  // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
  const std::pair<const char*, int32_t> cases[] = {{"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"-2.5", -2},
                                                   {" 12px", 12}, {"", 0},  {"-0.6", -1}};
  for (const auto& [text, expected] : cases) {
    editor.Panels.XOffsetText = text;
    editor.Panels.YOffsetText = text;
    editor.Set();
    EXPECT_EQ(state.PartSettingsTable[0].XOffset, expected) << text;
    EXPECT_EQ(state.PartSettingsTable[0].YOffset, expected) << text;
  }
}

TEST_F(PartEditorTest, ANoSelectionInTheBreedOrPoseListLeavesThatGroup) {
  Mark(1, true);
  state.PartSettingsTable[1].Breed = "Q";
  state.PartSettingsTable[1].SpeciesGender = 6;
  state.PartSettingsTable[1].Pose = 11;
  editor.Panels.BreedKey.reset();
  editor.Panels.PoseEntry.reset();
  // This offset is expected in the record, which shows that Set did run and passed over only the
  // breed and the pose.
  editor.Panels.XOffsetText = "4";
  editor.Set();
  EXPECT_EQ(state.PartSettingsTable[1].Breed, "Q");
  EXPECT_EQ(state.PartSettingsTable[1].SpeciesGender, 6);
  EXPECT_EQ(state.PartSettingsTable[1].Pose, 11);
  EXPECT_EQ(state.PartSettingsTable[1].XOffset, 4);
}

TEST_F(PartEditorTest, PigmentListBecomesSlotsAndSignature) {
  Mark(1, true);
  editor.Panels.Pigments = {
      {"Tint", "200", {"128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"Swap", "101", {"100.5", "", "", "", "", "", "", "", "", "", "", ""}},
  };
  editor.Set();
  const PigmentList& slots = state.PartSettingsTable[1].Pigments;
  EXPECT_EQ(slots[0].Effect, kEffectTint);
  EXPECT_EQ(slots[0].Param[2], 128);
  EXPECT_EQ(slots[1].Effect, kEffectSwap);
  EXPECT_EQ(slots[1].Param[0], 100) << "100.5 rounds half to even";
  EXPECT_EQ(slots[1].Param[1], 0) << "an empty text gives 0";
  EXPECT_EQ(slots[2].Effect, kEffectNone);
  // The signature opens with "$"; each entry then adds its number and twelve texts, each followed
  // by "|", and a closing "$". It keeps the texts as typed, so 100.5 stays here while the slot
  // holds 100. The first slot carries it for the whole list.
  EXPECT_EQ(slots[0].Signature, "$200|128|128|128|0|0|0|0|0|0|0|0|0|$101|100.5||||||||||||$");
  EXPECT_EQ(slots[1].Signature, "");

  // A list longer than the slots stores its first 32 entries.
  editor.Panels.Pigments.assign(40, PigmentListEntry{"Invert", "202", {"1", "128", "128"}});
  editor.Set();
  EXPECT_EQ(PigmentCount(slots), 32);
  // One opening "$" and one after each of the 32 stored entries make 33.
  EXPECT_EQ(std::count(slots[0].Signature.begin(), slots[0].Signature.end(), '$'), 33);

  // Default empties the slots and leaves the signature empty.
  editor.Default();
  EXPECT_EQ(slots[0].Effect, kEffectNone);
  // This differs from Set with an empty list, which stores "$".
  EXPECT_EQ(slots[0].Signature, "");
}

TEST_F(PartEditorTest, SetWaitsForStartUpDefaultDoesNot) {
  state.InitDone = false;
  Mark(2, true);
  host.autoRedraw = true;
  editor.Panels.PoseEntry = 9;
  editor.Set();
  // Before start-up is done Set neither changes the record nor draws, even with Autoredraw on.
  EXPECT_EQ(PartsWithPose9(), std::set<int32_t>{});
  EXPECT_EQ(host.makes, 0);

  state.PartSettingsTable[2].Pose = 5;
  editor.Default();
  EXPECT_EQ(state.PartSettingsTable[2].Pose, 0);
  EXPECT_EQ(host.makes, 0) << "Default never draws";
}

TEST_F(PartEditorTest, DefaultResetsTheCheckedGroupsAndShowsTheLastPartReset) {
  editor.Mode = ApplyMode::Selected;
  Mark(7, true);
  Mark(11, false, true);
  // The values begin with pose 3, x offset 5 and y offset 6; 4 and "B" together make the breed key
  // B4. The mask below lets only the x offset through, so the 6 must survive.
  state.PartSettingsTable[7] = PartSettings{3, 5, 6, 4, "B", false, {}};
  state.PartSettingsTable[11] = PartSettings{2, 8, -9, 4, "B", false, {}};
  editor.Mask = ApplyMask{false, false, false, true, false, false};
  editor.Default();
  EXPECT_EQ(state.PartSettingsTable[7].XOffset, 0);
  EXPECT_EQ(state.PartSettingsTable[7].YOffset, 6);
  EXPECT_EQ(state.PartSettingsTable[11].XOffset, 0);
  // The panels show the left foot, the last part reset.
  EXPECT_EQ(editor.Panels.YOffsetText, "-9");
  EXPECT_EQ(editor.Panels.PoseEntry, std::optional<size_t>(2));
  EXPECT_EQ(editor.Panels.BreedKey, std::optional<std::string>("B4"));
  EXPECT_EQ(host.refreshes, 2);

  // With every box cleared Default changes nothing but still shows each part reached.
  editor.Mask = ApplyMask{false, false, false, false, false, false};
  const PartSettingsTableType before = state.PartSettingsTable;
  editor.Default();
  EXPECT_EQ(state.PartSettingsTable, before);
  EXPECT_EQ(host.refreshes, 4);
}

TEST_F(PartEditorTest, AutosetAppliesUserChangesAndAutoredrawDraws) {
  Mark(0, true);
  editor.Panels.PoseEntry = 9;
  editor.UserChange();
  EXPECT_EQ(PartsWithPose9(), std::set<int32_t>{}) << "Autoset is off";

  host.autoSet = true;
  editor.UserChange();
  EXPECT_EQ(PartsWithPose9(), std::set<int32_t>{0});
  EXPECT_EQ(host.makes, 0);

  // Drawing comes on top of setting: with Autoset alone, the call above changed the record but did
  // not reach Make.
  host.autoRedraw = true;
  editor.UserChange();
  EXPECT_EQ(host.makes, 1);
}

TEST_F(PartEditorTest, LeavingAnOffsetBoxAppliesOnlyWhenItsTextChanged) {
  host.autoSet = true;
  host.autoRedraw = true;
  Mark(0, true);
  for (OffsetBox box : {OffsetBox::X, OffsetBox::Y, OffsetBox::GlobalX, OffsetBox::GlobalY}) {
    host.makes = 0;
    // Entering a box stores the text that leaving it is compared with, so the two calls go in
    // pairs. Both switches are on, so a call to Make reveals that a change was applied.
    editor.OffsetBoxEntered(box, "0");
    editor.OffsetBoxLeft(box, "0");
    EXPECT_EQ(host.makes, 0) << "left unchanged";
    editor.OffsetBoxEntered(box, "0");
    editor.OffsetBoxLeft(box, "3");
    EXPECT_EQ(host.makes, 1) << "left changed";
    // Typed and typed back is no change.
    editor.OffsetBoxEntered(box, "3");
    editor.OffsetBoxLeft(box, "3");
    EXPECT_EQ(host.makes, 1);
  }
}

TEST_F(PartEditorTest, MultiPartModesFollowTheNumberOfMarkedNodes) {
  EXPECT_FALSE(editor.MultiPartModesEnabled) << "they start disabled";
  Mark(0, true);
  // Mark writes straight into the nodes, so the editor learns of the new marks only through
  // NodeClick or NodeCheck.
  editor.NodeClick(0);
  EXPECT_TRUE(editor.MultiPartModesEnabled);

  // A node both selected and checked counts once.
  Mark(0, true, true);
  editor.NodeCheck();
  EXPECT_EQ(CountMarkedNodes(editor.Nodes), 1);
  EXPECT_TRUE(editor.MultiPartModesEnabled);

  // A second marked node disables the multi-part modes, and a chosen mode that is one of them
  // falls back to Selected, while All stays. Element 0 remains marked throughout, so clearing
  // element 3 brings the count back to 1 and enables the modes again.
  for (ApplyMode chosen : {ApplyMode::Subparts, ApplyMode::Symmetric, ApplyMode::SymSubparts, ApplyMode::All}) {
    editor.Mode = chosen;
    Mark(3, false, true);
    editor.NodeCheck();
    EXPECT_EQ(CountMarkedNodes(editor.Nodes), 2);
    EXPECT_FALSE(editor.MultiPartModesEnabled);
    EXPECT_EQ(editor.Mode, chosen == ApplyMode::All ? ApplyMode::All : ApplyMode::Selected);
    Mark(3, false, false);
    editor.NodeCheck();
    EXPECT_TRUE(editor.MultiPartModesEnabled);
  }
}

TEST_F(PartEditorTest, NodeClickShowsTheRecordInThePanels) {
  PartSettings& ear = state.PartSettingsTable[14];
  ear = PartSettings{4, -3, 2, 4, "B", false, {}};
  // The first slot without an effect ends the list, so three filled slots give three entries in
  // the panels.
  for (int k = 0; k < 3; ++k) ear.Pigments[k].Effect = kEffectInvert;
  ear.Pigments[1].Param = {128, 1, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  editor.NodeClick(14);
  EXPECT_EQ(editor.Panels.BreedKey, std::optional<std::string>("B4"));
  EXPECT_FALSE(editor.Panels.Visible);
  EXPECT_EQ(editor.Panels.PoseEntry, std::optional<size_t>(4));
  EXPECT_EQ(editor.Panels.XOffsetText, "-3");
  EXPECT_EQ(editor.Panels.YOffsetText, "2");
  ASSERT_EQ(editor.Panels.Pigments.size(), 3u);
  EXPECT_EQ(editor.Panels.Pigments[1],
            (PigmentListEntry{"Invert", "202", {"128", "1", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}));
  EXPECT_EQ(host.refreshes, 1);

  // A breed key the list does not have leaves the breed selection; a pose beyond the list
  // selects no pose entry. The record is not changed by showing it.
  ear.Breed = "Z";
  ear.Pose = 16;
  for (PigmentSlot& slot : ear.Pigments) slot.Effect = kEffectTint;
  const PartSettings shown = ear;
  editor.NodeClick(14);
  EXPECT_EQ(editor.Panels.BreedKey, std::optional<std::string>("B4"));
  EXPECT_EQ(editor.Panels.PoseEntry, std::nullopt);
  EXPECT_EQ(editor.Panels.Pigments.size(), 32u) << "a full list has no end marker";
  EXPECT_EQ(ear, shown);

  // Set with no pose entry selected keeps the part's pose.
  Mark(14, true);
  editor.Set();
  EXPECT_EQ(ear.Pose, 16);
}

TEST_F(PartEditorTest, ResetAllGoesThroughTheDefaultOfEveryRecord) {
  // Pose and breed start away from their defaults, and no node is marked, so ResetAll has to reach
  // the records without the help of marks.
  for (PartSettings& record : state.PartSettingsTable) record = PartSettings{2, 1, 1, 5, "C", false, {}};
  editor.Mask.Visible = false;  // a rescan honours the boxes as the user left them
  editor.ResetAll();
  for (const PartSettings& record : state.PartSettingsTable) {
    EXPECT_EQ(record.Pose, 0);
    EXPECT_EQ(record.Breed, "A");
    EXPECT_FALSE(record.Visible);
  }
  // The panels pass through every record and end on the last one, already reset, which is why they
  // show A0 and the first pose.
  EXPECT_EQ(host.refreshes, kCatalogueSize);
  EXPECT_EQ(editor.Panels.BreedKey, std::optional<std::string>("A0"));
  EXPECT_EQ(editor.Panels.PoseEntry, std::optional<size_t>(0));
}

}  // namespace
}  // namespace kav

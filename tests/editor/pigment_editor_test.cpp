/*
 * Checks the pigment dialog's rules and the pigment list behind it. PigmentEditorModel holds the
 * typed fields, the enabled controls, the swatches and the presets; SetPigment and GetPigment
 * carry values between those fields and a list entry. PigmentListEditor joins them: it opens the
 * dialog through its host, reads OK or CANCEL from the fields' tag, and changes the list, which
 * Autoset then copies into the Head's pigment slots. No window is needed, because the fixture
 * plays the user, and refused actions are counted as beeps in FakeServices.
 */
#include "editor/pigment_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "editor/pigment_list.h"
#include "support/fakes.h"

namespace kav {
namespace {

using kavtest::FakeServices;

using Boxes = std::array<std::string, kPigmentParams>;

TEST(PigmentDialogRules, EachEffectEnablesItsControls) {
  struct Case {
    const char* name;
    int boxes;  // boxes 0 .. boxes-1 enabled
    // Left out, genomeTint is false, so just the last row needs to name it.
    bool settings, amount, genomeTint = false;
  };
  const Case cases[] = {{"Tint", 3, true, false},  {"Rotation", 0, false, true}, {"Swap", 0, false, true},
                        {"Range", 12, true, false}, {"Invert", 3, true, false},   {"Mask", 6, true, false},
                        {"Mask (Exclude)", 6, true, false}, {"Genome tint", 0, false, false, true}};
  // The rows are matched to EffectTable by position, so the sizes must agree before the loop
  // indexes both.
  ASSERT_EQ(std::size(cases), EffectTable.size());
  FakeServices services;
  std::vector<PigmentPreset> presets;
  PigmentEditorModel model(presets, services);
  model.Fields.Boxes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  const Boxes typed = model.Fields.Boxes;
  for (size_t row = 0; row < EffectTable.size(); ++row) {
    const Case& c = cases[row];
    ASSERT_EQ(EffectTable[row].Name, c.name);
    model.ChooseEffect(static_cast<int>(row));
    EXPECT_EQ(ChosenEffectCode(model.Fields), EffectTable[row].Code);
    // The enabled boxes run from 0 upwards: Tint with 3 enables boxes 0 to 2, Range with 12 all of
    // them. Genome tint enables none of these and turns on its own flag instead.
    for (int k = 0; k < kPigmentParams; ++k) EXPECT_EQ(model.Enables.Boxes[k], k < c.boxes) << c.name << " box " << k;
    EXPECT_EQ(model.Enables.Settings, c.settings) << c.name;
    EXPECT_EQ(model.Enables.Amount, c.amount) << c.name;
    EXPECT_EQ(model.Enables.GenomeTint, c.genomeTint) << c.name;
    EXPECT_EQ(model.Fields.Boxes, typed) << "disabling changes no number";
  }
  // The loop ends on the last row, so row 0 here comes from Load.
  model.Load();
  EXPECT_EQ(model.Fields.EffectRow, 0) << "the dialog loads with Tint chosen";
}

TEST(PigmentDialogRules, SwatchesShowTheirColumnsColour) {
  const SwatchColour grey{9, 9, 9};
  struct Case {
    Boxes boxes;
    int column;
    SwatchColour expected;
  };
  // Column c reads boxes 3c to 3c + 2. Halves round to the even number, so 12.5 gives 12 and 13.5
  // gives 14, and 255.5 becomes 256 and is clamped to 255. Text without a leading number counts as
  // 0, while 40000 does not fit in 16 bits and leaves the previous colour, grey, in place.
  const Case cases[] = {
      {{"255", "0", "0"}, 0, {255, 0, 0}},
      {{"0", "0", "0", "12.5", "13.5", "x"}, 1, {12, 14, 0}},
      {{"300", "-5", "255.5"}, 0, {255, 0, 255}},               // shown clamped
      {{"40000", "0", "0"}, 0, grey},                           // no 16-bit number: keeps its colour
      {{"0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "2", " 3abc"}, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnSwatch(c.boxes, c.column, grey), c.expected) << c.boxes[0] << " column " << c.column;
  }

  // Typing 255, 0, 0 into the first column turns its swatch red and no other.
  FakeServices services;
  std::vector<PigmentPreset> presets;
  PigmentEditorModel model(presets, services);
  model.Activate();
  const std::array<SwatchColour, kSwatches> start = model.Swatches;
  EXPECT_EQ(start[0], (SwatchColour{128, 128, 128}));
  EXPECT_EQ(start[1], (SwatchColour{0, 0, 0}));
  const char* typed[] = {"255", "0", "0"};
  for (int k = 0; k < 3; ++k) {
    model.Fields.Boxes[k] = typed[k];
    // The model does not watch its fields, so each change is reported by hand, as the window would
    // do after a keystroke.
    model.BoxChanged(k);
  }
  EXPECT_EQ(model.Swatches[0], (SwatchColour{255, 0, 0}));
  for (int column = 1; column < kSwatches; ++column) EXPECT_EQ(model.Swatches[column], start[column]);
}

TEST(PigmentDialogRules, PresetsAddApplyAndDelete) {
  FakeServices services;
  std::vector<PigmentPreset> presets;
  PigmentEditorModel model(presets, services);
  model.Load();
  model.ChooseEffect(EffectRowOfCode(kEffectRange));
  model.Fields.Amount = "77";
  // The spaces around 12 are there to show that a preset keeps the text as typed, while the swatch
  // below still reads it as 12.
  model.Fields.Boxes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", " 12 "};
  const PigmentDialogFields sky = model.Fields;
  model.AddPreset(std::string("Sky"));
  ASSERT_EQ(presets.size(), 1u);
  // A preset is a row of texts: the name, the effect code, the amount, then the twelve boxes.
  EXPECT_EQ(presets[0], (PigmentPreset{"Sky", "201", "77", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", " 12 "}));

  // Refused names: empty, or the prompt cancelled.
  model.AddPreset(std::string());
  model.AddPreset(std::nullopt);
  EXPECT_EQ(services.beeps, 2);
  EXPECT_EQ(presets.size(), 1u);

  // Applying restores every field and the effect's enables.
  model.ChooseEffect(EffectRowOfCode(kEffectSwap));
  model.Fields.Amount = "1";
  model.Fields.Boxes.fill("0");
  model.ApplyPreset(0);
  EXPECT_EQ(model.Fields, sky);
  EXPECT_TRUE(model.Enables.Boxes[11]);
  EXPECT_EQ(model.Swatches[3], (SwatchColour{10, 11, 12}));

  // A code no line has leaves the effect as it was.
  presets.push_back({"Odd", "999", "5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  // Only the effect is kept for the unknown code; the amount and the boxes of the preset are still
  // taken over.
  model.ApplyPreset(1);
  EXPECT_EQ(ChosenEffectCode(model.Fields), kEffectRange);
  EXPECT_EQ(model.Fields.Amount, "5");
}

TEST(PigmentDialogRules, DeletingAPresetSelectsItsNeighbour) {
  FakeServices services;
  std::vector<PigmentPreset> presets;
  PigmentEditorModel model(presets, services);
  const auto names = [&] {
    std::vector<std::string> result;
    for (const PigmentPreset& preset : presets) result.push_back(preset[0]);
    return result;
  };
  model.DeletePreset();
  EXPECT_EQ(services.beeps, 1) << "nothing to delete";
  for (const char* name : {"one", "two", "three"}) model.AddPreset(std::string(name));
  // Adding three presets has selected none of them, so this is refused like the delete on an empty
  // list.
  model.DeletePreset();
  EXPECT_EQ(services.beeps, 2) << "none selected";
  EXPECT_EQ(presets.size(), 3u);

  // After a delete the selection keeps its index if a preset is still there, else moves to the new
  // last one: deleting 2 of three gives 1, deleting 0 of two gives 0. With nothing left it is
  // empty.
  model.PresetSelection = 2;  // the last of three
  model.DeletePreset();
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(model.PresetSelection, std::optional<size_t>(1));
  model.PresetSelection = 0;  // the first
  model.DeletePreset();
  EXPECT_EQ(names(), std::vector<std::string>{"two"});
  EXPECT_EQ(model.PresetSelection, std::optional<size_t>(0));
  model.DeletePreset();
  EXPECT_TRUE(presets.empty());
  EXPECT_EQ(model.PresetSelection, std::nullopt);
}

TEST(PigmentEntryTransfer, SetPigmentAndGetPigment) {
  FakeServices services;
  std::vector<PigmentPreset> presets;
  PigmentEditorModel model(presets, services);
  model.Load();

  PigmentListEntry tint;
  SetPigment(tint, model.Fields);
  EXPECT_EQ(tint, (PigmentListEntry{"Tint", "200", {"128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}));

  model.ChooseEffect(EffectRowOfCode(kEffectSwap));
  model.Fields.Amount = "100";
  PigmentListEntry swap;
  SetPigment(swap, model.Fields);
  // Swap is an effect with one amount: the amount goes into the first sub-item and the other
  // eleven stay blank, whatever the boxes hold.
  EXPECT_EQ(swap, (PigmentListEntry{"Swap", "101", {"100", "", "", "", "", "", "", "", "", "", "", ""}}));

  // Numbers are copied as leading numbers written back in decimal.
  model.ChooseEffect(EffectRowOfCode(kEffectRange));
  // Each text shows one case of the conversion: leading zeros go, empty and "abc" become 0, "1.5"
  // and "-3" stay, and " 9x" gives 9.
  model.Fields.Boxes = {"007", "", "1.5", "abc", "-3", " 9x", "0", "0", "0", "0", "0", "255"};
  PigmentListEntry range;
  SetPigment(range, model.Fields);
  EXPECT_EQ(range.SubItems, (Boxes{"7", "0", "1.5", "0", "-3", "9", "0", "0", "0", "0", "0", "255"}));

  // Back into the dialog: a one-amount entry zeroes the boxes and sets the amount; another sets
  // the boxes and keeps the amount.
  GetPigment(swap, model);
  EXPECT_EQ(ChosenEffectCode(model.Fields), kEffectSwap);
  EXPECT_EQ(model.Fields.Amount, "100");
  EXPECT_EQ(model.Fields.Boxes, (Boxes{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_TRUE(model.Enables.Amount);
  GetPigment(range, model);
  EXPECT_EQ(ChosenEffectCode(model.Fields), kEffectRange);
  EXPECT_EQ(model.Fields.Amount, "100");
  EXPECT_EQ(model.Fields.Boxes, range.SubItems);

  // "Genome tint" takes its five boxes; the seven others of the entry are 0 whatever they hold.
  model.ChooseEffect(EffectRowOfCode(kEffectGenomeTint));
  model.Fields.Boxes = {"200", "090", "140", "40", "220", "5", "6", "7", "8", "9", "10", "11"};
  PigmentListEntry genome;
  SetPigment(genome, model.Fields);
  EXPECT_EQ(genome, (PigmentListEntry{"Genome tint", "300", {"200", "90", "140", "40", "220", "0", "0", "0", "0", "0", "0", "0"}}));
  // Loading swap in between sets the boxes to 0, so the values compared at the end must come from
  // the genome entry and not from the earlier typing.
  GetPigment(swap, model);
  GetPigment(genome, model);
  EXPECT_TRUE(model.Enables.GenomeTint);
  EXPECT_EQ(model.Fields.Boxes, genome.SubItems);
}

// Autoset is on and automatic redraw off, so a change reaches the part settings without asking for
// a picture.
class NoWindow : public PartEditorHost {
 public:
  bool AutoSetChecked() override { return autoSet; }
  bool AutoRedrawChecked() override { return false; }
  void Make() override {}
  void PanelsRefreshed() override {}
  bool autoSet = true;
};

// The pigment list of the Head with Autoset on; the dialog is "shown" by `answer`, which plays
// the user and returns how the dialog was closed.
class PigmentListTest : public ::testing::Test, public PigmentListHost {
 protected:
  PigmentListTest() {
    // The catalogue has to be filled and InitDone set before the editor is used, as in a program
    // that has finished loading.
    InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
    state.InitDone = true;
    // The 1 is the Head's catalogue index, the same one HeadSlots reads, so changes arrive where
    // the tests look for them.
    parts.Nodes.push_back({1, true, false});
    dialog.Load();
  }
  void ShowPigmentDialog() override {
    ++shown;
    // The copy is taken before the answer runs, so it shows what the user would have seen on
    // opening. With no answer set, the dialog counts as cancelled.
    fieldsWhenShown = dialog.Fields;
    dialog.Fields.Tag = answer ? answer(dialog.Fields) : "CANCEL";
  }
  void Add(int32_t code, Boxes boxes) {
    // The answer stays set after this call, so a later Add or Edit uses it again unless the test
    // replaces it. Boxes left out of the list are empty texts and end up as 0 in the slots.
    answer = [code, boxes](PigmentDialogFields& fields) {
      fields.EffectRow = EffectRowOfCode(code);
      fields.Boxes = boxes;
      return std::string("OK");
    };
    list.Add();
  }
  std::vector<std::string> Effects() const {
    std::vector<std::string> names;
    for (const PigmentListEntry& entry : parts.Panels.Pigments) names.push_back(entry.Text);
    return names;
  }
  const PigmentList& HeadSlots() const { return state.PartSettingsTable[1].Pigments; }

  AppState state;
  NoWindow window;
  FakeServices services;
  // The order of these members matters: parts needs state, window and services, and list needs
  // parts and dialog, and members are built from top to bottom.
  PartEditor parts{state, window, services};
  PigmentEditorModel dialog{state.PresetList, services};
  PigmentListEditor list{parts, dialog, *this, services};
  std::function<std::string(PigmentDialogFields&)> answer;
  PigmentDialogFields fieldsWhenShown;
  int shown = 0;
};

TEST_F(PigmentListTest, AddEditAndCancelApplyThroughAutoset) {
  Add(kEffectTint, {"128", "128", "128"});
  ASSERT_EQ(Effects(), std::vector<std::string>{"Tint"});
  EXPECT_EQ(HeadSlots()[0].Signature, "$200|128|128|128|0|0|0|0|0|0|0|0|0|$") << "applied at once";

  answer = [](PigmentDialogFields& fields) {
    fields.EffectRow = EffectRowOfCode(kEffectSwap);
    fields.Amount = "100";
    return std::string("OK");
  };
  list.Add();
  EXPECT_EQ(HeadSlots()[1].Effect, kEffectSwap);
  // The boxes still hold 128 from the Tint added before; the 0 in the next parameter shows that
  // Swap takes none of them.
  EXPECT_EQ(HeadSlots()[1].Param[0], 100);
  EXPECT_EQ(HeadSlots()[1].Param[1], 0);

  // Edit with Cancel: nothing changes and nothing is applied.
  state.PartSettingsTable[1].Pose = 5;  // an apply would copy the pose group back to 0
  list.Selection = 0;
  answer = [](PigmentDialogFields& fields) {
    fields.Boxes[0] = "1";
    return std::string("CANCEL");
  };
  // The answer does change the dialog's own fields, so this copy tells whether the change leaks
  // into the list in spite of the cancel.
  const PigmentListModel before = parts.Panels.Pigments;
  list.Edit();
  EXPECT_EQ(fieldsWhenShown.Boxes[0], "128") << "the dialog opened with the entry's values";
  EXPECT_EQ(parts.Panels.Pigments, before);
  EXPECT_EQ(state.PartSettingsTable[1].Pose, 5);

  // Edit with Ok, then Add opens with what the dialog held last.
  answer = [](PigmentDialogFields& fields) {
    fields.Boxes[1] = "7";
    return std::string("OK");
  };
  list.Edit();
  EXPECT_EQ(parts.Panels.Pigments[0].SubItems[1], "7");
  EXPECT_EQ(HeadSlots()[0].Param[1], 7);
  answer = nullptr;  // cancelled
  list.Add();
  EXPECT_EQ(fieldsWhenShown.Boxes[1], "7");
  EXPECT_EQ(parts.Panels.Pigments.size(), 2u);
}

TEST_F(PigmentListTest, RefusedActionsBeepAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // The actions capture the fixture by reference, so one table serves both for the empty list and
  // for the filled list with no selection.
  const Case onEmpty[] = {{"Edit", [&] { list.Edit(); }},
                          {"Delete", [&] { list.Delete(); }},
                          {"Up", [&] { list.Up(); }},
                          {"Down", [&] { list.Down(); }}};
  for (const Case& c : onEmpty) {
    services.beeps = 0;
    c.act();
    EXPECT_EQ(services.beeps, 1) << c.name << " on an empty list";
  }
  EXPECT_EQ(shown, 0);

  for (int32_t code : {kEffectTint, kEffectInvert, kEffectMask}) Add(code, {"128", "128", "128"});
  // The selection is cleared by hand, so the test does not depend on what Add leaves selected.
  list.Selection.reset();
  for (const Case& c : onEmpty) {
    services.beeps = 0;
    c.act();
    EXPECT_EQ(services.beeps, 1) << c.name << " with nothing selected";
  }
  services.beeps = 0;
  list.Selection = 0;
  list.Up();
  list.Selection = 2;
  list.Down();
  EXPECT_EQ(services.beeps, 2) << "nothing above the first, nothing below the last";
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Tint", "Invert", "Mask"}));

  // A full list refuses Add without showing the dialog.
  while (parts.Panels.Pigments.size() < kMaxPigmentEntries) Add(kEffectInvert, {"1", "128", "128"});
  EXPECT_EQ(PigmentCount(HeadSlots()), 32);
  // The count of dialogs shown is what separates a refusal up front from a dialog that was opened
  // and then dropped.
  const int shownBefore = shown;
  services.beeps = 0;
  Add(kEffectTint, {});
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(shown, shownBefore);
  EXPECT_EQ(parts.Panels.Pigments.size(), kMaxPigmentEntries);
}

TEST_F(PigmentListTest, MovesAndDeletesKeepTheSlotsInListOrder) {
  for (int32_t code : {kEffectTint, kEffectInvert, kEffectMask}) Add(code, {"128", "128", "128"});
  list.Selection = 0;
  list.Down();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Invert", "Tint", "Mask"}));
  EXPECT_EQ(list.Selection, std::optional<size_t>(1)) << "the moved entry stays selected";
  EXPECT_EQ(HeadSlots()[0].Effect, kEffectInvert);
  list.Up();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Tint", "Invert", "Mask"})) << "two opposite moves restore";
  EXPECT_EQ(HeadSlots()[0].Effect, kEffectTint);

  list.Selection = 1;
  list.Delete();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Tint", "Mask"}));
  EXPECT_EQ(HeadSlots()[1].Effect, kEffectMask);
  // Slots behind the last entry have to be emptied: after the delete Mask moves from slot 2 to
  // slot 1, and a stale copy in slot 2 would still be applied.
  EXPECT_EQ(HeadSlots()[2].Effect, kEffectNone);
  list.Selection = 1;
  list.Delete();
  // Deleting the last entry moves the selection to the one before it, which is why the next Delete
  // works without choosing again.
  EXPECT_EQ(list.Selection, std::optional<size_t>(0));
  list.Delete();
  EXPECT_TRUE(parts.Panels.Pigments.empty());
  // An empty slot has the bare signature "$", so the final delete has reached the part settings
  // too.
  EXPECT_EQ(HeadSlots()[0].Signature, "$");
}

}  // namespace
}  // namespace kav

/*
 * Checks how a body part and the global settings give a frame offset, and how a list of pigment
 * effects becomes a signature text and a count. A signature is built either from the editor's
 * texts or from stored slots, and the two differ where a text was left empty. The effect table and
 * the defaults of PartSettings are pinned as well, so a change to a code, name, order or default
 * shows up here.
 */
#include "core/part_settings.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// The flags and the parent decide which setting matters in the cases below: with neither flag,
// parent -1 follows Pregnancy while parent 2 stays at 0.
BodyPartInfo PartWith(bool face, bool hair, int parent) {
  BodyPartInfo part;
  part.FilePart = 0;
  part.FaceFrames = face;
  part.HairFrames = hair;
  part.Parent = parent;
  return part;
}

// The expected offsets fit steps of 16: a face counts 32 and closed eyes 16, so Face 2 with eyes
// closed is 64 + 16 = 80 and Face 5 is 160. Pregnancy is limited to 0 to 3 and multiplied by 16
// before rounding, so 3.5 gives 48.
TEST(FrameOffsetTest, FaceHairAndPregnancyRules) {
  const BodyPartInfo head = PartWith(true, false, 0);
  const BodyPartInfo hair = PartWith(false, true, 1);
  const BodyPartInfo body = PartWith(false, false, -1);
  const BodyPartInfo limb = PartWith(false, false, 2);
  struct Case {
    const char* what;
    // A reference, so the parts must outlive the table; they are locals declared above it.
    const BodyPartInfo& part;
    GlobalSettings global;
    int32_t expected;
  };
  // Starts from default settings, so a row names just the fields it changes.
  auto with = [](auto change) {
    GlobalSettings g;
    change(g);
    return g;
  };
  const Case cases[] = {
      {"head, eyes open, normal", head, {}, 0},
      {"head, eyes closed, sad", head, with([](GlobalSettings& g) { g.EyesClosed = true; g.Face = 2; }), 80},
      {"head, tired", head, with([](GlobalSettings& g) { g.Face = 5; }), 160},
      {"hair, very dirty", hair, with([](GlobalSettings& g) { g.Hair = 2; }), 32},
      {"body, pregnancy 1", body, with([](GlobalSettings& g) { g.Pregnancy = 1; }), 16},
      {"body, pregnancy 3.5 is clamped", body, with([](GlobalSettings& g) { g.Pregnancy = 3.5; }), 48},
      {"body, negative pregnancy", body, with([](GlobalSettings& g) { g.Pregnancy = -2; }), 0},
      {"body, 0.53 rounds 8.48 to 8", body, with([](GlobalSettings& g) { g.Pregnancy = 0.53; }), 8},
      {"body, 0.53125 is 8.5, halves to even", body, with([](GlobalSettings& g) { g.Pregnancy = 0.53125; }), 8},
      {"body, huge pregnancy", body, with([](GlobalSettings& g) { g.Pregnancy = 1e300; }), 48},
      {"limb ignores everything", limb,
       with([](GlobalSettings& g) { g.EyesClosed = true; g.Face = 3; g.Hair = 2; g.Pregnancy = 2; }), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameOffset(c.part, c.global), c.expected) << c.what;
}

TEST(SignatureTest, EmptyListIsADollarSign) {
  EXPECT_EQ(BuildSignature({}), "$");
  EXPECT_EQ(SignatureOfSlots(PigmentList{}), "$");
}

// An entry is "$", the code, a bar, and twelve values with a bar after each, which makes 1 + 12 =
// 13. The last "$" closes the list.
TEST(SignatureTest, TintEntryHasThirteenBars) {
  PigmentEntryTexts tint{"200", {"128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"}};
  EXPECT_EQ(BuildSignature(std::span(&tint, 1)), "$200|128|128|128|0|0|0|0|0|0|0|0|0|$");
}

TEST(SignatureTest, OneAmountEntryFromTheEditorKeepsItsEmptyTexts) {
  // The eleven texts not given here are empty strings, yet each still gets its bar.
  PigmentEntryTexts swap{"101", {"100"}};
  PigmentEntryTexts invert{"202", {"0", "128", "255", "0", "0", "0", "0", "0", "0", "0", "0", "0"}};
  std::vector<PigmentEntryTexts> list = {swap, invert};
  // the code, "|", the amount and then twelve "|" in a row
  EXPECT_EQ(BuildSignature(list), "$101|100" + std::string(12, '|') + "$202|0|128|255|0|0|0|0|0|0|0|0|0|$");
}

// Slots hold numbers, so unused parameters appear as 0 and the same swap has a longer signature
// than from the editor's texts. Values are not clamped: -5 and 300 come through.
TEST(SignatureTest, SlotsGiveTheTextsTheListShowsAfterARefill) {
  PigmentList pigments{};
  pigments[0].Effect = kEffectSwap;
  pigments[0].Param[0] = 100;
  pigments[1].Effect = kEffectTint;
  pigments[1].Param = {-5, 128, 300, 0, 0, 0, 0, 0, 0, 0, 0, 7};
  EXPECT_EQ(SignatureOfSlots(pigments), "$101|100|0|0|0|0|0|0|0|0|0|0|0|$200|-5|128|300|0|0|0|0|0|0|0|0|7|$");
}

TEST(PigmentListTest, CountStopsAtTheFirstEmptySlotOrAfterThirtyTwo) {
  PigmentList pigments{};
  EXPECT_EQ(PigmentCount(pigments), 0);
  pigments[0].Effect = kEffectTint;
  pigments[1].Effect = kEffectInvert;
  pigments[3].Effect = kEffectMask;  // behind an empty slot: not part of the list
  EXPECT_EQ(PigmentCount(pigments), 2);
  // With each slot filled there is no empty one to stop at, so the count must end with the array.
  for (auto& slot : pigments) slot.Effect = kEffectRange;
  EXPECT_EQ(PigmentCount(pigments), 32);
}

TEST(EffectTableTest, NamesAndCodesInEditorOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"Tint", 200}, {"Rotation", 100}, {"Swap", 101}, {"Range", 201},
      {"Invert", 202}, {"Mask", 203}, {"Mask (Exclude)", 204}, {"Genome tint", 300}};
  // An assertion that ends the test, because the loop below indexes the table by the expected
  // size.
  ASSERT_EQ(EffectTable.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(EffectTable[i].Name, expected[i].first);
    EXPECT_EQ(EffectTable[i].Code, expected[i].second);
    EXPECT_EQ(EffectName(expected[i].second), expected[i].first);
  }
  EXPECT_EQ(EffectName(0), "");
  EXPECT_EQ(EffectName(150), "");
}

TEST(PartSettingsTest, DefaultsAreBreedAVisibleNoPigments) {
  // No initialiser is given, so the values checked must come from the type itself.
  PartSettings settings;
  EXPECT_EQ(settings.Pose, 0);
  EXPECT_EQ(settings.XOffset, 0);
  EXPECT_EQ(settings.YOffset, 0);
  EXPECT_EQ(settings.SpeciesGender, 0);
  EXPECT_EQ(settings.Breed, "A");
  EXPECT_TRUE(settings.Visible);
  EXPECT_EQ(PigmentCount(settings.Pigments), 0);
  EXPECT_EQ(settings.Pigments[0].Signature, "");
}

}  // namespace
}  // namespace kav

/*
 * Covers the path of a creature from the settings table to a file and back, and the list of recent
 * creature files. Random panel contents go through CopyPanelsToRecord into the table, through
 * CreatureOf into a file, and the creature read from that file is written again for a byte
 * comparison. The recent list is checked through a second object that shares only the settings
 * store with the first.
 */
#include "editor/creature_session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/apply_settings.h"
#include "editor/pigment_list.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

// Each record's Pose is set to its own index, so a record copied from the wrong place shows up as
// a wrong number. Record 17 is the first one past the parts and must keep both its Breed and its
// Pose.
TEST(CreatureSessionTest, CreatureOfAndPutCreatureTouchTheSeventeenParts) {
  PartSettingsTableType table{};
  for (int k = 0; k < kCatalogueSize; ++k) table[k].Pose = k;
  const CreatureGlobals globals{2, 1, 0, true, "0.5", "3", "-4"};
  Creature creature = CreatureOf(table, globals);
  EXPECT_EQ(creature.Parts[16].Pose, 16);
  EXPECT_EQ(creature.Globals, globals);

  for (PartSettings& record : creature.Parts) record.Breed = "C";
  PutCreature(creature, table);
  EXPECT_EQ(table[0].Breed, "C");
  EXPECT_EQ(table[16].Breed, "C");
  EXPECT_EQ(table[17].Breed, "A") << "records beyond the parts stay";
  EXPECT_EQ(table[17].Pose, 17);
}

// A text as a user may type it into a number box of the window, which takes any text: chosen
// numbers that are hard to write back (very large, very small, too long for a double), or a sign,
// digits with a point somewhere, and sometimes something after the number.
std::string TypedNumber(std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  static const std::vector<std::string> kHard = {
      "1000000000000000", "0.0000001",   "0.00005",          "9999999999999999", std::string(400, '9'),
      "-0",               ".5",          "2147483647.5",     "-2147483649",      "123456789012345678901234567890",
      "0." + std::string(30, '0') + "7", "1e5",              "12px",             "",
      "abc"};
  // One call in four returns a fixed hard text; the rest are built digit by digit below.
  if (pick(0, 3) == 0) return kHard[static_cast<size_t>(pick(0, static_cast<int>(kHard.size()) - 1))];
  std::string text;
  if (pick(0, 3) == 0) text += pick(0, 1) == 0 ? "-" : "+";
  const int digits = pick(1, 24);
  // The range runs past the digits on purpose: a point at or beyond the last digit is never
  // written. With 3 digits, 0 gives a text such as ".123", while 3 to 7 give a whole number.
  const int point = pick(0, digits + 4);
  for (int i = 0; i < digits; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + pick(0, 9));
  }
  if (pick(0, 4) == 0) text += " x";
  return text;
}

TEST(CreatureSessionTest, EveryCreatureTheWindowSavesOpensAgainAsTheSameBytes) {
  BodyPartTable catalogue{};
  SpeciesNameTable species{};
  IsMaleTable male{};
  ZOrderTableType zOrder{};
  InitCatalogue(catalogue, species, male, zOrder);
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  // TypedNumber draws from this same generator, so adding or moving a draw changes all the data
  // after it.
  std::mt19937 random(20260522);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  kavtest::TempDir dir;
  for (int round = 0; round < 40; ++round) {
    // The parts as "Set" stores them from the panels: pigments from the editor's boxes, offsets and
    // the global boxes as typed.
    PartSettingsTableType table{};
    for (int part = 0; part < kCreatureParts; ++part) {
      PartPanels panels;
      panels.Visible = pick(0, 1) == 1;
      panels.XOffsetText = TypedNumber(random);
      panels.YOffsetText = TypedNumber(random);
      // About one part in four may get any number of pigments up to kMaxPigmentEntries; the others
      // get at most 3, so both short and long lists are written.
      for (int n = pick(0, 3) == 0 ? pick(0, static_cast<int>(kMaxPigmentEntries)) : pick(0, 3); n > 0; --n) {
        PigmentDialogFields fields;
        fields.EffectRow = pick(0, static_cast<int>(EffectTable.size()) - 1);
        for (std::string& box : fields.Boxes) box = TypedNumber(random);
        fields.Amount = TypedNumber(random);
        panels.Pigments.emplace_back();
        SetPigment(panels.Pigments.back(), fields);
      }
      CopyPanelsToRecord(panels, {}, ApplyMask{}, table[part]);
    }
    // Braces evaluate their items from left to right, which keeps the order of the random draws
    // fixed; ordinary call arguments would not promise that.
    const CreatureGlobals globals{pick(0, 6), pick(0, 5), pick(0, 2), pick(0, 1) == 1,
                                  TypedNumber(random), TypedNumber(random), TypedNumber(random)};

    const auto first = dir.path() / "first.kavcreature";
    const auto second = dir.path() / "second.kavcreature";
    std::string error;
    // The second file is made only from what was read out of the first. A value that is written in
    // a form that reads back differently therefore shows as a byte difference. The reads and
    // writes are asserted because the next steps use their results.
    ASSERT_TRUE(WriteCreatureFile(first, CreatureOf(table, globals), catalogue, error)) << error;
    const CreatureReadResult opened = ReadCreatureFile(first, catalogue);
    ASSERT_TRUE(opened.creature) << "round " << round << ": " << opened.error;
    ASSERT_TRUE(WriteCreatureFile(second, *opened.creature, catalogue, error)) << error;
    ASSERT_EQ(kavtest::ReadWholeFile(second), kavtest::ReadWholeFile(first)) << "round " << round;
  }
}

TEST(CreatureSessionTest, RecentFilesNewestFirstAtMostEightKeptInTheStore) {
  MemorySettingsStore store;
  {
    // The inner scope destroys this object before the next one is built, so the list seen
    // afterwards can come only from the store.
    RecentCreatures recent(store);
    EXPECT_TRUE(recent.Files().empty());
    // Ten additions leave 10 down to 3, since the list holds eight. Adding 5 again gives 5, 10, 9,
    // 8, 7, 6, 4, 3, and removing 9 leaves the seven expected below; 2 does not come back to fill
    // the gap.
    for (int i = 1; i <= 10; ++i) recent.Add("/c/" + std::to_string(i) + ".kavcreature");
    recent.Add("/c/5.kavcreature");  // again: moves to the top, once
    recent.Remove("/c/9.kavcreature");
    recent.SetLastFolder("/c");
  }
  RecentCreatures again(store);
  EXPECT_EQ(again.Files(), (std::vector<std::string>{"/c/5.kavcreature", "/c/10.kavcreature", "/c/8.kavcreature",
                                                     "/c/7.kavcreature", "/c/6.kavcreature", "/c/4.kavcreature",
                                                     "/c/3.kavcreature"}));
  EXPECT_EQ(again.LastFolder(), "/c");
  EXPECT_EQ(store.GetSetting("CreatureFiles", "Recent1", ""), "/c/5.kavcreature");
}

}  // namespace
}  // namespace kav

#include "editor/creature_session.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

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

TEST(CreatureSessionTest, RecentFilesNewestFirstAtMostEightKeptInTheStore) {
  MemorySettingsStore store;
  {
    RecentCreatures recent(store);
    EXPECT_TRUE(recent.Files().empty());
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

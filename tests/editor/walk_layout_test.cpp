#include "editor/walk_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

// Four poses worked by hand. The feet's contact points, from the Body's origin:
//   step 0: left (10, 30), right (-5, 28)  -> the left is lower and goes down
//   step 1: left (2, 31),  right (4, 25)   -> the left stays down: it moved 8 back, the Body 8 on
//   step 2: left (-12, 26), right (9, 30)  -> the left keeps its place (Body x 10 + 12 = 22);
//                                             then the right is lower and goes down, at x 31
//   step 3: left (3, 29),  right (1, 29)   -> the right keeps its place (Body x 31 - 1 = 30); a tie
//                                             leaves the right down
const std::vector<StepFeet> kFourSteps = {
    {{10, 30}, {-5, 28}}, {{2, 31}, {4, 25}}, {{-12, 26}, {9, 30}}, {{3, 29}, {1, 29}}};

TEST(WalkLayout, ThePlantedFootCarriesTheBodyAcross) {
  struct Case {
    WalkMode mode;
    int32_t floor;
    std::vector<WalkStep> walk;
  };
  const std::vector<Case> cases = {
      {WalkMode::Across,
       0,
       {{{0, -30}, DownFoot::Left}, {{8, -31}, DownFoot::Left}, {{22, -30}, DownFoot::Right},
        {{30, -29}, DownFoot::Right}}},
      // On a floor lower down every step stands that much lower.
      {WalkMode::Across,
       100,
       {{{0, 70}, DownFoot::Left}, {{8, 69}, DownFoot::Left}, {{22, 70}, DownFoot::Right}, {{30, 71}, DownFoot::Right}}},
      // In place the Body keeps its x; the feet still choose which one stands on the floor.
      {WalkMode::InPlace,
       0,
       {{{0, -30}, DownFoot::Left}, {{0, -31}, DownFoot::Left}, {{0, -30}, DownFoot::Right},
        {{0, -29}, DownFoot::Right}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    EXPECT_EQ(PlantedFootWalk(kFourSteps, c.mode, c.floor), c.walk);
  }
}

TEST(WalkLayout, TheDownFootTouchesTheFloorAndStaysWhereItStood) {
  const std::vector<WalkStep> walk = PlantedFootWalk(kFourSteps, WalkMode::Across, 50);
  for (size_t i = 0; i < walk.size(); ++i) {
    const StepFeet& feet = kFourSteps[i];
    const PlanePoint& down = walk[i].Down == DownFoot::Left ? feet.Left : feet.Right;
    EXPECT_EQ(walk[i].Body.Y + down.Y, 50) << i;
    if (i == 0) continue;
    // The foot that was down before keeps its x.
    const StepFeet& before = kFourSteps[i - 1];
    const PlanePoint& was = walk[i - 1].Down == DownFoot::Left ? before.Left : before.Right;
    const PlanePoint& now = walk[i - 1].Down == DownFoot::Left ? feet.Left : feet.Right;
    EXPECT_EQ(walk[i].Body.X + now.X, walk[i - 1].Body.X + was.X) << i;
  }
}

TEST(WalkLayout, TheLowerFootGoesDownAndTheRightOneOnATie) {
  EXPECT_EQ(LowerFoot({{0, 5}, {0, 4}}), DownFoot::Left);
  EXPECT_EQ(LowerFoot({{0, 4}, {0, 5}}), DownFoot::Right);
  EXPECT_EQ(LowerFoot({{-9, 5}, {9, 5}}), DownFoot::Right);
  EXPECT_TRUE(PlantedFootWalk({}, WalkMode::Across).empty());
  // A pose shown again and again: the creature stands still.
  const std::vector<WalkStep> still = PlantedFootWalk({{{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}}, WalkMode::Across, 10);
  EXPECT_EQ(still[0], still[1]);
}

}  // namespace
}  // namespace kav

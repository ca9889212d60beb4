#include "editor/pose_string.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/catalogue.h"

namespace kav {
namespace {

using Frames = std::array<int32_t, kPartCount>;

// The columns of the worked example's table, in catalogue order 0..16: Body, Head, L thigh,
// R thigh, L humerus, R humerus, Tail root, L shin, R shin, L radius, R radius, L foot, R foot,
// Tail tip, then the ears and the Hair (which follow the Head).
Frames Row(std::array<int32_t, 14> columns, int32_t earsAndHair) {
  Frames frames{};
  for (int i = 0; i < 14; ++i) frames[i] = columns[i];
  frames[14] = frames[15] = frames[16] = earsAndHair;
  return frames;
}

Frames Plus(Frames frames, int32_t amount) {
  for (int32_t& f : frames) f += amount;
  return frames;
}

// The first two steps of gait 0 of the example genome at stage 4 (poses 13 and 14), from every
// part at frame 0: each row of the worked example, facing right, and facing left (4 more).
TEST(PoseString, TheWorkedExampleGaitZeroFromRest) {
  const std::string pose13 = "??2201122011100X", pose14 = "??2321000001001X";
  const Frames row13 = Row({2, 1, 2, 1, 0, 1, 0, 0, 2, 1, 1, 1, 2, 0}, 1);
  const Frames row14 = Row({2, 1, 3, 0, 0, 1, 0, 2, 0, 0, 0, 1, 0, 1}, 1);
  struct Case {
    int facing;
    Frames after13, after14;
  };
  for (const Case& c : {Case{kFacingRight, row13, row14}, Case{kFacingLeft, Plus(row13, 4), Plus(row14, 4)}}) {
    SCOPED_TRACE(c.facing);
    PoseState state;  // every part at frame 0, block 0, as the engine starts
    state = ApplyPoseString(state, pose13, c.facing);
    EXPECT_EQ(state.Frames, c.after13);
    EXPECT_EQ(state.Block, c.facing);
    state = ApplyPoseString(state, pose14, c.facing);
    EXPECT_EQ(state.Frames, c.after14);
  }
}

// One character at a time: the direction character, and a part's character in each block.
TEST(PoseString, EachCharacterSetsWhatTheGameSets) {
  struct Case {
    const char* poseString;
    int startBlock;
    int facing;
    int block;          // the block after it
    int32_t headFrame;  // the Head's frame after it (start: 5)
    int32_t footFrame;  // the Left foot's (start: 6)
  };
  const std::vector<Case> cases = {
      {"0", 0, kFacingRight, kFacingAway, 5, 6},          // direction only: the parts keep their frames
      {"1", 0, kFacingRight, kFacingViewer, 5, 6},
      {"2", 1, kFacingRight, kFacingRight, 5, 6},
      {"3", 0, kFacingRight, kFacingLeft, 5, 6},
      {"?", 2, kFacingLeft, kFacingLeft, 5, 6},           // toward the facing chosen
      {"!", 2, kFacingLeft, kFacingRight, 5, 6},          // away from it
      {"!", 0, kFacingViewer, kFacingAway, 5, 6},
      {"X", 2, kFacingRight, kFacingViewer, 5, 6},        // keeps the block
      {"7", 3, kFacingRight, kFacingAway, 5, 6},          // any other character too
      {"12XXX", 0, kFacingRight, kFacingViewer, 10, 6},   // angle 2 in the viewer block
      {"20XXX3", 1, kFacingRight, kFacingRight, 0, 3},     // the block after character 0 counts
      {"341XX", 0, kFacingRight, kFacingLeft, 10, 6},     // '4' is frame 10 in any block
      {"04XXX4", 0, kFacingRight, kFacingAway, 10, 10},
      {"1?XXX", 0, kFacingRight, kFacingViewer, 9, 6},    // '?' is angle 1
      {"3?XXX?", 0, kFacingRight, kFacingLeft, 5, 5},
      {"2X", 0, kFacingRight, kFacingRight, 5, 6},        // 'X', '!', ';', '5'..'9' keep the frame
      {"2!XXX!", 0, kFacingRight, kFacingRight, 5, 6},
      {"2;XXX;", 0, kFacingRight, kFacingRight, 5, 6},
      {"25XXX9", 0, kFacingRight, kFacingRight, 5, 6},
      {"", 3, kFacingRight, kFacingAway, 5, 6},           // nothing at all changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poseString);
    PoseState start;
    start.Block = c.startBlock;
    start.Frames.fill(5);
    start.Frames[11] = 6;  // the Left foot
    const PoseState after = ApplyPoseString(start, c.poseString, c.facing);
    EXPECT_EQ(after.Block, c.block);
    EXPECT_EQ(after.Frames[1], c.headFrame);
    EXPECT_EQ(after.Frames[11], c.footFrame);
    // The ears and the hair take the Head's frame exactly when its character set one.
    const int32_t followed = c.headFrame == 5 ? 5 : c.headFrame;
    EXPECT_EQ(after.Frames[14], followed);
    EXPECT_EQ(after.Frames[15], followed);
    EXPECT_EQ(after.Frames[16], followed);
  }
}

// Character k sets the part whose game part number is k - 1: the table agrees with the catalogue.
TEST(PoseString, CharactersFollowTheGamesPartNumbers) {
  AppState state;
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  for (size_t k = 0; k < kPoseStringParts.size(); ++k) {
    EXPECT_EQ(state.BodyParts[kPoseStringParts[k]].FilePart, static_cast<int32_t>(k)) << "character " << k + 1;
  }
  // Each character alone moves its own part and no other.
  for (size_t k = 0; k < kPoseStringParts.size(); ++k) {
    std::string poseString(15, 'X');
    poseString[1 + k] = '3';
    PoseState after = ApplyPoseString(PoseState{}, poseString, kFacingRight);
    for (int p = 0; p < 14; ++p) EXPECT_EQ(after.Frames[p], p == kPoseStringParts[k] ? 3 : 0) << k << " " << p;
  }
}

TEST(PoseString, StartsFromAndGoesBackIntoThePartSettings) {
  PartSettingsTableType parts{};
  for (int p = 0; p < kPartCount; ++p) parts[p].Pose = p % 16;
  parts[0].Pose = 9;  // the Body faces the viewer
  PoseState state = PoseStateOfParts(parts);
  EXPECT_EQ(state.Block, kFacingViewer);
  EXPECT_EQ(state.Frames[5], 5);
  parts[0].Pose = 40;  // not one of the 16 frames: facing right
  EXPECT_EQ(PoseStateOfParts(parts).Block, kFacingRight);

  state = ApplyPoseString(state, "X3", kFacingRight);
  parts[3].XOffset = 7;
  PutPoseState(state, parts);
  EXPECT_EQ(parts[1].Pose, 11);  // angle 3 in the viewer block
  EXPECT_EQ(parts[16].Pose, 11);
  EXPECT_EQ(parts[3].Pose, 3);
  EXPECT_EQ(parts[3].XOffset, 7);
  EXPECT_EQ(parts[17].Pose, 0);  // entries past the creature's parts stay
}

TEST(PoseString, InBetweenPosesStepEveryAngleByOne) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> between;
  };
  const std::vector<Case> cases = {
      {"?2000", "?2000", {}},
      {"?2000", "?2100", {}},                              // one step: nothing between
      {"?2030", "?2301", {"?2121", "?2211"}},             // each angle moves toward its target
      {"?20X3", "?23X0", {"?21X2", "?22X1"}},             // 'X' stays 'X'
      {"?2X01", "?2303", {"?2302"}},                      // not an angle in either: the target's character at once
      {"?2X03", "?230X", {}},
      {"1203", "2230", {"2212", "2221"}},                  // the direction steps too, as the head does
      {"?4", "?0", {}},                                    // '4' is no angle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(InBetweenPoseStrings(c.from, c.to), c.between);
  }
}

TEST(PoseString, TheBoxTakesSixteenPrintableCharacters) {
  EXPECT_FALSE(PoseStringProblem(""));
  EXPECT_FALSE(PoseStringProblem("??2201122011100X"));
  EXPECT_TRUE(PoseStringProblem("??2201122011100XX"));
  EXPECT_TRUE(PoseStringProblem(std::string("?\x01", 2)));
  EXPECT_TRUE(PoseStringProblem("?\xC3\xA9"));
}

}  // namespace
}  // namespace kav

#include "editor/pose_box.h"

namespace kav {
namespace {

TEST(PoseBox, EachEditAppliesTheWholeTextToThePoseEditingBeganWith) {
  PartSettingsTableType parts{};
  for (int p = 0; p < kPartCount; ++p) parts[p].Pose = 3;
  parts[4].XOffset = 9;
  PoseBox box;
  // Typing "?1" one character at a time, then taking the "1" back.
  ASSERT_TRUE(box.Typed("?", kFacingLeft, parts));
  EXPECT_EQ(parts[1].Pose, 3);  // the direction alone moves no part
  ASSERT_TRUE(box.Typed("?1", kFacingLeft, parts));
  EXPECT_EQ(parts[1].Pose, 5);   // angle 1 facing left
  EXPECT_EQ(parts[16].Pose, 5);  // the hair follows the head
  ASSERT_TRUE(box.Typed("?", kFacingLeft, parts));
  EXPECT_EQ(parts[1].Pose, 3);  // back to where editing began
  EXPECT_EQ(parts[16].Pose, 3);
  // A text that is no pose string changes nothing.
  EXPECT_FALSE(box.Typed("?12345678901234567", kFacingLeft, parts));
  EXPECT_EQ(parts[1].Pose, 3);
  // After the editing ended, the next starts from the parts as they are then.
  ASSERT_TRUE(box.Typed("X2", kFacingRight, parts));
  box.EditingEnded();
  EXPECT_FALSE(box.Editing());
  ASSERT_TRUE(box.Typed("XX0", kFacingRight, parts));
  EXPECT_EQ(parts[1].Pose, 2);
  EXPECT_EQ(parts[0].Pose, 0);
  EXPECT_EQ(parts[4].XOffset, 9);
}

TEST(PoseBox, TheListShowsEveryPoseGeneInNumberOrder) {
  PoseGenes genes;
  genes.Poses[14] = "??2321000001001X";
  genes.Poses[2] = std::string("?\xE9", 2);
  // A pose string the box refuses is listed with the reason (the window then does not offer it).
  EXPECT_EQ(PoseListLines(genes), (std::vector<PoseListLine>{{2, "?\xC3\xA9", std::string("?\xE9", 2),
                                                              "a pose string holds printable characters only"},
                                                             {14, "??2321000001001X", "??2321000001001X", ""}}));
  PoseBox box;
  PartSettingsTableType parts{};
  EXPECT_FALSE(box.Typed(PoseListLines(genes)[0].PoseString, 0, parts)) << "what the reason is about";
}

}  // namespace
}  // namespace kav

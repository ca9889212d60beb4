#include "editor/animation_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/pose_genes.h"
#include "support/genome_builder.h"

namespace kav {
namespace {

using kavtest::GeneOptions;
using kavtest::GenomeBuilder;

Genome Read(const GenomeBuilder& builder) {
  const GenomeReadResult read = GenomeFromBytes(builder.Bytes());
  EXPECT_TRUE(read.genome) << read.error;
  return read.genome.value_or(Genome{});
}

// The walk of the example genome in small: poses 13 and 15 have genes at stages 0, 1 and 5, poses
// 14 and 16 only at 1 and 5; gait 0 walks 13, 14, 15, 16. Around them genes the creature does not
// express: another sex's, a dormant one, another variant's, one cut short by the end of the file.
GenomeBuilder WalkingGenome() {
  GenomeBuilder genome;
  genome.Gait(0, {13, 14, 15, 16})
      .Pose(13, "??0000000000000X")
      .Pose(15, "??1111111111111X")
      .Pose(13, "??2201122011100X", GeneOptions{.stage = 1})
      .Pose(14, "??2321000001001X", GeneOptions{.stage = 1})
      .Pose(15, "??2122201001002X", GeneOptions{.stage = 1})
      .Pose(16, "??2000321100000X", GeneOptions{.stage = 1})
      .Pose(13, "??3333333333333X", GeneOptions{.stage = 5})
      .Pose(14, "??3333333333333X", GeneOptions{.stage = 5})
      .Pose(20, "2XXXXXXXXXXXXXXX", GeneOptions{.flags = 8})   // male only
      .Pose(21, "2XXXXXXXXXXXXXXX", GeneOptions{.flags = 16})  // female only
      .Pose(22, "2XXXXXXXXXXXXXXX", GeneOptions{.flags = 32})  // dormant
      .Pose(23, "2XXXXXXXXXXXXXXX", GeneOptions{.variant = 3})
      .Gait(1, {20, 21, 13}, GeneOptions{.stage = 2})
      .Gait(2, {0, 13, 14})
      .Gait(1, {21, 21}, GeneOptions{.stage = 6})
      .End()
      .Raw(std::string("gene\x02\x03\x07\x01\x00\x00\x80\x00\x05??22", 17));
  return genome;
}

TEST(PoseGenes, LaterStagesReplaceEarlierGenesAndNothingIsRemoved) {
  const Genome genome = Read(WalkingGenome());
  struct Case {
    int stage;
    Sex sex;
    int variant;
    std::map<int, std::string> poses;
    std::vector<int> gaits;
  };
  const std::string rest0 = "??0000000000000X", rest1 = "??1111111111111X", three = "??3333333333333X";
  const std::vector<Case> cases = {
      {0, Sex::Female, 1, {{13, rest0}, {15, rest1}, {21, "2XXXXXXXXXXXXXXX"}}, {0, 2}},
      {0, Sex::Male, 3, {{13, rest0}, {15, rest1}, {20, "2XXXXXXXXXXXXXXX"}, {23, "2XXXXXXXXXXXXXXX"}}, {0, 2}},
      {4,
       Sex::Female,
       1,
       {{13, "??2201122011100X"},
        {14, "??2321000001001X"},
        {15, "??2122201001002X"},
        {16, "??2000321100000X"},
        {21, "2XXXXXXXXXXXXXXX"}},
       {0, 1, 2}},
      {5,
       Sex::Female,
       1,
       {{13, three}, {14, three}, {15, "??2122201001002X"}, {16, "??2000321100000X"}, {21, "2XXXXXXXXXXXXXXX"}},
       {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const PoseGenes genes = PoseGenesOf(genome, c.sex, c.stage, c.variant);
    EXPECT_EQ(genes.Poses, c.poses);
    std::vector<int> gaits;
    for (const auto& [number, entries] : genes.Gaits) gaits.push_back(number);
    EXPECT_EQ(gaits, c.gaits);
  }
  EXPECT_EQ(GaitCycle(PoseGenesOf(genome, Sex::Female, 2, 1).Gaits.at(1)), (std::vector<int>{20, 21, 13}));
  EXPECT_EQ(GaitCycle(PoseGenesOf(genome, Sex::Female, 6, 1).Gaits.at(1)), (std::vector<int>{21, 21}));
}

std::vector<std::optional<int>> PosesShown(const AnimationPlan& plan) {
  std::vector<std::optional<int>> shown;
  for (const AnimationStep& step : plan.Steps) shown.push_back(step.PoseNumber);
  return shown;
}

// A baby's gait 0 shows 13, 13, 15, 15: the poses without a gene at its stage hold the one before.
TEST(AnimationPlan, AMissingPoseGeneHoldsThePoseBefore) {
  const PoseGenes baby = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 0, 1);
  const AnimationPlan plan = PlanGait(baby, PoseState{}, AnimationOptions{});
  ASSERT_TRUE(plan.Problem.empty());
  ASSERT_EQ(plan.Steps.size(), 4u);
  PoseState rest;
  rest = ApplyPoseString(rest, "??0000000000000X", kFacingRight);
  const PoseState ones = ApplyPoseString(rest, "??1111111111111X", kFacingRight);
  const std::vector<PoseState> shown = {rest, rest, ones, ones};
  const std::vector<bool> missing = {false, true, false, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(plan.Steps[i].Pose, shown[i]) << i;
    EXPECT_EQ(plan.Steps[i].GeneMissing, missing[i]) << i;
  }
  EXPECT_EQ(StepText(plan, 1), "Step 2 of 4 \u00b7 pose 14 (no gene)");
  EXPECT_EQ(StepText(plan, 2), "Step 3 of 4 \u00b7 pose 15");
}

TEST(AnimationPlan, StepsGoRoundTheCycleWithInBetweenPosesAndBlinks) {
  const PoseGenes adult = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 4, 1);
  AnimationOptions options;
  options.Steps = 9;
  EXPECT_EQ(PosesShown(PlanGait(adult, PoseState{}, options)),
            (std::vector<std::optional<int>>{13, 14, 15, 16, 13, 14, 15, 16, 13}));

  // In between: 16 -> 13 and each other change of angle by more than one get poses of their own,
  // after the pose they leave; the cycle starts at its first pose.
  options.Steps = 0;
  options.InBetween = true;
  const AnimationPlan smooth = PlanGait(adult, PoseState{}, options);
  const std::vector<std::optional<int>> smoothPoses = PosesShown(smooth);
  EXPECT_EQ(std::count(smoothPoses.begin(), smoothPoses.end(), std::nullopt),
            static_cast<long>(smoothPoses.size()) - 4);
  EXPECT_GT(smoothPoses.size(), 4u);
  EXPECT_EQ(smoothPoses.front(), 13);
  EXPECT_EQ(smoothPoses.back(), std::nullopt);  // on the way back to 13
  // Every step moves each angle by at most one from the step before, round the loop.
  for (size_t i = 0; i < smooth.Steps.size(); ++i) {
    const PoseState& before = smooth.Steps[(i + smooth.Steps.size() - 1) % smooth.Steps.size()].Pose;
    for (int p = 0; p < 14; ++p) {
      EXPECT_LE(std::abs(smooth.Steps[i].Pose.Frames[p] - before.Frames[p]), 1) << i << " " << p;
    }
  }
  EXPECT_EQ(StepText(smooth, 0), "Step 1 of " + std::to_string(smooth.Steps.size()) + " \u00b7 pose 13");
  EXPECT_EQ(StepText(smooth, smooth.Steps.size() - 1),
            "Step " + std::to_string(smooth.Steps.size()) + " of " + std::to_string(smooth.Steps.size()) +
                " \u00b7 in between");

  // Steps asked for by number: the eyes close in one step of every 30.
  options = AnimationOptions{};
  options.Steps = 61;
  options.Blink = true;
  const AnimationPlan blinking = PlanGait(adult, PoseState{}, options);
  std::vector<size_t> blinks;
  for (size_t i = 0; i < blinking.Steps.size(); ++i) {
    if (blinking.Steps[i].Blink) blinks.push_back(i);
  }
  EXPECT_EQ(blinks, (std::vector<size_t>{29, 59}));
}

// One cycle with the blink is as many whole cycles as make at least 30 steps, with one blink in
// them, so that a looping file blinks once a round (about every 3 s); without the blink one cycle.
TEST(AnimationPlan, OneCycleWithTheBlinkIsWholeCyclesOfAtLeastThirtySteps) {
  GenomeBuilder builder;
  builder.Pose(1, "?1111111111111XX").Pose(2, "?2222222222222XX").Pose(3, "?0000000000000XX");
  builder.Gait(0, {1, 2, 3, 2}).Gait(1, {1, 2, 3}).Gait(2, {1, 2, 3, 1, 2, 3, 2}).Gait(3, {1, 3, 2, 3, 1, 3, 2, 3});
  const PoseGenes genes = PoseGenesOf(Read(builder), Sex::Female, 0, 1);
  struct Case {
    int gait;
    size_t steps;  // with the blink
    size_t cycle;  // without
  };
  for (const Case& c : std::vector<Case>{{0, 32, 4}, {1, 30, 3}, {2, 35, 7}, {3, 32, 8}}) {
    SCOPED_TRACE(c.gait);
    AnimationOptions options;
    options.Gait = c.gait;
    EXPECT_EQ(PlanGait(genes, PoseState{}, options).Steps.size(), c.cycle);
    options.Blink = true;
    const AnimationPlan plan = PlanGait(genes, PoseState{}, options);
    ASSERT_EQ(plan.Steps.size(), c.steps);
    std::vector<size_t> blinks;
    for (size_t i = 0; i < plan.Steps.size(); ++i) {
      if (plan.Steps[i].Blink) blinks.push_back(i);
    }
    EXPECT_EQ(blinks, std::vector<size_t>{29});
    // Whole cycles: the steps repeat the first cycle's poses.
    for (size_t i = c.cycle; i < plan.Steps.size(); ++i) EXPECT_EQ(plan.Steps[i].Pose, plan.Steps[i % c.cycle].Pose) << i;
  }
}

// In-between poses share the time of the pose they follow: a cycle lasts as long with them as
// without, to the millisecond, whatever the step's time.
TEST(AnimationPlan, InBetweenPosesShareTheirPosesTime) {
  const PoseGenes adult = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 4, 1);
  for (int delay : {100, 105, 20, 1000}) {
    SCOPED_TRACE(delay);
    AnimationOptions options;
    options.DelayMs = delay;
    EXPECT_EQ(StepDelays(PlanGait(adult, PoseState{}, options)), std::vector<int>(4, delay));
    options.InBetween = true;
    const AnimationPlan smooth = PlanGait(adult, PoseState{}, options);
    ASSERT_GT(smooth.Steps.size(), 4u);
    // Each gait entry with the in-between poses after it takes the entry's time.
    std::vector<int> entries;
    for (const AnimationStep& step : smooth.Steps) {
      if (step.PoseNumber) entries.push_back(0);
      entries.back() += step.DelayMs;
      EXPECT_GE(step.DelayMs, delay / 3);
    }
    EXPECT_EQ(entries, std::vector<int>(4, delay));
  }
}

// A looping file loops as the game plays it: the cycle is played once unseen first, so a first
// entry without a gene shows the pose the cycle ends in, and 'X' keeps what the cycle set.
TEST(AnimationPlan, ACycleStartsFromThePoseItsEndLeaves) {
  GenomeBuilder builder;
  builder.Pose(31, "?1XXXXXXXXXXXXXX")   // the Head's angle 1
      .Pose(32, "?X3XXXXXXXXXXXXX")      // the Body's angle 3
      .Gait(0, {30, 31, 32})             // pose 30 has no gene
      .Gait(1, {31, 32});
  const PoseGenes genes = PoseGenesOf(Read(builder), Sex::Female, 0, 1);
  PoseState still;
  still.Frames.fill(2);  // the still picture: every part at angle 2
  for (int gait : {0, 1}) {
    SCOPED_TRACE(gait);
    AnimationOptions options;
    options.Gait = gait;
    options.Steps = 2 * static_cast<int>(GaitCycle(genes.Gaits.at(gait)).size());
    const AnimationPlan plan = PlanGait(genes, still, options);
    ASSERT_TRUE(plan.Problem.empty());
    const size_t cycle = plan.Steps.size() / 2;
    // The first round already is the loop: the same as the second.
    for (size_t i = 0; i < cycle; ++i) EXPECT_EQ(plan.Steps[i].Pose, plan.Steps[i + cycle].Pose) << i;
    // The Head's angle 1 and the Body's angle 3 from the cycle's end, from the first step on.
    EXPECT_EQ(plan.Steps[0].Pose.Frames[1], 1);
    EXPECT_EQ(plan.Steps[0].Pose.Frames[0], 3);
    EXPECT_EQ(plan.Steps[0].Pose.Frames[2], 2) << "a part no string sets keeps the still picture's pose";
  }
  EXPECT_TRUE(PlanGait(genes, still, AnimationOptions{}).Steps[0].GeneMissing);
}

TEST(AnimationPlan, AGaitThatCannotPlayIsSaidWhy) {
  const PoseGenes adult = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 4, 1);
  AnimationOptions options;
  options.Gait = 7;
  EXPECT_EQ(PlanGait(adult, PoseState{}, options).Problem, "the genome has no gait 7");
  options.Gait = 2;
  const AnimationPlan empty = PlanGait(adult, PoseState{}, options);
  EXPECT_EQ(empty.Problem, "gait 2 has no poses");
  EXPECT_TRUE(empty.Steps.empty());
}

TEST(AnimationPlayer, StepsLoopsAndStopsAtTheEndWithoutLooping) {
  const PoseGenes adult = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 4, 1);
  AnimationPlayer player;
  EXPECT_FALSE(player.Next());
  player.SetPlan(PlanGait(adult, PoseState{}, AnimationOptions{}), true);
  player.Play();
  std::vector<size_t> seen;
  for (int i = 0; i < 5; ++i) {
    player.Next();
    seen.push_back(player.Index());
  }
  EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3, 0, 1}));
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(player.StatusText(), "Step 2 of 4 \u00b7 pose 14");

  player.SetLoop(false);
  EXPECT_TRUE(player.Next());
  EXPECT_TRUE(player.Next());
  EXPECT_EQ(player.Index(), 3u);
  EXPECT_FALSE(player.Next());  // the end: it stays and pauses
  EXPECT_EQ(player.Index(), 3u);
  EXPECT_FALSE(player.Playing());
  player.Play();  // from the start again
  EXPECT_EQ(player.Index(), 0u);
}

// The player closes the eyes in every 30th step it shows, whatever the length of the cycle.
TEST(AnimationPlayer, BlinksEveryThirtyStepsWhateverTheCycle) {
  const PoseGenes adult = PoseGenesOf(Read(WalkingGenome()), Sex::Female, 4, 1);
  for (bool inBetween : {false, true}) {
    SCOPED_TRACE(inBetween);
    AnimationOptions options;
    options.InBetween = inBetween;
    AnimationPlayer player;
    player.SetPlan(PlanGait(adult, PoseState{}, options), true);
    player.SetBlink(true);
    std::vector<int> blinks;
    for (int shown = 1; shown <= 95; ++shown) {
      if (player.Blinking()) blinks.push_back(shown);
      player.Next();
    }
    EXPECT_EQ(blinks, (std::vector<int>{30, 60, 90}));
    player.SetBlink(false);
    for (int shown = 96; shown <= 120; ++shown, player.Next()) EXPECT_FALSE(player.Blinking()) << shown;
  }
}

}  // namespace
}  // namespace kav

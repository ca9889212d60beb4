// An animation of the creature, planned without pictures: the steps of a gait (a walking cycle of
// the genome's gait genes) from the pose the still picture shows, each with the pose number it
// shows and every part's frame; and the player that steps through them, as the large view's
// animation bar and the console's "animate" use them.
//
// Each step shows for `DelayMs` (100 ms in the game: two ticks of 50 ms). A gait entry whose pose
// has no gene changes nothing, so the pose before stays on for that step too. The optional
// in-between poses put the pose strings of InBetweenPoseStrings between two gait poses; the
// optional blink closes the eyes for one step in every 30.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/pose_genes.h"
#include "editor/pose_string.h"
#include "editor/walk_layout.h"

namespace kav {

inline constexpr int kGameStepMs = 100;
inline constexpr int kBlinkEverySteps = 30;

struct AnimationOptions {
  int Gait = 0;
  WalkMode Mode = WalkMode::InPlace;
  int DelayMs = kGameStepMs;
  bool Loop = true;
  bool Blink = false;
  bool InBetween = false;
  int Facing = kFacingRight;  // where '?' turns the creature
  int Steps = 0;              // 0: one cycle of the gait
  bool operator==(const AnimationOptions&) const = default;
};

struct AnimationStep {
  std::optional<int> PoseNumber;  // the gait's entry; none for an in-between pose
  bool GeneMissing = false;       // the entry has no pose gene: the pose before stays
  PoseState Pose;
  bool Blink = false;  // the eyes are shown closed in this step
  bool operator==(const AnimationStep&) const = default;
};

struct AnimationPlan {
  std::vector<AnimationStep> Steps;
  std::string Problem;  // why there is nothing to play (no such gait, a gait of no poses); else empty
};

// The steps of the options' gait from `start`. With `Steps` 0 one cycle (in-between poses
// included, the last leading back to the first); else that many steps, going round the cycle.
AnimationPlan PlanGait(const PoseGenes& genes, const PoseState& start, const AnimationOptions& options);

// The part settings and global settings of every step: `parts` with the step's poses put in, and
// `globals` with the eyes closed for a blink.
std::vector<PosedCreature> PosedSteps(const AnimationPlan& plan, const PartSettingsTableType& parts,
                                  const GlobalSettings& globals);

// "Step 2 of 4 · pose 14", "Step 3 of 4 · pose 140 (no gene)", "Step 2 of 8 · in between".
std::string StepText(const AnimationPlan& plan, size_t index);

// The animation bar's player: which step is shown and whether it plays.
class AnimationPlayer {
 public:
  // A new plan starts at its first step, paused.
  void SetPlan(AnimationPlan plan, bool loop);
  const AnimationPlan& Plan() const { return plan_; }
  bool Playable() const { return !plan_.Steps.empty(); }
  size_t Index() const { return index_; }
  const AnimationStep* Current() const;
  bool Playing() const { return playing_; }
  // Play from where it stands (from the start again when a plan without looping stood at its end).
  void Play();
  void Pause();
  void SetLoop(bool loop) { loop_ = loop; }
  // The next step: after the last comes the first when looping; without looping it stops at the
  // last and pauses. Gives whether the shown step changed.
  bool Next();
  std::string StatusText() const;

 private:
  AnimationPlan plan_;
  size_t index_ = 0;
  bool playing_ = false;
  bool loop_ = true;
};

}  // namespace kav

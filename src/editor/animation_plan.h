// An animation of the creature, planned without pictures: the steps of a gait (a walking cycle of
// the genome's gait genes) from the pose the still picture shows, each with the pose number it
// shows and every part's frame; and the player that steps through them, as the large view's
// animation bar and the console's "animate" use them.
//
// Each gait entry shows for `DelayMs` (100 ms in the game: two ticks of 50 ms). A gait entry whose
// pose has no gene changes nothing, so the pose before stays on for that step too. The optional
// in-between poses put the pose strings of InBetweenPoseStrings after each gait pose, on the way
// to the next one, within that pose's time: a cycle lasts as long with them as without. The
// optional blink closes the eyes for one step in every 30.
//
// A cycle loops as the game plays it: it is played once unseen from the still picture's pose
// first, so that its first step follows from the pose its last step leaves (a first entry without
// a gene shows the cycle's last pose, and 'X' keeps what the cycle set).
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
  int DelayMs = kGameStepMs;  // how long the step shows: a gait entry's time, shared with its in-between poses
  bool operator==(const AnimationStep&) const = default;
};

struct AnimationPlan {
  std::vector<AnimationStep> Steps;
  std::string Problem;  // why there is nothing to play (no such gait, a gait of no poses); else empty
};

// The steps of the options' gait from `start` (the cycle played once unseen first). With `Steps`
// 0 one cycle (in-between poses included, the last leading back to the first), or with `Blink` as
// many whole cycles as make at least 30 steps, the 30th blinking, so that a file that loops blinks
// once in every round; else that many steps, going round the cycle, every 30th blinking.
AnimationPlan PlanGait(const PoseGenes& genes, const PoseState& start, const AnimationOptions& options);

// How long each step shows, in order.
std::vector<int> StepDelays(const AnimationPlan& plan);

// The part settings and global settings of every step: `parts` with the step's poses put in, and
// `globals` with the eyes closed for a blink.
std::vector<PosedCreature> PosedSteps(const AnimationPlan& plan, const PartSettingsTableType& parts,
                                  const GlobalSettings& globals);

// "Step 2 of 4 · pose 14", "Step 3 of 4 · pose 140 (no gene)", "Step 2 of 8 · in between".
std::string StepText(const AnimationPlan& plan, size_t index);

// The animation bar's player: which step is shown and whether it plays. With blinking on it
// closes the eyes in every 30th step it shows, whatever the length of the cycle it goes round.
class AnimationPlayer {
 public:
  // A new plan starts at its first step, paused, with no step shown yet counted.
  void SetPlan(AnimationPlan plan, bool loop);
  void SetBlink(bool blink) { blink_ = blink; }
  // Whether the step shown now is one with the eyes closed: the 30th, 60th, ... since the plan was
  // set (the first step shown counts as the first), or a step the plan itself blinks in.
  bool Blinking() const;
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
  size_t shown_ = 0;  // steps shown since the plan was set, less one
  bool playing_ = false;
  bool loop_ = true;
  bool blink_ = false;
};

}  // namespace kav

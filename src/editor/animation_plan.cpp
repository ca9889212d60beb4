#include "editor/animation_plan.h"

#include <cstdint>

namespace kav {

namespace {

// One round of a gait's cycle as it is shown: each entry, then the in-between poses on the way to
// the next entry with a gene (from the last one's after the cycle's last entry).
struct RoundStep {
  std::optional<int> pose;     // the gait's entry; none for an in-between pose
  const std::string* string;   // the entry's pose gene; nullptr when it has none
  std::string between;         // the string of an in-between pose
  int delayMs = 0;
};

std::vector<RoundStep> Round(const PoseGenes& genes, const std::vector<int>& cycle, const AnimationOptions& options) {
  auto stringOf = [&genes](int pose) -> const std::string* {
    const auto found = genes.Poses.find(pose);
    return found == genes.Poses.end() ? nullptr : &found->second;
  };
  // The string shown last before each entry: the latest entry with a gene before it, going round.
  const std::string* last = nullptr;
  for (int pose : cycle) {
    if (stringOf(pose)) last = stringOf(pose);
  }
  std::vector<RoundStep> round;
  for (size_t k = 0; k < cycle.size(); ++k) {
    const std::string* string = stringOf(cycle[k]);
    if (string) last = string;
    const size_t first = round.size();
    round.push_back({cycle[k], string, {}, 0});
    const std::string* next = stringOf(cycle[(k + 1) % cycle.size()]);
    if (options.InBetween && next && last) {
      for (std::string& between : InBetweenPoseStrings(*last, *next)) round.push_back({std::nullopt, nullptr, between, 0});
    }
    // The entry's time shared by it and its in-between poses, the whole of it in all.
    const int64_t shares = static_cast<int64_t>(round.size() - first);
    for (int64_t j = 0; j < shares; ++j) {
      round[first + static_cast<size_t>(j)].delayMs =
          static_cast<int>((j + 1) * options.DelayMs / shares - j * options.DelayMs / shares);
    }
  }
  return round;
}

PoseState Apply(const PoseState& state, const RoundStep& step, int facing) {
  if (step.pose && !step.string) return state;  // no gene: nothing changes
  return ApplyPoseString(state, step.pose ? std::string_view(*step.string) : std::string_view(step.between), facing);
}

}  // namespace

AnimationPlan PlanGait(const PoseGenes& genes, const PoseState& start, const AnimationOptions& options) {
  AnimationPlan plan;
  const auto gait = genes.Gaits.find(options.Gait);
  if (gait == genes.Gaits.end()) {
    plan.Problem = "the genome has no gait " + std::to_string(options.Gait);
    return plan;
  }
  const std::vector<int> cycle = GaitCycle(gait->second);
  if (cycle.empty()) {
    plan.Problem = "gait " + std::to_string(options.Gait) + " has no poses";
    return plan;
  }
  const std::vector<RoundStep> round = Round(genes, cycle, options);
  // Played once unseen: the cycle then starts from the pose its own end leaves, as it does in a loop.
  PoseState state = start;
  for (const RoundStep& step : round) state = Apply(state, step, options.Facing);

  size_t count = options.Steps > 0 ? static_cast<size_t>(options.Steps) : round.size();
  if (options.Steps <= 0 && options.Blink) {
    // Whole cycles, as few as hold one blink.
    count = (kBlinkEverySteps + round.size() - 1) / round.size() * round.size();
  }
  for (size_t i = 0; i < count; ++i) {
    const RoundStep& entry = round[i % round.size()];
    AnimationStep step;
    step.PoseNumber = entry.pose;
    step.GeneMissing = entry.pose && !entry.string;
    state = Apply(state, entry, options.Facing);
    step.Pose = state;
    step.Blink = options.Blink && (i + 1) % kBlinkEverySteps == 0;
    step.DelayMs = entry.delayMs;
    plan.Steps.push_back(step);
  }
  return plan;
}

std::vector<int> StepDelays(const AnimationPlan& plan) {
  std::vector<int> delays;
  delays.reserve(plan.Steps.size());
  for (const AnimationStep& step : plan.Steps) delays.push_back(step.DelayMs);
  return delays;
}

std::vector<PosedCreature> PosedSteps(const AnimationPlan& plan, const PartSettingsTableType& parts,
                                  const GlobalSettings& globals) {
  std::vector<PosedCreature> steps;
  steps.reserve(plan.Steps.size());
  for (const AnimationStep& step : plan.Steps) {
    PosedCreature posed{parts, globals};
    PutPoseState(step.Pose, posed.Parts);
    if (step.Blink) posed.Globals.EyesClosed = true;
    steps.push_back(std::move(posed));
  }
  return steps;
}

std::string StepText(const AnimationPlan& plan, size_t index) {
  if (index >= plan.Steps.size()) return plan.Problem;
  const AnimationStep& step = plan.Steps[index];
  std::string text = "Step " + std::to_string(index + 1) + " of " + std::to_string(plan.Steps.size()) + " \u00b7 ";
  if (!step.PoseNumber) return text + "in between";
  text += "pose " + std::to_string(*step.PoseNumber);
  if (step.GeneMissing) text += " (no gene)";
  return text;
}

void AnimationPlayer::SetPlan(AnimationPlan plan, bool loop) {
  plan_ = std::move(plan);
  index_ = 0;
  shown_ = 0;
  playing_ = false;
  loop_ = loop;
}

bool AnimationPlayer::Blinking() const {
  const AnimationStep* step = Current();
  if (!step) return false;
  return step->Blink || (blink_ && (shown_ + 1) % kBlinkEverySteps == 0);
}

const AnimationStep* AnimationPlayer::Current() const {
  return index_ < plan_.Steps.size() ? &plan_.Steps[index_] : nullptr;
}

void AnimationPlayer::Play() {
  if (!Playable()) return;
  if (!loop_ && index_ + 1 >= plan_.Steps.size() && index_ != 0) {
    index_ = 0;
    ++shown_;
  }
  playing_ = true;
}

void AnimationPlayer::Pause() { playing_ = false; }

bool AnimationPlayer::Next() {
  if (!Playable()) return false;
  if (index_ + 1 < plan_.Steps.size()) {
    ++index_;
    ++shown_;
    return true;
  }
  if (loop_) {
    const bool changed = index_ != 0;
    index_ = 0;
    ++shown_;
    return changed;
  }
  playing_ = false;
  return false;
}

std::string AnimationPlayer::StatusText() const { return StepText(plan_, index_); }

}  // namespace kav

#include "editor/animation_plan.h"

namespace kav {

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
  // One round of the cycle: each entry, with the in-between poses from the pose string shown last
  // (the cycle's last when it starts again).
  struct Entry {
    std::optional<int> pose;
    const std::string* string;  // nullptr: no gene
    std::string between;        // for an in-between pose
  };
  auto stringOf = [&genes](int pose) -> const std::string* {
    const auto found = genes.Poses.find(pose);
    return found == genes.Poses.end() ? nullptr : &found->second;
  };
  const std::string* last = nullptr;
  for (int pose : cycle) {
    if (stringOf(pose)) last = stringOf(pose);
  }
  std::vector<Entry> round;
  for (int pose : cycle) {
    const std::string* string = stringOf(pose);
    if (options.InBetween && string && last) {
      for (std::string& between : InBetweenPoseStrings(*last, *string)) round.push_back({std::nullopt, nullptr, between});
    }
    round.push_back({pose, string, {}});
    if (string) last = string;
  }
  const size_t count = options.Steps > 0 ? static_cast<size_t>(options.Steps) : round.size();
  PoseState state = start;
  for (size_t i = 0; i < count; ++i) {
    const Entry& entry = round[i % round.size()];
    AnimationStep step;
    step.PoseNumber = entry.pose;
    if (entry.pose && !entry.string) {
      step.GeneMissing = true;
    } else {
      state = ApplyPoseString(state, entry.pose ? std::string_view(*entry.string) : std::string_view(entry.between),
                              options.Facing);
    }
    step.Pose = state;
    step.Blink = options.Blink && (i + 1) % kBlinkEverySteps == 0;
    plan.Steps.push_back(step);
  }
  return plan;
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
  playing_ = false;
  loop_ = loop;
}

const AnimationStep* AnimationPlayer::Current() const {
  return index_ < plan_.Steps.size() ? &plan_.Steps[index_] : nullptr;
}

void AnimationPlayer::Play() {
  if (!Playable()) return;
  if (!loop_ && index_ + 1 >= plan_.Steps.size()) index_ = 0;
  playing_ = true;
}

void AnimationPlayer::Pause() { playing_ = false; }

bool AnimationPlayer::Next() {
  if (!Playable()) return false;
  if (index_ + 1 < plan_.Steps.size()) {
    ++index_;
    return true;
  }
  if (loop_) {
    const bool changed = index_ != 0;
    index_ = 0;
    return changed;
  }
  playing_ = false;
  return false;
}

std::string AnimationPlayer::StatusText() const { return StepText(plan_, index_); }

}  // namespace kav

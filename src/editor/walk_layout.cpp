#include "editor/walk_layout.h"

#include <cstddef>

namespace kav {

namespace {

const PlanePoint& FootOf(const StepFeet& feet, DownFoot foot) {
  return foot == DownFoot::Left ? feet.Left : feet.Right;
}

}  // namespace

DownFoot LowerFoot(const StepFeet& feet) { return feet.Left.Y > feet.Right.Y ? DownFoot::Left : DownFoot::Right; }

std::vector<WalkStep> PlantedFootWalk(const std::vector<StepFeet>& steps, WalkMode mode, int32_t floor) {
  std::vector<WalkStep> walk;
  walk.reserve(steps.size());
  PlanePoint planted;  // where the foot that is down touches the ground
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const StepFeet& feet = steps[i];
    WalkStep step;
    if (i == 0) {
      step.Body.X = 0;
    } else {
      // The foot that was down keeps its place across; in place the Body keeps its x.
      const WalkStep& before = walk.back();
      step.Body.X = mode == WalkMode::Across ? planted.X - FootOf(feet, before.Down).X : before.Body.X;
    }
    step.Down = LowerFoot(feet);
    const PlanePoint& down = FootOf(feet, step.Down);
    step.Body.Y = floor - down.Y;
    planted = PlanePoint{step.Body.X + down.X, step.Body.Y + down.Y};
    walk.push_back(step);
  }
  return walk;
}

}  // namespace kav

// Walking by the planted foot. The game gives a walking creature no speed: it moves because the
// foot that is on the ground stays where it is while the pose changes. After each pose, with the
// parts laid out from the Body's origin, the creature is moved so that the foot that was down
// before keeps its contact point (point 1 of the foot) where it was; then the foot whose point is
// lower on the screen (larger y; the right foot on a tie) becomes the foot that is down, and on a
// flat floor it stands on the floor. Walking in place keeps the Body at one x instead, so the feet
// seem to slide back and the cycle loops without moving on.
#pragma once

#include <cstdint>
#include <vector>

namespace kav {

struct PlanePoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const PlanePoint&) const = default;
};

// The contact points of one pose's feet, from the Body's origin.
struct StepFeet {
  PlanePoint Left;
  PlanePoint Right;
};

enum class WalkMode { InPlace, Across };

enum class DownFoot { Left, Right };

// Where the Body's origin stands in one step, and which foot is down after it.
struct WalkStep {
  PlanePoint Body;
  DownFoot Down = DownFoot::Right;
  bool operator==(const WalkStep&) const = default;
};

// The foot that goes down in a pose: the lower one, the right one on a tie.
DownFoot LowerFoot(const StepFeet& feet);

// The Body's origin for each step of `steps`, shown one after another, on a flat floor at y =
// `floor`. The first step starts with its lower foot down and the Body at x = 0.
std::vector<WalkStep> PlantedFootWalk(const std::vector<StepFeet>& steps, WalkMode mode, int32_t floor = 0);

}  // namespace kav

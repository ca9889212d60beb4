/*
 * Every change of the factor goes through Set, which clamps it to 1..8 and reports whether it
 * moved: In at 8 asks for 9, gets 8 and returns false.
 */
#include "editor/zoom.h"

#include <algorithm>

namespace kav {

bool Zoom::Set(int factor) {
  factor = std::clamp(factor, kSmallest, kLargest);
  if (factor == factor_) return false;
  factor_ = factor;
  return true;
}

bool Zoom::In() { return Set(factor_ + 1); }
bool Zoom::Out() { return Set(factor_ - 1); }
bool Zoom::Reset() { return Set(kSmallest); }

bool Zoom::Wheel(int angleDelta) {
  if (angleDelta > 0) return In();
  if (angleDelta < 0) return Out();
  return false;
}

std::string Zoom::StatusText() const { return "Zoom " + std::to_string(factor_) + "\u00D7"; }

}  // namespace kav

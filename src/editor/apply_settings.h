// Applying settings to parts: the six field groups chosen by the green check boxes of the part
// panels, and the reset of a part's record to the defaults of the chosen groups.
#pragma once

#include "core/part_settings.h"

namespace kav {

// The green check boxes: which field groups "Set" and "Default" touch. All start checked.
struct ApplyMask {
  bool Breed = true;     // Breed and SpeciesGender
  bool Visible = true;
  bool Position = true;  // Pose
  bool XOffset = true;
  bool YOffset = true;
  bool Pigment = true;   // all 32 slots and the signature
};

// Sets the chosen field groups of a record back to their defaults: breed "A" and digit 0,
// visible, pose 0, no offsets, every pigment slot empty with an empty signature.
void ResetToDefaults(PartSettings& record, const ApplyMask& mask);

}  // namespace kav

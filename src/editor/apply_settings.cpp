#include "editor/apply_settings.h"

namespace kav {

void ResetToDefaults(PartSettings& record, const ApplyMask& mask) {
  const PartSettings defaults;
  if (mask.Breed) {
    record.Breed = defaults.Breed;
    record.SpeciesGender = defaults.SpeciesGender;
  }
  if (mask.Visible) record.Visible = defaults.Visible;
  if (mask.Position) record.Pose = defaults.Pose;
  if (mask.XOffset) record.XOffset = defaults.XOffset;
  if (mask.YOffset) record.YOffset = defaults.YOffset;
  if (mask.Pigment) record.Pigments = defaults.Pigments;
}

}  // namespace kav

/*
 * Turns a part's record into the texts and selections the panels show, in one direction only: the
 * record is never written.
 */
#include "editor/part_panels.h"

namespace kav {

PigmentListEntry PigmentEntryOfSlot(const PigmentSlot& slot) {
  PigmentListEntry entry;
  entry.Text = std::string(EffectName(slot.Effect));
  entry.Tag = std::to_string(slot.Effect);
  for (int i = 0; i < kPigmentParams; ++i) entry.SubItems[i] = std::to_string(slot.Param[i]);
  return entry;
}

void RefreshPartSettings(const PartSettings& record, const std::vector<BreedListEntry>& breeds,
                         const std::vector<PoseListEntry>& poses, PartPanels& panels) {
  // The breed text is followed directly by SpeciesGender in decimal, so "a" with 3 looks for the
  // tag "a3".
  const std::string key = record.Breed + std::to_string(record.SpeciesGender);
  for (const BreedListEntry& entry : breeds) {
    if (entry.Tag == key) panels.BreedKey = key;
  }
  panels.Visible = record.Visible;
  // The n-th pose entry (from 1) is pose n - 1.
  if (record.Pose >= 0 && static_cast<size_t>(record.Pose) < poses.size()) {
    panels.PoseEntry = static_cast<size_t>(record.Pose);
  } else {
    panels.PoseEntry.reset();
  }
  panels.XOffsetText = std::to_string(record.XOffset);
  panels.YOffsetText = std::to_string(record.YOffset);
  panels.Pigments.clear();
  // The first slot without an effect ends the list: with slots 0 and 2 filled and 1 empty, one
  // entry is shown.
  for (int k = 0; k < kPigmentSlots && record.Pigments[k].Effect != kEffectNone; ++k) {
    panels.Pigments.push_back(PigmentEntryOfSlot(record.Pigments[k]));
  }
}

}  // namespace kav

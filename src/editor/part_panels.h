// What the part panels of the main window hold, as plain values: the breed and pose chosen in
// their lists, "Visible", the two offset texts and the pigment list. Filling the panels from a
// part's record happens here; the window only shows the result.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/part_settings.h"

namespace kav {

// One entry of the pigment list: the effect's name, its code as the entry's tag, and the twelve
// parameter texts shown in the columns after the name.
struct PigmentListEntry {
  std::string Text;
  std::string Tag;
  std::array<std::string, kPigmentParams> SubItems;
  bool operator==(const PigmentListEntry&) const = default;
};

using PigmentListModel = std::vector<PigmentListEntry>;

// A list holds at most one entry per pigment slot.
constexpr size_t kMaxPigmentEntries = kPigmentSlots;

// The entry that shows a stored slot: the effect's name, its code and every parameter in decimal.
PigmentListEntry PigmentEntryOfSlot(const PigmentSlot& slot);

struct PartPanels {
  // Tag (breed key) of the selected breed list entry; nothing while no entry is selected.
  std::optional<std::string> BreedKey;
  bool Visible = false;
  // Position of the selected pose list entry (0 is the first); nothing while none is selected.
  std::optional<size_t> PoseEntry;
  std::string XOffsetText = "0";
  std::string YOffsetText = "0";
  PigmentListModel Pigments;
  bool operator==(const PartPanels&) const = default;
};

// Shows `record` in the panels. The breed entry whose tag is the record's breed key gets
// selected; when the list has no such entry the selection stays as it was. The pose entry is
// the record's Pose + 1 counting from 1; a pose beyond the list (or below it) selects no entry.
void RefreshPartSettings(const PartSettings& record, const std::vector<BreedListEntry>& breeds,
                         const std::vector<PoseListEntry>& poses, PartPanels& panels);

}  // namespace kav

/*
 * Carries settings between the panels and the table of part records. Set and Default go through
 * SetSettings, which picks parts from Nodes according to Mode and passes each to SetSetting; there
 * 1 copies the panels into the record and any other value resets it. Mask limits both directions
 * to the chosen fields. Nodes, Mode, Mask and Panels are shared state that must be up to date
 * before these calls. A reset also reloads the panels, so they end up showing the last part reset.
 */
#include "editor/apply_settings.h"

#include <algorithm>

#include "core/numbers.h"

namespace kav {

void ResetToDefaults(PartSettings& record, const ApplyMask& mask) {
  // The defaults are those of a freshly built record, so changing the initial values of
  // PartSettings changes what a reset gives.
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

void CopyPanelsToRecord(const PartPanels& panels, const std::vector<PoseListEntry>& poses, const ApplyMask& mask,
                        PartSettings& record) {
  // A breed key is the breed letter followed by the species-and-gender digit.
  if (mask.Breed && panels.BreedKey && panels.BreedKey->size() >= 2) {
    const std::string& key = *panels.BreedKey;
    const char digit = key.back();
    // Tested before either field is written, so a key without a final digit changes neither. The
    // key "a4" gives breed "a" and SpeciesGender 4.
    if (digit >= '0' && digit <= '9') {
      record.Breed = key.substr(0, 1);
      record.SpeciesGender = digit - '0';
    }
  }
  if (mask.Visible) record.Visible = panels.Visible;
  // A pose index past the end of the list leaves the record's pose as it was.
  if (mask.Position && panels.PoseEntry && *panels.PoseEntry < poses.size()) {
    record.Pose = LeadingInt32(poses[*panels.PoseEntry].Num);
  }
  if (mask.XOffset) record.XOffset = LeadingInt32(panels.XOffsetText);
  if (mask.YOffset) record.YOffset = LeadingInt32(panels.YOffsetText);
  if (mask.Pigment) {
    // Emptied first, so that going from three entries to one leaves nothing old in the second and
    // third slots.
    record.Pigments = PigmentList{};
    const size_t count = std::min(panels.Pigments.size(), kMaxPigmentEntries);
    std::vector<PigmentEntryTexts> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const PigmentListEntry& entry = panels.Pigments[i];
      PigmentSlot& slot = record.Pigments[i];
      slot.Effect = LeadingInt32(entry.Tag);
      for (int p = 0; p < kPigmentParams; ++p) slot.Param[p] = LeadingInt32(entry.SubItems[p]);
      texts.push_back(PigmentEntryTexts{entry.Tag, entry.SubItems});
    }
    // One signature covers the whole list and sits in the first slot. It is made from the panel's
    // texts, not the parsed numbers, and must follow the clearing above.
    record.Pigments[0].Signature = BuildSignature(texts);
  }
}

int CountMarkedNodes(const std::vector<TreeNodeMark>& nodes) {
  // A node both selected and checked counts once.
  return static_cast<int>(
      std::count_if(nodes.begin(), nodes.end(), [](const TreeNodeMark& node) { return node.Selected || node.Checked; }));
}

PartEditor::PartEditor(AppState& state, PartEditorHost& host, PlatformServices& services)
    : state_(state), host_(host), services_(services) {}

bool PartEditor::IsPart(int32_t element) const {
  return element >= 0 && element < static_cast<int32_t>(state_.PartSettingsTable.size());
}

void PartEditor::SetSetting(int32_t element, int what) {
  // Quietly ignoring other numbers lets callers pass a tree node without a part, or a mirror of
  // -1, unchecked.
  if (!IsPart(element)) return;
  PartSettings& record = state_.PartSettingsTable[element];
  if (what == 1) {
    CopyPanelsToRecord(Panels, state_.PoseList, Mask, record);
    return;
  }
  ResetToDefaults(record, Mask);
  RefreshPartSettings(record, state_.BreedList, state_.PoseList, Panels);
  host_.PanelsRefreshed();
}

void PartEditor::SetSubPart(int32_t i, int how, int what) { SetSubPartAt(i, how, what, 0); }

// Sets the part, its mirror if `how` is 1, then scans the catalogue for parts whose Parent is `i`
// and does the same for each. The depth limit ends the recursion should the Parent links ever form
// a loop.
void PartEditor::SetSubPartAt(int32_t i, int how, int what, int depth) {
  // The catalogue is a tree, so no part is deeper than the number of entries.
  if (!IsPart(i) || depth > kCatalogueSize) return;
  SetSetting(i, what);
  if (how == 1) SetSetting(state_.BodyParts[i].Symmetric, what);
  const int count = CataloguePartCount(state_.BodyParts);
  for (int j = 0; j < count; ++j) {
    if (state_.BodyParts[j].Parent == i) SetSubPartAt(j, how, what, depth + 1);
  }
}

void PartEditor::SetSettings(int what) {
  switch (Mode) {
    case ApplyMode::All:
      for (const TreeNodeMark& node : Nodes) SetSetting(node.Element, what);
      break;
    case ApplyMode::Selected:
      for (const TreeNodeMark& node : Nodes) {
        if (node.Selected || node.Checked) SetSetting(node.Element, what);
      }
      break;
    case ApplyMode::Subparts:
    case ApplyMode::SymSubparts: {
      const int how = Mode == ApplyMode::SymSubparts ? 1 : 0;
      for (const TreeNodeMark& node : Nodes) {
        if (node.Selected || node.Checked) SetSubPart(node.Element, how, what);
      }
      break;
    }
    case ApplyMode::Symmetric:
      // Only the first selected node counts; check marks are not considered.
      for (const TreeNodeMark& node : Nodes) {
        if (!node.Selected) continue;
        SetSetting(node.Element, what);
        // The part check comes before the catalogue is indexed; a node that is no part gets -1 and
        // so only the beep.
        const int32_t mirror = IsPart(node.Element) ? state_.BodyParts[node.Element].Symmetric : -1;
        if (mirror == -1) {
          services_.Beep();
        } else {
          SetSetting(mirror, what);
        }
        break;
      }
      break;
  }
}

void PartEditor::Set() {
  if (!state_.InitDone) return;
  // Asked before any record changes, so a refusal leaves everything as it was. The argument is
  // true for setting and false for resetting.
  if (BeforeApply && !BeforeApply(true)) return;
  SetSettings(1);
  // Comes after the records are stored, so the redraw can use them. Default asks for no redraw.
  if (host_.AutoRedrawChecked()) host_.Make();
}

void PartEditor::Default() {
  if (BeforeApply && !BeforeApply(false)) return;
  SetSettings(0);
}

void PartEditor::ResetAll() {
  // Goes over the table instead of Nodes, so marks and Mode do not matter, but Mask still does.
  // BeforeApply is not asked.
  for (int32_t element = 0; element < static_cast<int32_t>(state_.PartSettingsTable.size()); ++element) {
    SetSetting(element, 0);
  }
}

void PartEditor::NodeClick(int32_t element) {
  if (IsPart(element)) {
    RefreshPartSettings(state_.PartSettingsTable[element], state_.BreedList, state_.PoseList, Panels);
    host_.PanelsRefreshed();
  }
  // Runs for nodes without a part too, since the marks may have changed all the same.
  UpdateApplyModes();
}

void PartEditor::NodeCheck() { UpdateApplyModes(); }

void PartEditor::UpdateApplyModes() {
  // With two or more marks the three modes that work from a single part are switched off, and a
  // Mode among them falls back to Selected. Dropping to one mark enables them again but does not
  // bring the earlier Mode back.
  if (CountMarkedNodes(Nodes) < 2) {
    MultiPartModesEnabled = true;
    return;
  }
  MultiPartModesEnabled = false;
  if (Mode == ApplyMode::Subparts || Mode == ApplyMode::Symmetric || Mode == ApplyMode::SymSubparts) {
    Mode = ApplyMode::Selected;
  }
}

void PartEditor::UserChange() {
  if (host_.AutoSetChecked()) Set();
}

void PartEditor::OffsetBoxEntered(OffsetBox box, const std::string& text) {
  // Each box keeps its own entry text, which must be recorded before the box is left.
  offsetTextOnEntry_[static_cast<int>(box)] = text;
}

void PartEditor::OffsetBoxLeft(OffsetBox box, const std::string& text) {
  // Comparing with the entry text means that passing through a box without editing applies
  // nothing.
  if (text != offsetTextOnEntry_[static_cast<int>(box)]) UserChange();
}

}  // namespace kav

/*
 * Keeps the dialog's fields, enabled controls and swatches in step as effects, boxes and presets
 * change. The chosen row gives an effect code through EffectTable, and that code decides which
 * controls are on, while the swatches follow the box texts whatever the effect is. ChooseEffect
 * therefore leaves the swatches alone, and code that fills the boxes has to refresh them itself.
 * The presets are held by reference, so their vector must outlive the model.
 */
#include "editor/pigment_editor.h"

#include <algorithm>

#include "core/numbers.h"

namespace kav {

int32_t ChosenEffectCode(const PigmentDialogFields& fields) {
  if (fields.EffectRow < 0 || fields.EffectRow >= static_cast<int>(EffectTable.size())) return kEffectNone;
  return EffectTable[fields.EffectRow].Code;
}

int EffectRowOfCode(int32_t code) {
  for (size_t row = 0; row < EffectTable.size(); ++row) {
    if (EffectTable[row].Code == code) return static_cast<int>(row);
  }
  return -1;
}

// Starts with everything off and turns on what the effect uses, so a code without a case here,
// such as kEffectNone, disables all the controls.
PigmentDialogEnables EnablesForEffect(int32_t code) {
  PigmentDialogEnables enables;
  int boxes = 0;
  switch (code) {
    case kEffectRotation:
    case kEffectSwap:
      enables.Amount = true;
      return enables;
    case kEffectTint:
    case kEffectInvert: boxes = 3; break;
    case kEffectRange: boxes = 12; break;
    case kEffectMask:
    case kEffectMaskExclude: boxes = 6; break;
    case kEffectGenomeTint:
      enables.GenomeTint = true;
      return enables;
    default: return enables;
  }
  enables.Settings = true;
  // Boxes are enabled from the front: 3 covers the first column, 6 the first two and 12 all four.
  for (int k = 0; k < boxes; ++k) enables.Boxes[k] = true;
  return enables;
}

SwatchColour ColumnSwatch(const std::array<std::string, kPigmentParams>& boxes, int column,
                          const SwatchColour& previous) {
  if (column < 0 || column >= kSwatches) return previous;
  int32_t channels[3];
  for (int row = 0; row < 3; ++row) {
    // Column 2 reads boxes 6, 7 and 8; the texts "300", "40" and "12" give 255, 40 and 12. One
    // unusable number keeps the whole previous colour, so old and new channels never mix.
    const std::optional<int16_t> value = RoundToInt16(LeadingNumber(boxes[column * 3 + row]));
    if (!value) return previous;
    channels[row] = std::clamp<int32_t>(*value, 0, 255);
  }
  return SwatchColour{channels[0], channels[1], channels[2]};
}

PigmentEditorModel::PigmentEditorModel(std::vector<PigmentPreset>& presets, PlatformServices& services)
    : presets_(presets), services_(services) {}

void PigmentEditorModel::Load() { ChooseEffect(0); }

void PigmentEditorModel::Activate() { RefreshSwatches(); }

void PigmentEditorModel::ChooseEffect(int row) {
  // A row outside the table becomes -1, which ChosenEffectCode maps to kEffectNone.
  Fields.EffectRow = row >= 0 && row < static_cast<int>(EffectTable.size()) ? row : -1;
  Enables = EnablesForEffect(ChosenEffectCode(Fields));
}

void PigmentEditorModel::BoxChanged(int box) {
  if (box < 0 || box >= kPigmentParams) return;
  const int column = box / 3;
  Swatches[column] = ColumnSwatch(Fields.Boxes, column, Swatches[column]);
}

void PigmentEditorModel::RefreshSwatches() {
  for (int column = 0; column < kSwatches; ++column) {
    Swatches[column] = ColumnSwatch(Fields.Boxes, column, Swatches[column]);
  }
}

void PigmentEditorModel::ApplyPreset(size_t index) {
  if (index >= presets_.size()) return;
  // A preset holds its name at 0, the effect code at 1, the amount at 2 and the box texts from 3
  // on; AddPreset writes the same order.
  const PigmentPreset& preset = presets_[index];
  // A code that no line has leaves the effect as it was.
  const std::optional<int32_t> code = RoundToInt32(LeadingNumber(preset[1]));
  const int row = code ? EffectRowOfCode(*code) : -1;
  if (row >= 0) Fields.EffectRow = row;
  Fields.Amount = preset[2];
  for (int k = 0; k < kPigmentParams; ++k) Fields.Boxes[k] = preset[k + 3];
  // The row was assigned directly above, so this call brings the enables into line with it.
  ChooseEffect(Fields.EffectRow);
  RefreshSwatches();
}

void PigmentEditorModel::AddPreset(const std::optional<std::string>& name) {
  if (!name || name->empty()) {
    services_.Beep();
    return;
  }
  PigmentPreset preset;
  preset[0] = *name;
  preset[1] = std::to_string(ChosenEffectCode(Fields));
  preset[2] = Fields.Amount;
  for (int k = 0; k < kPigmentParams; ++k) preset[k + 3] = Fields.Boxes[k];
  presets_.push_back(std::move(preset));
}

void PigmentEditorModel::DeletePreset() {
  if (presets_.empty() || !PresetSelection || *PresetSelection >= presets_.size()) {
    services_.Beep();
    return;
  }
  const size_t at = *PresetSelection;
  presets_.erase(presets_.begin() + static_cast<std::ptrdiff_t>(at));
  if (presets_.empty()) {
    PresetSelection.reset();
  } else {
    // Of three presets, deleting index 2 selects min(2, 1) = 1, while deleting index 0 keeps 0
    // selected.
    PresetSelection = std::min(at, presets_.size() - 1);
  }
}

}  // namespace kav

// The pigment editor dialog as plain values and rules: the chosen effect, the amount box and the
// twelve value boxes, which of them the chosen effect uses, the four colour swatches under the
// box columns, and the named presets. The dialog window shows this model and reports the user's
// edits back to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/part_settings.h"
#include "core/services.h"

namespace kav {

constexpr int kSwatches = 4;  // one per column of three boxes (red, green, blue)
constexpr int kGenomeTintBoxes = 5;  // "Genome tint": red, green, blue, rotation, swap

// What the dialog's fields hold.
struct PigmentDialogFields {
  // Position of the chosen line in the effect list (EffectTable order); -1 while none is chosen.
  int EffectRow = -1;
  std::string Amount = "128";
  std::array<std::string, kPigmentParams> Boxes = {"128", "128", "128", "0", "0", "0",
                                                   "0",   "0",   "0",   "0", "0", "0"};
  // How the dialog was closed: "OK", "CANCEL", or empty while it is open.
  std::string Tag;
  bool operator==(const PigmentDialogFields&) const = default;
};

// The effect code of the chosen line; 0 while none is chosen.
int32_t ChosenEffectCode(const PigmentDialogFields& fields);
// The first line of the effect list with `code`; -1 when there is none.
int EffectRowOfCode(int32_t code);

// Which controls the chosen effect uses: the value boxes (each with its up-down), the
// "Settings" frame with its captions, the "Rotate/Swap" frame with its label, box and up-down,
// and the "Genome tint" frame, whose five labelled boxes (red, green, blue, rotation, swap) show
// and edit value boxes 0 to 4.
struct PigmentDialogEnables {
  std::array<bool, kPigmentParams> Boxes{};
  bool Settings = false;
  bool Amount = false;
  bool GenomeTint = false;
  bool operator==(const PigmentDialogEnables&) const = default;
};
PigmentDialogEnables EnablesForEffect(int32_t code);

struct SwatchColour {
  int32_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const SwatchColour&) const = default;
};

// The colour of a column's swatch from its three boxes: each box's leading number rounded half to
// even, shown clamped to 0..255. A number that does not fit in 16 bits makes no colour: the
// swatch keeps `previous`.
SwatchColour ColumnSwatch(const std::array<std::string, kPigmentParams>& boxes, int column,
                          const SwatchColour& previous);

// The dialog: its fields, enables and swatches, and the preset list it shares with the program
// (loaded from and saved to the presets file).
class PigmentEditorModel {
 public:
  PigmentEditorModel(std::vector<PigmentPreset>& presets, PlatformServices& services);

  PigmentDialogFields Fields;
  PigmentDialogEnables Enables;
  std::array<SwatchColour, kSwatches> Swatches{};  // black at first
  // The selected preset, if any.
  std::optional<size_t> PresetSelection;
  std::vector<PigmentPreset>& Presets() { return presets_; }

  // When the dialog is loaded: the first effect ("Tint") chosen.
  void Load();
  // Each time it is shown: the four swatches from the boxes, columns 1 to 4.
  void Activate();
  // A line of the effect list chosen, by the user or the program.
  void ChooseEffect(int row);
  // The text of value box k changed: its column's swatch follows.
  void BoxChanged(int box);
  void RefreshSwatches();

  // A click on a preset: its effect (when the list has that code), its amount and its twelve
  // texts into the fields.
  void ApplyPreset(size_t index);
  // "Add" with the name the prompt gave (nothing when it was cancelled). An empty name beeps.
  void AddPreset(const std::optional<std::string>& name);
  // "Delete": the selected preset goes; the one now at its place is selected, or the new last
  // one when the last went. Beeps when the list is empty or no preset is selected.
  void DeletePreset();

 private:
  std::vector<PigmentPreset>& presets_;
  PlatformServices& services_;
};

}  // namespace kav

// The pigment presets file "pigments.txt": the pigment editor's named presets, fifteen quoted
// texts per record (name, effect code, amount, the twelve values), read at every load and
// written when the pigment editor is unloaded. The file is optional.
#pragma once

#include "core/context.h"

namespace kav {

inline constexpr const char* kPigmentPresetsFileName = "pigments.txt";

// Empties the preset list and reads every record of "pigments.txt" into it. A preset is added
// as soon as its name is read, so a record cut short leaves a partly filled last preset. On any
// failure (also a missing file) logs "LoadPigmentPresets: Error N:description" at level 1 and
// returns false; nothing else happens.
bool LoadPigmentPresets(Context& context);

// Writes every preset of the list, in order (an empty list writes an empty file). A failed
// write logs "SavePigmentPresets: Error N:description" at level 1, keeps the old file and
// returns false.
bool SavePigmentPresets(Context& context);

}  // namespace kav

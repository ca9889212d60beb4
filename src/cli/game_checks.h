// What the console program's commands check of the game folder they are given before they draw:
// that it is a folder with the subfolders they read, and that the breeds the parts ask for are
// installed there.
#pragma once

#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/part_settings.h"

namespace kav::cli {

// Sets the game folder (without a trailing separator) and its two subfolders in `state`, then
// checks that the folder exists and holds "Images" (and "Body Data" when `needsBodyData`), found
// without regard to case, and that each of them can be read. The problem, in one line without the
// command's name, when it does not.
std::optional<std::string> GameFolderProblem(const std::string& game, bool needsBodyData, AppState& state);

// Fills state.BreedList with the breeds installed in the game folder of `state`, as the breed
// search finds them (without keeping the list in a file), and names the first part whose breed
// is not among them; with `visibleOnly`, hidden parts are not looked at. A part whose breed is the
// one `genomeChoice` (a genome's look) gives it is not looked at either: the game finds such a
// breed's files by its own fallback.
std::optional<std::string> MissingBreed(const std::string& game, const PartSettingsTableType& parts, AppState& state,
                                        bool visibleOnly = false,
                                        const PartSettingsTableType* genomeChoice = nullptr);

}  // namespace kav::cli

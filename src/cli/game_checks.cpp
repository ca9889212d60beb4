#include "cli/game_checks.h"

#include <filesystem>
#include <system_error>

#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "gamedata/breeds.h"
#include "gamedata/game_folder.h"

namespace kav::cli {

namespace {

constexpr int kSpeciesInUse = 8;  // digits 0..7

bool IsFolder(const std::string& path) {
  const std::optional<std::filesystem::path> found = ResolvePath(path);
  std::error_code error;
  return found && std::filesystem::is_directory(*found, error);
}

}  // namespace

std::optional<std::string> GameFolderProblem(const std::string& game, bool needsBodyData, AppState& state) {
  state.ImagesSubdir = ImagesSubdirText();
  state.BodyDataSubdir = BodyDataSubdirText();
  state.C3Dir = game;
  RemoveTrailingSeparator(state.C3Dir);
  if (!IsFolder(state.C3Dir)) return "game folder not found: " + game;
  for (const std::string* subdir : {&state.ImagesSubdir, &state.BodyDataSubdir}) {
    if (subdir == &state.BodyDataSubdir && !needsBodyData) continue;
    if (!IsFolder(state.C3Dir + *subdir)) {
      return "not a game folder: " + game + " has no \"" + subdir->substr(1) + "\" folder";
    }
  }
  return std::nullopt;
}

std::optional<std::string> MissingBreed(const std::string& game, const PartSettingsTableType& parts,
                                        AppState& state) {
  const std::string images = state.C3Dir + state.ImagesSubdir;
  for (int letter = 0; letter < kBreedLetters; ++letter) {
    for (int digit = 0; digit < kSpeciesInUse; ++digit) {
      if (BreedExists(images, 0, letter, digit)) state.BreedList.push_back(MakeBreedEntry(state, letter, digit));
    }
  }
  const int partCount = CataloguePartCount(state.BodyParts);
  for (int part = 0; part < partCount; ++part) {
    const PartSettings& settings = parts[part];
    const std::string key = settings.Breed + std::to_string(settings.SpeciesGender);
    bool installed = false;
    for (const BreedListEntry& entry : state.BreedList) installed = installed || entry.Tag == key;
    if (installed) continue;
    std::string list;
    for (const BreedListEntry& entry : state.BreedList) list += " " + entry.Tag;
    return "breed " + key + " of the " + state.BodyParts[part].Name + " is not installed in " + game +
           (list.empty() ? std::string(" (no breed is)") : " (installed:" + list + ")");
  }
  return std::nullopt;
}

}  // namespace kav::cli

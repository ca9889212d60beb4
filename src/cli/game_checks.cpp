/*
 * Checks, before a command draws, that the game folder can be used and that the breeds asked for
 * are installed; each check gives a message for the user, or nothing when all is well. The two
 * share the AppState: the folder check stores the game folder and chooses its subfolders there,
 * and the breed check builds its path from them, so the folder check must run first.
 */
#include "cli/game_checks.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/file_lookup.h"
#include "core/platform_files.h"
#include "core/platform_paths.h"
#include "gamedata/breeds.h"
#include "gamedata/game_folder.h"
#include "gamedata/game_subfolders.h"
#include "core/path_text.h"

namespace kav::cli {

namespace {

constexpr int kSpeciesInUse = 8;  // digits 0..7

// The folder `path` found without regard to case, or nothing when there is no such folder.
std::optional<std::filesystem::path> FoundFolder(const std::string& path) {
  // A path that exists but is a file also gives nothing; GameFolderProblem tells the two cases
  // apart by resolving the path again.
  const std::optional<std::filesystem::path> found = ResolvePath(PathFromUtf8(path));
  std::error_code error;
  if (!found || !std::filesystem::is_directory(*found, error)) return std::nullopt;
  return found;
}

// Why a folder that is there cannot be listed ("Permission denied"); nothing when it can.
std::optional<std::string> UnreadableFolder(const std::filesystem::path& folder) {
  // The entries are thrown away; listing the folder is itself the test.
  std::vector<platform::FolderEntry> entries;
  std::error_code error;
  if (platform::ListFolder(folder, entries, error)) return std::nullopt;
  return error.message();
}

}  // namespace

// Changes `state` even when it reports a problem. The first problem found is the one given.
std::optional<std::string> GameFolderProblem(const std::string& game, bool needsBodyData, AppState& state) {
  state.C3Dir = game;
  RemoveTrailingSeparator(state.C3Dir);
  ChooseGameSubfolders(state);
  const std::optional<std::filesystem::path> gameFolder = FoundFolder(state.C3Dir);
  if (!gameFolder) {
    return ResolvePath(PathFromUtf8(state.C3Dir)) ? "the game folder " + game + " is not a folder"
                                                  : "game folder not found: " + game;
  }
  // A folder that cannot be read would look as if it held nothing: its subfolders missing, no
  // breed installed.
  if (std::optional<std::string> why = UnreadableFolder(*gameFolder)) return "cannot read the game folder " + game + ": " + *why;
  for (const std::string* subdir : {&state.ImagesSubdir, &state.BodyDataSubdir}) {
    // The loop runs over pointers so that the body data folder can be told by its address,
    // whatever its name is.
    if (subdir == &state.BodyDataSubdir && !needsBodyData) continue;
    const std::optional<std::filesystem::path> folder = FoundFolder(state.C3Dir + *subdir);
    // The subfolder's name brings its own leading separator, which is why it is joined directly
    // here and loses its first character in the message.
    if (!folder) return "not a game folder: " + game + " has no \"" + subdir->substr(1) + "\" folder";
    if (std::optional<std::string> why = UnreadableFolder(*folder)) {
      return "cannot read the folder " + Utf8FromPath(*folder) + ": " + *why;
    }
  }
  return std::nullopt;
}

// Appends the installed breeds to `state.BreedList`, which is not cleared first, then gives the
// first part whose breed is not among them.
std::optional<std::string> MissingBreed(const std::string& game, const PartSettingsTableType& parts, AppState& state,
                                        bool visibleOnly, const PartSettingsTableType* genomeChoice) {
  const std::string images = state.C3Dir + state.ImagesSubdir;
  for (int letter = 0; letter < kBreedLetters; ++letter) {
    for (int digit = 0; digit < kSpeciesInUse; ++digit) {
      if (BreedExists(images, 0, letter, digit)) state.BreedList.push_back(MakeBreedEntry(state, letter, digit));
    }
  }
  const int partCount = CataloguePartCount(state.BodyParts);
  for (int part = 0; part < partCount; ++part) {
    const PartSettings& settings = parts[part];
    if (visibleOnly && !settings.Visible) continue;
    // A part that still has exactly the breed and number the genome chose is not checked; one that
    // differs in either is.
    if (genomeChoice && (*genomeChoice)[part].Breed == settings.Breed &&
        (*genomeChoice)[part].SpeciesGender == settings.SpeciesGender) {
      continue;
    }
    // Breed "a" with SpeciesGender 4 gives "a4", the form the tags of the breed list are compared
    // in.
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

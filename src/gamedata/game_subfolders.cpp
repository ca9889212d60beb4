/*
 * Picks, among the spellings of a subfolder name on disk, the one whose files the program will
 * read. GameSubfolderText collects the matching entries, sorts them and takes the first directory
 * in which HoldsFileEndingIn finds a file; ChooseGameSubfolders stores the results for sprites and
 * attachments in the application state.
 */
#include "gamedata/game_subfolders.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_lookup.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "core/platform_paths.h"

namespace kav {

namespace {

// Whether `folder` holds a regular file (or a link to one) whose name ends in `extension`.
bool HoldsFileEndingIn(const std::filesystem::path& folder, std::string_view extension) {
  std::vector<platform::FolderEntry> entries;
  std::error_code error;
  // A folder that cannot be listed counts as holding nothing, yet it can still be chosen as the
  // first folder.
  if (!platform::ListFolder(folder, entries, error)) return false;
  for (const platform::FolderEntry& entry : entries) {
    if (!WildcardMatch("*" + std::string(extension), entry.name)) continue;
    if (entry.type == platform::EntryType::Regular) return true;
    if (entry.type == platform::EntryType::Link) {
      // The listing reports the link itself, so its target has to be looked at separately.
      const std::optional<platform::PathFacts> facts = platform::LookAt(folder / PathFromUtf8(entry.name));
      if (facts && facts->type == platform::EntryType::Regular) return true;
    }
  }
  return false;
}

}  // namespace

std::string GameSubfolderText(const std::string& c3Dir, const std::string& subdirText, std::string_view extension) {
  // `subdirText` must hold at least its separator; substr(1) throws on empty text.
  const std::string name = subdirText.substr(1);
  const std::optional<std::filesystem::path> game = ResolvePath(PathFromUtf8(c3Dir.empty() ? "." : c3Dir));
  std::vector<platform::FolderEntry> entries;
  std::error_code error;
  // An unreadable game folder gives the text back unchanged, with no error reported.
  if (!game || !platform::ListFolder(*game, entries, error)) return subdirText;
  std::vector<std::string> spellings;
  for (const platform::FolderEntry& entry : entries) {
    if (WildcardMatch(name, entry.name)) spellings.push_back(entry.name);  // names of no wildcard
  }
  // The exact spelling first, then the others in name order, as every lookup takes them.
  std::sort(spellings.begin(), spellings.end(), [&](const std::string& a, const std::string& b) {
    if ((a == name) != (b == name)) return a == name;
    return a < b;
  });
  std::optional<std::string> firstFolder;
  for (const std::string& spelling : spellings) {
    const std::filesystem::path folder = *game / PathFromUtf8(spelling);
    const std::optional<platform::PathFacts> facts = platform::LookAt(folder);
    // A plain file that happens to bear the name is passed over.
    if (!facts || facts->type != platform::EntryType::Directory) continue;
    if (HoldsFileEndingIn(folder, extension)) return subdirText.substr(0, 1) + spelling;
    // With an empty "body data" beside a filled "Body Data", the first is remembered here and the
    // second is returned on the next round.
    if (!firstFolder) firstFolder = spelling;
  }
  return firstFolder ? subdirText.substr(0, 1) + *firstFolder : subdirText;
}

void ChooseGameSubfolders(AppState& state) {
  // C3Dir must be set first, and this must run again after it changes, because the spellings found
  // are stored.
  state.ImagesSubdir = GameSubfolderText(state.C3Dir, ImagesSubdirText(), ".c16");
  state.BodyDataSubdir = GameSubfolderText(state.C3Dir, BodyDataSubdirText(), ".att");
}

}  // namespace kav

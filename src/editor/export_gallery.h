// The gallery of a player's exported creatures: every *.creature file (the extension in any case)
// in the game folder's "My Creatures" folder (found without regard to case) and in the folders the
// user added, each read only as far as the list shows it (the tags and the first photo), in name
// order per folder. A file that is no export stays in the list with the reason, so that the
// player sees why it shows nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/exported_creature.h"

namespace kav {

inline constexpr const char* kMyCreaturesFolder = "My Creatures";

struct GalleryEntry {
  std::filesystem::path File;
  std::string Name;       // the creature's name ("(no name)"), or the file name when it did not read
  std::string Sex;        // "female"
  std::string LifeStage;  // "adult"
  std::string Genus;      // "norn"
  std::optional<S16Photo> Thumbnail;  // the first photo, when it reads
  std::string Error;      // why the file is no export; empty when it read
};

// The folders the gallery lists: the game folder's "My Creatures" (when it exists) first, then
// `added` in order, each once.
std::vector<std::filesystem::path> GalleryFolders(const std::filesystem::path& gameFolder,
                                                  const std::vector<std::filesystem::path>& added);

// The export files of `folders` (*.creature, the extension in any case), in folder order and by
// name within a folder: what a listing reads, one file after the other.
std::vector<std::filesystem::path> GalleryFiles(const std::vector<std::filesystem::path>& folders);

// The exports of `folders`, in folder order and by name within a folder.
std::vector<GalleryEntry> ListExports(const std::vector<std::filesystem::path>& folders);

// One file's entry.
GalleryEntry GalleryEntryOf(const std::filesystem::path& file);

}  // namespace kav

// The game's folders as the game reads them: for each kind of file (sprite files, attachment
// files, genomes, exported creatures) a list of folders in the order the game looks into them.
// A game folder without a machine.cfg is one set of folders, its subfolders of the default names.
// With one, the main set is what machine.cfg's own keys name, then its auxiliary sets (a docked
// Docking Station names Creatures 3's folders so); then the sets added by hand, each a folder with
// the default subfolder names. machine.cfg may write its paths relative to its own folder,
// absolute, or in Windows form ("C:\\Program Files\\…"), which on Linux is taken inside the Wine
// prefix the game folder lies in. A file of a name is taken from the first folder that has it,
// letter case ignored. The program writes into the main set only.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/machine_cfg.h"

namespace kav {

class GameFolders {
 public:
  // Reads `gameFolder`'s machine.cfg, when it has one, and the sets `added` by hand.
  static GameFolders Read(const std::filesystem::path& gameFolder, const std::vector<std::filesystem::path>& added = {});

  // Whether the game folder's machine.cfg named the folders.
  bool FromMachineCfg() const { return fromCfg_; }
  // The folders of the kind that are there, in the order the game looks into them.
  const std::vector<std::filesystem::path>& Folders(GameFileKind kind) const { return folders_[Index(kind)]; }
  // The main set's folder of the kind, where the program writes (whether or not it is there).
  const std::filesystem::path& MainFolder(GameFileKind kind) const { return main_[Index(kind)]; }
  // What could not be read or was not found, one line each, for the log.
  const std::vector<std::string>& Notes() const { return notes_; }

  // The file the game takes for `name`: the first folder's that has it (letter case ignored), or
  // nothing.
  std::optional<std::filesystem::path> Find(GameFileKind kind, std::string_view name) const;
  // The files of the kind whose names match `pattern` (wildcards ? and *), each name once: the
  // one the game takes, in name order.
  std::vector<std::filesystem::path> List(GameFileKind kind, std::string_view pattern) const;

 private:
  static size_t Index(GameFileKind kind) { return static_cast<size_t>(kind); }

  bool fromCfg_ = false;
  std::array<std::vector<std::filesystem::path>, kGameFileKinds> folders_;
  std::array<std::filesystem::path, kGameFileKinds> main_;
  std::vector<std::string> notes_;
};

// A folder as machine.cfg in `cfgFolder` writes it, on this system's disk (letter case ignored),
// or nothing when it is not there. A path not there as written is tried without the spaces that
// end its names (installers have left "Creatures " so).
std::optional<std::filesystem::path> CfgFolderOnDisk(std::string_view written, const std::filesystem::path& cfgFolder);

// For the dialog that asks for the game folder, when the game-folder test failed: where the
// machine.cfg of `folder` keeps the attachment files the test writes into, and what is wrong with
// that folder; nothing for a folder without machine.cfg.
std::optional<std::string> MachineCfgTestNote(const std::filesystem::path& folder);

// The Wine prefix `folder` lies in (the folder holding `dosdevices`, or the one above `drive_c`),
// or nothing.
std::optional<std::filesystem::path> WinePrefixOf(const std::filesystem::path& folder);

}  // namespace kav

// The game's machine.cfg, which names the folders the game reads each kind of file from: one
// `key value` per line, each a bare word or a "double-quoted string" in which a backslash takes
// the next character as it stands, lines ended by LF or CR LF. The reader is lenient where the
// game's files are: a line it cannot read is skipped and named, a key given twice keeps its last
// value (said), a last line without its line break is read. Text is read as the game's text
// (Windows-1252 unless it already is UTF-8).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr const char* kMachineCfgName = "machine.cfg";
// A machine.cfg is a few kilobytes; anything larger is no such file.
inline constexpr uint64_t kMachineCfgLimit = uint64_t{1} << 20;

struct MachineCfg {
  struct Entry {
    std::string Key;  // as written
    std::string Value;
    size_t Line = 0;  // from 1
  };
  // By key with its letters lower-cased (the game's keys are matched without regard to case).
  std::map<std::string, Entry> Entries;
  // One line each: what was skipped or overruled, with its line number.
  std::vector<std::string> Problems;

  // The value of `key` (any letter case), or nothing.
  std::optional<std::string> Value(std::string_view key) const;
};

MachineCfg ReadMachineCfg(std::string_view bytes);

// The kinds of file whose folders the program reads.
enum class GameFileKind { Images, BodyData, Genetics, ExportedCreatures };
inline constexpr size_t kGameFileKinds = 4;
inline constexpr std::array<GameFileKind, kGameFileKinds> kAllGameFileKinds = {
    GameFileKind::Images, GameFileKind::BodyData, GameFileKind::Genetics, GameFileKind::ExportedCreatures};

// The kind's word in machine.cfg's keys ("Body Data" in "Body Data Directory").
std::string_view CfgKindWord(GameFileKind kind);
// The kind's folder under a game's main folder when machine.cfg names none ("My Creatures").
std::string_view DefaultKindFolder(GameFileKind kind);

// The folders of each kind as machine.cfg writes them (relative to machine.cfg's folder, absolute,
// or in Windows form): the main set's first — its "<Kind> Directory", else the default name under
// its "Main Directory" (machine.cfg's own folder when none) —, then every
// "Auxiliary N <Kind> Directory" in the order of N (counted per kind; gaps allowed; an auxiliary set
// with an "Auxiliary N Main Directory" and no folder of the kind has the default name under it).
struct CfgFolderLists {
  std::array<std::vector<std::string>, kGameFileKinds> Folders;
  // "Main Auxiliary": the auxiliary set that plays the player's own, writable part.
  std::optional<int64_t> MainAuxiliary;
  const std::vector<std::string>& Of(GameFileKind kind) const { return Folders[static_cast<size_t>(kind)]; }
};

CfgFolderLists FolderListsOf(const MachineCfg& cfg);

}  // namespace kav

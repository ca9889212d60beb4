/*
 * Turns a game folder into a list of folders for each kind of file and answers file lookups
 * against those lists. Read takes the folders from machine.cfg when that file can be read and from
 * the default subfolders otherwise, then appends the sets added by hand; one lambda does the
 * adding and drops repeats, so list order is search order. A written path is handled in two
 * stages: CfgFolderMapped turns its text into a path, then CfgFolderOnDisk tries that path on the
 * disk. Folders that are missing become notes and do not stop the read.
 */
#include "gamedata/game_folders.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "core/file_lookup.h"
#include "core/file_read.h"
#include "core/path_text.h"
#include "datafiles/game_text.h"
#include "gamedata/game_subfolders.h"

namespace kav {

namespace {

// The kind's subfolder text under a game folder of the default names, and the ending of its files
// (the spelling holding such files is taken, as for the chosen game folder).
std::string KindSubdirText(GameFileKind kind) {
  // The leading slash is needed: GameSubfolderText cuts off the first character to get the name
  // and puts it back on its result.
  std::string text = "/" + std::string(DefaultKindFolder(kind));
  for (char& c : text) c = LowerLetter(c);
  return text;
}

// The empty text after the switch would turn into the pattern "*" in the folder check, so any
// regular file would then count as a match.
std::string_view KindFileEnding(GameFileKind kind) {
  switch (kind) {
    case GameFileKind::Images:
      return ".c16";
    case GameFileKind::BodyData:
      return ".att";
    case GameFileKind::Genetics:
      return ".gen";
    case GameFileKind::ExportedCreatures:
      return ".creature";
  }
  return "";
}

std::filesystem::path DefaultKindFolderIn(const std::filesystem::path& set, GameFileKind kind) {
  const std::string text = GameSubfolderText(Utf8FromPath(set), KindSubdirText(kind), KindFileEnding(kind));
  // The separator is dropped because a right-hand side starting with one has a root, and the /
  // operator would then discard the folders of `set`.
  return set / PathFromUtf8(text.substr(1));
}

// The error_code form does not throw: a path that cannot be examined counts as no folder.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// The names of a path written with either separator, without empty ones.
std::vector<std::string> PathNames(std::string_view written) {
  std::vector<std::string> names;
  std::string name;
  for (char c : written) {
    if (c == '/' || c == '\\') {
      if (!name.empty()) names.push_back(std::move(name));
      // After the move the string's content is unspecified, so it is emptied before the next name
      // is gathered.
      name.clear();
    } else {
      name += c;
    }
  }
  // The last name has no separator behind it and is added here; "a//b" gives "a" and "b".
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// Looks at the first two characters, so "C:" alone passes. Text such as "C:Games" passes too, and
// CfgFolderMapped then reads it from the root of the drive.
bool IsDrivePath(std::string_view written) {
  return written.size() >= 2 && written[1] == ':' &&
         ((written[0] >= 'A' && written[0] <= 'Z') || (written[0] >= 'a' && written[0] <= 'z'));
}

// The path machine.cfg wrote, on this system, without looking at the disk (but for the Wine prefix).
std::optional<std::filesystem::path> CfgFolderMapped(std::string_view written, const std::filesystem::path& cfgFolder) {
  std::filesystem::path base;
  std::vector<std::string> names;
  if (IsDrivePath(written)) {
    names = PathNames(written.substr(2));
#ifdef _WIN32
    // The backslash makes this the root of the drive; "C:" without it means the current folder on
    // that drive.
    base = PathFromUtf8(std::string(written.substr(0, 2)) + "\\");
#else
    const std::optional<std::filesystem::path> prefix = WinePrefixOf(cfgFolder);
    // A drive letter has no meaning outside a Wine prefix, so there is no path to give; Read has
    // its own fallback for this case.
    if (!prefix) return std::nullopt;
    const char drive = LowerLetter(written[0]);
    base = *prefix / "dosdevices" / (std::string(1, drive) + ":");
    // The fallback is for drive C alone. Another drive without a link keeps its dosdevices path,
    // which the check in CfgFolderOnDisk then turns down.
    if (!IsFolder(base) && drive == 'c') base = *prefix / "drive_c";
    // The drive's link is followed, so that folders are named where they are ("drive_c").
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(base, error);
    if (!error) base = real;
#endif
  } else if (!written.empty() && (written.front() == '/' || written.front() == '\\')) {
    base = std::filesystem::path(written.substr(0, 1) == "/" ? "/" : "\\").make_preferred();
    names = PathNames(written);
  } else {
    // Empty text ends up here as well and gives the folder of machine.cfg itself.
    base = cfgFolder;
    names = PathNames(written);
  }
  std::filesystem::path path = base;
  for (const std::string& name : names) {
    if (name != ".") path /= PathFromUtf8(name);
  }
  // A ".." is folded as text, without following links: "../B/Images" written in /games/A becomes
  // /games/B/Images.
  return path.lexically_normal();
}

// Trims every component, not just the last: "Games /Images " becomes "Games/Images". One character
// is kept in each name, so a name made up of spaces does not vanish from the path.
std::string WithoutTrailingSpaces(const std::filesystem::path& path) {
  std::filesystem::path trimmed;
  for (const std::filesystem::path& part : path) {
    std::string name = Utf8FromPath(part);
    while (name.size() > 1 && name.back() == ' ') name.pop_back();
    trimmed /= PathFromUtf8(name);
  }
  return Utf8FromPath(trimmed);
}

}  // namespace

// Climbs from the absolute form of `folder`, testing each level. From /p/drive_c/Games it passes
// Games, then stops at drive_c and returns /p. The path need not exist.
std::optional<std::filesystem::path> WinePrefixOf(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path at = std::filesystem::absolute(folder, error);
  if (error) return std::nullopt;
  while (true) {
    if (IsFolder(at / "dosdevices")) return at;
    if (SameLetters(Utf8FromPath(at.filename()), "drive_c")) return at.parent_path();
    // The root is its own parent, so without this stop the loop would not end.
    if (!at.has_relative_path()) return std::nullopt;
    at = at.parent_path();
  }
}

std::optional<std::string> MachineCfgTestNote(const std::filesystem::path& folder) {
  if (!FileExists(folder / kMachineCfgName, FileKind::AnyIncludingHidden)) return std::nullopt;
  const GameFolders folders = GameFolders::Read(folder);
  const std::filesystem::path bodyData = folders.MainFolder(GameFileKind::BodyData);
  const std::string where = "This folder's machine.cfg keeps the game's attachment files in " + Utf8FromPath(bodyData);
  if (!IsFolder(bodyData)) return where + ", which is not there.";
  // Permissions are not examined here; this wording relies on the caller having already failed to
  // make a file in the folder.
  return where + ", where no file can be made (it is read-only, or not yours).";
}

std::optional<std::filesystem::path> CfgFolderOnDisk(std::string_view written, const std::filesystem::path& cfgFolder) {
  const std::optional<std::filesystem::path> mapped = CfgFolderMapped(written, cfgFolder);
  if (!mapped) return std::nullopt;
  // The path as mapped goes first, so a folder whose name really ends in a space is preferred to
  // one without it.
  for (const std::filesystem::path& tried : {*mapped, PathFromUtf8(WithoutTrailingSpaces(*mapped))}) {
    const std::optional<std::filesystem::path> found = ResolvePath(tried);
    if (found && IsFolder(*found)) return found;
  }
  return std::nullopt;
}

GameFolders GameFolders::Read(const std::filesystem::path& gameFolder, const std::vector<std::filesystem::path>& added) {
  GameFolders folders;
  auto add = [&folders](GameFileKind kind, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path>& list = folders.folders_[Index(kind)];
    for (const std::filesystem::path& listed : list) {
      std::error_code error;
      // The comparison as text is tried first; equivalent() then catches links and other spellings
      // of one folder. If it fails it returns false and the folder is added. The earlier entry
      // keeps its place in the search order.
      if (listed == folder || std::filesystem::equivalent(listed, folder, error)) return;
    }
    list.push_back(folder);
  };

  std::optional<MachineCfg> cfg;
  const std::optional<std::filesystem::path> cfgFile = ResolvePath(gameFolder / kMachineCfgName);
  if (cfgFile && FileExists(*cfgFile, FileKind::AnyIncludingHidden)) {
    std::error_code error;
    const std::optional<std::string> bytes = ReadWholeFile(*cfgFile, kMachineCfgLimit, error);
    if (bytes) {
      cfg = ReadMachineCfg(*bytes);
    } else {
      // `cfg` stays empty here, so the branch for a folder without machine.cfg runs below and
      // FromMachineCfg() stays false.
      folders.notes_.push_back(Utf8FromPath(*cfgFile) + " cannot be read (" + error.message() +
                               "); the game folder's own subfolders are read");
    }
  }
  if (cfg) {
    folders.fromCfg_ = true;
    for (const std::string& problem : cfg->Problems) folders.notes_.push_back(Utf8FromPath(*cfgFile) + ", " + problem);
    const CfgFolderLists lists = FolderListsOf(*cfg);
    const std::filesystem::path cfgFolder = cfgFile->parent_path();
    for (GameFileKind kind : kAllGameFileKinds) {
      const std::vector<std::string>& written = lists.Of(kind);
      for (size_t i = 0; i < written.size(); ++i) {
        const std::optional<std::filesystem::path> onDisk = CfgFolderOnDisk(written[i], cfgFolder);
        // The first entry is the main set even when its folder is missing. The spelling on disk is
        // preferred, then the mapped path, then the raw text under the folder of machine.cfg,
        // which serves a drive path outside any Wine prefix. A kind with no entries keeps an empty
        // main folder.
        if (i == 0) {
          const std::optional<std::filesystem::path> mapped = CfgFolderMapped(written[i], cfgFolder);
          folders.main_[Index(kind)] = onDisk ? *onDisk : mapped.value_or(cfgFolder / PathFromUtf8(written[i]));
        }
        if (onDisk) {
          add(kind, *onDisk);
        } else {
          folders.notes_.push_back(Utf8FromPath(*cfgFile) + " names the " + std::string(CfgKindWord(kind)) +
                                   " folder \"" + OneLineText(written[i]) + "\", which is not there; it is passed over");
        }
      }
    }
  } else {
    for (GameFileKind kind : kAllGameFileKinds) {
      // The main folder is set even when it does not exist, but it joins the search list only if
      // it is there.
      folders.main_[Index(kind)] = DefaultKindFolderIn(gameFolder, kind);
      if (IsFolder(folders.main_[Index(kind)])) add(kind, folders.main_[Index(kind)]);
    }
  }
  // Added sets come last, so their files are used only for names no earlier folder has, and the
  // main folders are left as they are.
  for (const std::filesystem::path& set : added) {
    if (!IsFolder(set)) {
      folders.notes_.push_back("the added game folder " + Utf8FromPath(set) + " is not there; it is passed over");
      continue;
    }
    for (GameFileKind kind : kAllGameFileKinds) {
      const std::filesystem::path folder = DefaultKindFolderIn(set, kind);
      if (IsFolder(folder)) add(kind, folder);
    }
  }
  return folders;
}

std::optional<std::filesystem::path> GameFolders::Find(GameFileKind kind, std::string_view name) const {
  for (const std::filesystem::path& folder : Folders(kind)) {
    const std::optional<std::filesystem::path> found = ResolvePath(folder / PathFromUtf8(name));
    // An entry of that name that is not an ordinary file does not end the search; the next folder
    // is tried.
    if (found && FileExists(*found, FileKind::Ordinary)) return found;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> GameFolders::List(GameFileKind kind, std::string_view pattern) const {
  std::vector<std::filesystem::path> files;
  std::set<std::string> seen;
  for (const std::filesystem::path& folder : Folders(kind)) {
    std::error_code error;
    for (const std::filesystem::path& file : ListMatching(folder, pattern, false, error)) {
      std::string key = Utf8FromPath(file.filename());
      for (char& c : key) c = LowerLetter(c);
      // Names are dropped as repeats before sorting, while the files still come in folder order.
      // With "Abcd.c16" in the first folder and "abcd.c16" in the second, the first is kept.
      if (seen.insert(key).second) files.push_back(file);
    }
  }
  // Compares file names without their folders and with letter case, so files of different folders
  // are mixed and "B" comes before "a".
  std::sort(files.begin(), files.end(),
            [](const std::filesystem::path& a, const std::filesystem::path& b) { return a.filename() < b.filename(); });
  return files;
}

}  // namespace kav

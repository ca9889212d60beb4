/*
 * Finds installed games by collecting candidate folders from many places and then sifting them in
 * one pass. The searches of registries, Wine prefixes and usual folders just append candidates, in
 * an order that decides which "found by" text survives when a folder turns up twice.
 * FindInstalledGames then keeps real game folders, reads each one's folder lists to count breed
 * slots and detect docking, and finally hides games that a docked one already reads.
 */
#include "gamedata/installed_games.h"

#include <cstdlib>
#include <set>
#include <system_error>
#include <utility>

#include "core/file_lookup.h"
#include "core/file_read.h"
#include "core/path_text.h"
#include "core/platform_registry.h"
#include "datafiles/wine_registry.h"
#include "gamedata/game_folders.h"

namespace kav {

namespace {

namespace fs = std::filesystem;

// These two texts serve as the shown name, as the last part of a registry key and as the subfolder
// name inside the bundle, so changing the spelling changes what is found.
constexpr const char* kCreatures3 = "Creatures 3";
constexpr const char* kDockingStation = "Docking Station";

// The registry keys the games' installers write, under HKEY_LOCAL_MACHINE: each company's key of
// each game (value "Main Directory"), also in the 32-bit view; the bundle of both games names its
// folder in its App Paths key (value "Path").
const char* const kCompanies[] = {"CyberLife Technology", "Gameware Development"};
const char* const kGames[] = {kCreatures3, kDockingStation};
const char* const kViews[] = {"Software\\", "Software\\Wow6432Node\\"};
constexpr const char* kBundleKey = "Microsoft\\Windows\\CurrentVersion\\App Paths\\Creatures Exodus";

// The usual folders of the games below a folder of programs, and the folders of the bundle.
const char* const kUsualFolders[][2] = {
    {kCreatures3, "Creatures 3"},
    {kDockingStation, "Docking Station"},
    {kCreatures3, "Creatures Docking Station/Creatures 3"},
    {kDockingStation, "Creatures Docking Station/Docking Station"},
    {kCreatures3, "Creatures Exodus/Creatures 3"},
    {kDockingStation, "Creatures Exodus/Docking Station"},
    {kCreatures3, "Steam/steamapps/common/Creatures Exodus/Creatures 3"},
    {kDockingStation, "Steam/steamapps/common/Creatures Exodus/Docking Station"},
};
const char* const kProgramFolders[] = {"Program Files", "Program Files (x86)", "GOG Games"};

// A place where a game might be. Some are added without a look at the disk, so nothing may rely on
// `folder` existing until LooksLikeAGame has passed it.
struct Candidate {
  std::string game;
  fs::path folder;
  std::string foundBy;
};

bool IsFolderHere(const fs::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// A folder the game reads: one with its sprite folder or a machine.cfg.
bool LooksLikeAGame(const fs::path& folder) {
  if (!IsFolderHere(folder)) return false;
  // ResolvePath is used so that "Images" is found on a disk that tells letter case apart.
  const std::optional<fs::path> images = ResolvePath(folder / "images");
  return (images && IsFolderHere(*images)) || FileExists(folder / kMachineCfgName, FileKind::AnyIncludingHidden);
}

// Judges by the last name of the path alone. "dock" is tested first, so a folder naming both games
// counts as Docking Station. A path ending in a separator has an empty last name and gives "Game
// folder".
std::string GameOfName(const fs::path& folder) {
  std::string name = Utf8FromPath(folder.filename());
  for (char& c : name) c = LowerLetter(c);
  if (name.find("dock") != std::string::npos) return kDockingStation;
  if (name.find("creatures 3") != std::string::npos || name.find("creatures3") != std::string::npos) return kCreatures3;
  return "Game folder";
}

void AddUsualFolders(const fs::path& root, const std::string& foundBy, std::vector<Candidate>& found) {
  for (const auto& [game, relative] : kUsualFolders) {
    if (const std::optional<fs::path> folder = ResolvePath(root / PathFromUtf8(relative))) {
      found.push_back({game, *folder, foundBy});
    }
  }
}

// What a Wine prefix's registry names, and the usual folders inside its drive C.
void SearchWinePrefix(const fs::path& prefix, std::vector<Candidate>& found) {
  const std::string shown = Utf8FromPath(prefix);
  std::vector<std::string> wanted;
  for (const char* view : kViews) {
    // The company keys are listed here, while the values are asked for from the game keys below
    // them.
    for (const char* company : kCompanies) wanted.push_back(std::string(view) + company);
    wanted.push_back(std::string(view) + kBundleKey);
  }
  std::error_code error;
  // A registry file that is missing or cannot be read is no error; the search goes on with the
  // usual folders.
  if (const std::optional<std::string> bytes = ReadWholeFile(prefix / "system.reg", kWineRegistryLimit, error)) {
    const WineRegistry registry = ReadWineRegistry(*bytes, wanted);
    const fs::path driveC = prefix / "drive_c";
    const std::string foundBy = "the registry of the Wine prefix " + shown;
    for (const char* view : kViews) {
      for (const char* company : kCompanies) {
        for (const char* game : kGames) {
          const std::optional<std::string> main =
              registry.Value(std::string(view) + company + "\\" + game, "Main Directory");
          if (!main) continue;
          // Passing drive_c as the base lets a "C:\..." value find its way: WinePrefixOf climbs
          // from there to this prefix. A relative value would be taken below drive_c.
          if (const std::optional<fs::path> folder = CfgFolderOnDisk(*main, driveC)) found.push_back({game, *folder, foundBy});
        }
      }
      if (const std::optional<std::string> bundle = registry.Value(std::string(view) + kBundleKey, "Path")) {
        if (const std::optional<fs::path> folder = CfgFolderOnDisk(*bundle, driveC)) {
          for (const char* game : kGames) {
            // The bundle's value names the folder above both games, so each game is looked for
            // inside it.
            if (const std::optional<fs::path> inside = ResolvePath(*folder / game)) found.push_back({game, *inside, foundBy});
          }
        }
      }
    }
  }
  const std::optional<fs::path> driveC = ResolvePath(prefix / "drive_c");
  if (!driveC) return;
  for (const char* programs : kProgramFolders) {
    AddUsualFolders(*driveC / programs, "the usual folders of the Wine prefix " + shown, found);
  }
}

#ifdef _WIN32
void SearchWindowsRegistry(std::vector<Candidate>& found) {
  const std::string foundBy = "the registry";
  for (const char* view : kViews) {
    for (const char* company : kCompanies) {
      for (const char* game : kGames) {
        const std::optional<std::string> main = platform::RegistryText(
            platform::RegistryHive::Machine, std::string(view) + company + "\\" + game, "Main Directory");
        // The text is taken as it stands; a stale entry for a removed game is dropped later by
        // LooksLikeAGame.
        if (main) found.push_back({game, PathFromUtf8(*main), foundBy});
      }
    }
    const std::optional<std::string> bundle =
        platform::RegistryText(platform::RegistryHive::Machine, std::string(view) + kBundleKey, "Path");
    if (bundle) {
      for (const char* game : kGames) found.push_back({game, PathFromUtf8(*bundle) / game, foundBy});
    }
  }
  for (const char* programs : kProgramFolders) {
    AddUsualFolders(fs::path("C:\\") / programs, "the usual folders", found);
  }
}
#endif

// The slots (genus and letter) of the head sprite files in every sprite folder of the game.
size_t BreedSlots(const GameFolders& folders) {
  std::set<std::pair<int, char>> slots;
  for (const fs::path& file : folders.List(GameFileKind::Images, "a???.c16")) {
    const std::string name = Utf8FromPath(file.filename());
    // The pattern's ? lets any character through, so the digits are checked here. Indexing up to 3
    // is in range because the pattern demands four characters before the dot.
    if (name[1] < '0' || name[1] > '7' || name[2] < '0' || name[2] > '6') continue;
    slots.insert({(name[1] - '0') % 4, LowerLetter(name[3])});
  }
  return slots.size();
}

}  // namespace

GameSearchPlaces UsersGameSearchPlaces(const fs::path& home) {
  GameSearchPlaces places;
  places.Home = home;
  const char* prefix = std::getenv("WINEPREFIX");
  // A variable that is set but empty counts as not set.
  if (prefix != nullptr && *prefix != '\0') places.WinePrefix = PathFromUtf8(prefix);
  return places;
}

std::vector<FoundGame> FindInstalledGames(const GameSearchPlaces& places) {
  std::vector<Candidate> candidates;
#ifdef _WIN32
  // The flag also governs the usual folders on drive C, since the same function searches both.
  if (places.WindowsRegistry) SearchWindowsRegistry(candidates);
#else
  std::vector<fs::path> prefixes;
  // The user's chosen prefix goes first, so a game also reachable through another prefix is
  // reported under this one.
  if (places.WinePrefix) prefixes.push_back(*places.WinePrefix);
  prefixes.push_back(places.Home / ".wine");
  const fs::path steam = places.Home / ".local" / "share" / "Steam" / "steamapps";
  std::error_code error;
  // With the error_code forms a missing compatdata folder gives no rounds and a failure midway
  // ends the loop; neither throws. Proton keeps a Wine prefix for each Steam game in a "pfx"
  // folder there.
  for (fs::directory_iterator it(steam / "compatdata", error), end; !error && it != end; it.increment(error)) {
    prefixes.push_back(it->path() / "pfx");
  }
  for (const fs::path& prefix : prefixes) {
    if (IsFolderHere(prefix)) SearchWinePrefix(prefix, candidates);
  }
  for (const fs::path& root : places.NativeRoots) {
    for (const auto& [game, name] : {std::pair{kDockingStation, "dockingstation"}, std::pair{kCreatures3, "creatures3"}}) {
      if (const std::optional<fs::path> folder = ResolvePath(root / name)) {
        candidates.push_back({game, *folder, "the native installs in " + Utf8FromPath(root)});
      }
    }
  }
  if (IsFolderHere(places.Home / ".dockingstation")) {
    candidates.push_back({kDockingStation, places.Home / ".dockingstation", "the player's own folder"});
  }
  // Below "common" the entries that begin with the bundle's folder can match, such as "Creatures
  // Exodus/Creatures 3".
  AddUsualFolders(steam / "common", "Steam's games", candidates);
#endif
  for (const fs::path& added : places.Added) {
    const std::string foundBy = "the place added, " + Utf8FromPath(added);
    // The added place may be a game itself or a folder holding games, so both are tried; if it is
    // no game, the check below drops it.
    candidates.push_back({GameOfName(added), added, foundBy});
    AddUsualFolders(added, foundBy, candidates);
  }

  // Each folder once (the first way it was found), a game only where the game reads files.
  std::vector<FoundGame> games;
  std::set<fs::path> seen;
  std::set<fs::path> docked;  // folders a docked game reads besides its own
  for (const Candidate& candidate : candidates) {
    if (!LooksLikeAGame(candidate.folder)) continue;
    std::error_code error;
    const fs::path real = std::filesystem::canonical(candidate.folder, error);
    // Canonical paths make links and different spellings of one folder compare equal. A folder
    // that cannot be resolved is skipped.
    if (error || !seen.insert(real).second) continue;
    const GameFolders folders = GameFolders::Read(real);
    FoundGame game{candidate.game, real, false, BreedSlots(folders), candidate.foundBy};
    if (folders.FromMachineCfg()) {
      for (const fs::path& images : folders.Folders(GameFileKind::Images)) {
        // The parent of a sprite folder stands for its set. If the game in /g/A also reads
        // /g/B/Images, then /g/B differs from /g/A, so A is marked as docked and /g/B is
        // remembered.
        const fs::path set = std::filesystem::canonical(images, error).parent_path();
        if (!error && set != real) {
          game.Docked = true;
          docked.insert(set);
        }
      }
    }
    games.push_back(std::move(game));
  }
  // A game docked into another is shown as the pair, under the folder that reads both.
  std::vector<FoundGame> shown;
  for (FoundGame& game : games) {
    // This needs a second pass because `docked` is complete only once every game has been read. A
    // game that is itself docked is kept, so two games naming each other both stay in the list.
    if (!game.Docked && docked.count(game.Folder) != 0) continue;
    shown.push_back(std::move(game));
  }
  return shown;
}

}  // namespace kav

// Finding the games installed on this machine without asking, by reading only (the game-folder test
// is never run, nothing is written, Wine is never started): on Windows the games' registry keys and
// the usual folders; on Linux the Wine prefixes ($WINEPREFIX, ~/.wine, the prefixes Steam keeps for
// Windows games), their registry files read as text and the usual folders inside them, and the
// native installs; everywhere the places the user added. A Docking Station docked with Creatures 3
// is one game: its folder, whose machine.cfg names both.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kav {

struct GameSearchPlaces {
  std::filesystem::path Home;
  std::optional<std::filesystem::path> WinePrefix;  // $WINEPREFIX, when set
  // Where native Linux installs are put.
  std::vector<std::filesystem::path> NativeRoots{"/usr/local/games"};
  // Folders the user added: each a game folder, or a folder holding games.
  std::vector<std::filesystem::path> Added;
  // Read the Windows registry and the usual folders of drive C (on Windows).
  bool WindowsRegistry = true;
};

struct FoundGame {
  std::string Game;              // "Creatures 3", "Docking Station", or "Game folder" when unknown
  std::filesystem::path Folder;  // the folder to choose as the game folder
  bool Docked = false;           // its machine.cfg names another game's folders too
  size_t Breeds = 0;             // breed slots with a head sprite file, over all its folders
  std::string FoundBy;           // where it was found ("the registry of the Wine prefix …")
};

// The places of this user: `home`, and the Wine prefix $WINEPREFIX names when it is set.
GameSearchPlaces UsersGameSearchPlaces(const std::filesystem::path& home);

std::vector<FoundGame> FindInstalledGames(const GameSearchPlaces& places);

}  // namespace kav

/*
 * Lays out pretend game installs as small files in a temporary folder, points FindInstalledGames
 * at them and checks the list it gives back. Each test creates its files first and then fills a
 * GameSearchPlaces with folders below that temporary one. The found games are cut down to plain
 * rows, so that one comparison covers their number, order and contents, and a mismatch prints
 * readable rows.
 */
#include "gamedata/installed_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

struct Shown {
  std::string game;
  fs::path folder;
  bool docked;
  size_t breeds;
  std::string foundBy;
  // Paths compare by their text, not by the file they lead to, so an expected folder must be
  // spelled as the search spells it.
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Listed(const std::vector<FoundGame>& games) {
  std::vector<Shown> shown;
  for (const FoundGame& game : games) shown.push_back({game.Game, game.Folder, game.Docked, game.Breeds, game.FoundBy});
  return shown;
}

// GoogleTest finds this by its namespace when a comparison fails; without it a row would be
// printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << shown.game << " | " << shown.folder.string() << " | " << shown.docked << " | " << shown.breeds << " | "
             << shown.foundBy;
}

// A home of the test's own with the games wherever players have them: in ~/.wine (the registry
// naming a docked Docking Station in the 32-bit view and Creatures 3), in a prefix Steam keeps
// (the bundle, found by its App Paths key), natively (docked), and in a place the user added.
TEST(InstalledGamesTest, GamesAreFoundInWinePrefixesNativeFoldersAndAddedPlaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads its own registry; the Wine prefixes are Linux's";
#endif
  kavtest::TempDir dir;
  const fs::path home = dir.path() / "home";
  const std::string cx = "home/.wine/drive_c/Program Files (x86)/Creatures Docking Station/";
  dir.WriteFile(cx + "Creatures 3/Images/a04a.c16");
  dir.WriteFile(cx + "Creatures 3/Images/a44a.c16");  // the same slot, female
  dir.WriteFile(cx + "Creatures 3/Images/a24b.c16");
  dir.WriteFile(cx + "Docking Station/Images/a04x.c16");
  dir.WriteFile(cx + "Docking Station/machine.cfg",
                "\"Auxiliary 1 Images Directory\" \"..\\\\Creatures 3\\\\Images\\\\\"\r\n");
  // The folder stays empty, with no link for drive C, so the registry's C: paths have to be
  // resolved to drive_c without one.
  dir.MakeDir("home/.wine/dosdevices");
  dir.WriteFile("home/.wine/system.reg",
                "WINE REGISTRY Version 2\n\n"
                "[Software\\\\Wow6432Node\\\\Gameware Development\\\\Docking Station] 1\n"
                "\"Main Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures Docking Station\\\\Docking Station\\\\\"\n\n"
                "[Software\\\\CyberLife Technology\\\\Creatures 3] 1\n"
                "\"Main Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures Docking Station\\\\Creatures 3\\\\\"\n");
  const std::string steam = "home/.local/share/Steam/steamapps/compatdata/1659050/pfx/";
  dir.MakeDir(steam + "dosdevices");
  dir.WriteFile(steam + "drive_c/Games/Exodus/Creatures 3/Images/a05c.c16");
  // An Images folder without sprites is enough for a game to be listed, with 0 breeds. With no
  // machine.cfg here, both games of the bundle are listed, undocked.
  dir.MakeDir(steam + "drive_c/Games/Exodus/Docking Station/Images");
  dir.WriteFile(steam + "system.reg",
                "WINE REGISTRY Version 2\n"
                "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Creatures Exodus] 1\n"
                "\"Path\"=\"C:\\\\Games\\\\Exodus\"\n");
  const fs::path native = dir.path() / "usr-local-games";
  dir.WriteFile("usr-local-games/creatures3/Images/a01a.c16");
  dir.MakeDir("usr-local-games/dockingstation/Images");
  // Here the whole game folder is named, not its Images, and by an absolute path; the one breed
  // expected, a01a, lies in Images below it.
  dir.WriteFile("usr-local-games/dockingstation/machine.cfg",
                "\"Auxiliary 1 Main Directory\" \"" + (native / "creatures3").string() + "\"\n");
  dir.WriteFile("old games/C3 backup/Images/a03z.c16");
  dir.MakeDir("not a game");

  GameSearchPlaces places;
  places.Home = home;
  places.NativeRoots = {native};
  places.Added = {dir.path() / "old games" / "C3 backup", dir.path() / "not a game"};
  const fs::path wine = home / ".wine" / "drive_c" / "Program Files (x86)" / "Creatures Docking Station";
  const fs::path exodus = home / ".local/share/Steam/steamapps/compatdata/1659050/pfx/drive_c/Games/Exodus";
  // A docked pair gives one row, with the breeds of both games: a04a and a44a count once, a24b and
  // a04x make it 3. The folder without Images gives no row.
  const std::vector<Shown> expected = {
      {"Docking Station", wine / "Docking Station", true, 3, "the registry of the Wine prefix " + (home / ".wine").string()},
      {"Creatures 3", exodus / "Creatures 3", false, 1,
       "the registry of the Wine prefix " + (home / ".local/share/Steam/steamapps/compatdata/1659050/pfx").string()},
      {"Docking Station", exodus / "Docking Station", false, 0,
       "the registry of the Wine prefix " + (home / ".local/share/Steam/steamapps/compatdata/1659050/pfx").string()},
      {"Docking Station", native / "dockingstation", true, 1, "the native installs in " + native.string()},
      {"Game folder", dir.path() / "old games" / "C3 backup", false, 1,
       "the place added, " + (dir.path() / "old games" / "C3 backup").string()},
  };
  EXPECT_EQ(Listed(FindInstalledGames(places)), expected);
}

TEST(InstalledGamesTest, NothingInstalledFindsNothing) {
  kavtest::TempDir dir;
  GameSearchPlaces places;
  places.Home = dir.path();
  places.NativeRoots = {dir.path() / "none"};
  // This test runs on Windows too, where a game really installed could otherwise turn up through
  // the registry.
  places.WindowsRegistry = false;
  EXPECT_TRUE(FindInstalledGames(places).empty());
}

}  // namespace
}  // namespace kav

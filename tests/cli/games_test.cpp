// "kavelstrum-cli games" run with its home, Wine prefix and data folders inside the test's own
// folder (never the machine's ~/.wine).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::CliRunOptions;
using kavtest::RunCliIn;
using kavtest::TempDir;

// Every run starts from a known state: an inherited WINEPREFIX is removed, so with `more` left
// empty the only places to search lie under the test's own home. The folders are only named here,
// not made, so a test makes "home" itself.
CliRunOptions HomeIn(const TempDir& dir, const std::vector<std::string>& more = {}) {
  CliRunOptions options;
  // env takes its removals before its settings.
  options.environment = {"-u WINEPREFIX", "HOME=" + (dir.path() / "home").string(),
                         "XDG_DATA_HOME=" + (dir.path() / "home" / "data").string(),
                         "XDG_CONFIG_HOME=" + (dir.path() / "home" / "config").string()};
  // `more` goes last, so that a WINEPREFIX given by a caller is set after the "-u WINEPREFIX"
  // above and survives it.
  options.environment.insert(options.environment.end(), more.begin(), more.end());
  return options;
}

TEST(GamesCommandTest, ListsTheGamesOfThePrefixNamedByWineprefixAndThePlacesGiven) {
  TempDir dir;
  dir.MakeDir("home");
  // A prefix elsewhere than ~/.wine, found only through $WINEPREFIX.
  dir.MakeDir("games prefix/dosdevices");
  // The last letter of a sprite file's name is its breed slot: a and b make the 2 slots expected
  // below. The other place has only a c, and still counts as 1, so present slots are counted, not
  // letters up to the highest.
  dir.WriteFile("games prefix/drive_c/Program Files/Creatures 3/Images/a04a.c16");
  dir.WriteFile("games prefix/drive_c/Program Files/Creatures 3/Images/a04b.c16");
  dir.WriteFile("my place/Images/a14c.c16");
  const fs::path c3 = dir.path() / "games prefix" / "drive_c" / "Program Files" / "Creatures 3";

  kavtest::CliRun run = RunCliIn(dir, {"games", "--json", "--place", (dir.path() / "my place").string()},
                                 HomeIn(dir, {"WINEPREFIX=" + (dir.path() / "games prefix").string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json list = nlohmann::json::parse(run.out)["games"];
  // Stops the test here when the size is wrong, because indexing a const JSON array past its end
  // is undefined.
  ASSERT_EQ(list.size(), 2u) << run.out;
  EXPECT_EQ(list[0]["game"], "Creatures 3");
  EXPECT_EQ(list[0]["folder"], c3.string());
  EXPECT_EQ(list[0]["docked"], false);
  EXPECT_EQ(list[0]["breedSlots"], 2);
  EXPECT_EQ(list[0]["foundBy"], "the usual folders of the Wine prefix " + (dir.path() / "games prefix").string());
  EXPECT_EQ(list[1]["folder"], (dir.path() / "my place").string());
  EXPECT_EQ(list[1]["breedSlots"], 1);

  // The same home again, now without --place and as text. The whole output is compared, so this
  // also shows that the place given to the first run is not remembered.
  run = RunCliIn(dir, {"games"}, HomeIn(dir, {"WINEPREFIX=" + (dir.path() / "games prefix").string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Creatures 3: " + c3.string() + "\n  2 breed slots; found in the usual folders of the Wine prefix " +
                         (dir.path() / "games prefix").string() + "\n");
}

TEST(GamesCommandTest, NothingFoundIsSaidAndAWrongLineIsStatusTwo) {
  TempDir dir;
  dir.MakeDir("home");
  kavtest::CliRun run = RunCliIn(dir, {"games"}, HomeIn(dir));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "No installed game was found.\n");
  // An option without its value is a wrong line, status 2, while finding no game above is a normal
  // answer with status 0.
  run = RunCliIn(dir, {"games", "--place"}, HomeIn(dir));
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace kav

#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::TempDir;

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardMatchTest, WindowsWildcardsWithoutRegardToCase) {
  const WildcardCase cases[] = {
      {"????.c16", "a04a.c16", true},
      {"????.c16", "A04A.C16", true},
      {"????.c16", "a04.c16", false},     // ? is exactly one character
      {"????.c16", "a04ab.c16", false},
      {"????.c16", "a04a.c16.bak", false},
      {"*.att", "A04A.ATT", true},
      {"*.att", "a04a.att.old", false},
      {"*", "", true},
      {"*", ".hidden", true},
      {"?", "", false},
      {"a*b*c", "aXXbYc", true},
      {"a*b*c", "aXXbY", false},
      {"a*a", "aa", true},
      {"**a", "a", true},
      {"*x*", "abc", false},
      {"a?c", "ac", false},
      {"[ab]", "[AB]", true},             // no character classes: brackets are plain characters
      {"*.*", "README", true},            // ".*" also matches a name without a dot
      {"readme.*", "README", true},
      {"readme.*", "readme.txt", true},
      {"readme.*", "readmeX", false},
      {"a.*", "a.b.c", true},
      {"*.c16", "a.c1", false},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// A small installed game as it lies on disk, in the case the installer chose.
class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.WriteFile("Images/A04A.C16", "sprite");
    game.WriteFile("Images/.b04a.c16", "hidden");
    game.MakeDir("Images/c04a.c16");  // a folder is never a file
    game.WriteFile("Body Data/a04a.att", "att");
  }
  TempDir game;
};

TEST_F(GameFilesTest, ResolvesEachComponentWithoutRegardToCase) {
  const fs::path root = game.path();
  EXPECT_EQ(ResolvePath(root / "images/a04a.c16"), root / "Images/A04A.C16");
  EXPECT_EQ(ResolvePath(root / "IMAGES/a04A.c16"), root / "Images/A04A.C16");
  EXPECT_EQ(ResolvePath(root / "body data/A04A.ATT"), root / "Body Data/a04a.att");
  EXPECT_EQ(ResolvePath(root / "body data"), root / "Body Data");
  // A path that exists as written comes back unchanged.
  EXPECT_EQ(ResolvePath(root / "Images/A04A.C16"), root / "Images/A04A.C16");
}

TEST_F(GameFilesTest, MissingPathsResolveToNothing) {
  const fs::path root = game.path();
  EXPECT_EQ(ResolvePath(root / "images/zzzz.c16"), std::nullopt);
  EXPECT_EQ(ResolvePath(root / "sounds/a04a.c16"), std::nullopt);
  EXPECT_EQ(ResolvePath(root / "images/a04a.c16/more"), std::nullopt);  // a file is no folder
  EXPECT_EQ(ResolvePath(fs::path()), std::nullopt);
}

TEST_F(GameFilesTest, WrongTurnAtOneLevelIsPutRightAtTheNext) {
  // Two spellings of the same folder; only the one not written holds the file.
  game.MakeDir("images");
  EXPECT_EQ(ResolvePath(game.path() / "images/a04a.c16"), game.path() / "Images/A04A.C16");
}

TEST_F(GameFilesTest, RememberedListingFollowsChangesInTheFolder) {
  const fs::path images = game.path() / "Images";
  // An old, settled folder: its listing may be remembered between lookups.
  fs::last_write_time(images, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_EQ(ResolvePath(images / "a04a.c16"), images / "A04A.C16");
  ASSERT_EQ(ResolvePath(images / "a04a.c16"), images / "A04A.C16");

  fs::rename(images / "A04A.C16", images / "a04A.c16");
  EXPECT_EQ(ResolvePath(images / "A04a.C16"), images / "a04A.c16");
  fs::remove(images / "a04A.c16");
  EXPECT_EQ(ResolvePath(images / "A04a.C16"), std::nullopt);
}

TEST_F(GameFilesTest, FileExistsCountsRegularFilesAndHidesDotFiles) {
  const fs::path root = game.path();
  EXPECT_TRUE(FileExists(root / "images/a04a.c16", FileKind::Ordinary));
  EXPECT_FALSE(FileExists(root / "images/.B04A.c16", FileKind::Ordinary));
  EXPECT_TRUE(FileExists(root / "images/.B04A.c16", FileKind::AnyIncludingHidden));
  EXPECT_FALSE(FileExists(root / "images/c04a.c16", FileKind::AnyIncludingHidden));
  EXPECT_FALSE(FileExists(root / "images", FileKind::AnyIncludingHidden));
  EXPECT_FALSE(FileExists(root / "images/d04a.c16", FileKind::AnyIncludingHidden));
}

TEST_F(GameFilesTest, ListingFindsMatchingRegularFilesInAFolderOfAnyCase) {
  game.WriteFile("Images/b04A.C16");
  game.WriteFile("Images/toolong.c16");
  std::error_code error;
  auto found = ListMatching(game.path() / "IMAGES", "????.c16", false, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(found, (std::vector<fs::path>{game.path() / "Images/A04A.C16", game.path() / "Images/b04A.C16"}));

  EXPECT_EQ(ListMatching(game.path() / "images", "*.c16", false, error).size(), 3u);
  found = ListMatching(game.path() / "images", "*.c16", true, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(found.size(), 4u) << "hidden files count when asked";
  EXPECT_EQ(found.front(), game.path() / "Images/.b04a.c16");
}

TEST_F(GameFilesTest, ListingAMissingFolderTellsWhy) {
  std::error_code error;
  auto found = ListMatching(game.path() / "sounds", "*", false, error);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);

  found = ListMatching(game.path() / "images/a04a.c16", "*", false, error);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(error) << "a file is not a folder to list";
}

}  // namespace
}  // namespace kav

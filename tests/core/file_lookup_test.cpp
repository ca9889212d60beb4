/*
 * Checks file lookup that ignores case, from matching one name against a wildcard to resolving
 * whole paths, listing folders and asking an opened folder view. The tests that need files lay out
 * a small game folder in a temporary directory, ask for names in another case and compare the
 * answer with the name on disk. Where remembered lookups matter the order is fixed: build the
 * folder, set its times back with Settle, look up so that a listing can be kept, change the
 * folder, then look up again. Folder modification times connect these steps, since adding,
 * removing or renaming an entry moves them.
 */
#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::SamePathKey;
using kavtest::SamePathKeys;
using kavtest::TempDir;

// Folders that have not changed for an hour, as an installed game's: their listings and the
// folders their paths resolve to are remembered between lookups. (On Windows the lookups remember
// nothing, so there is nothing to settle; std::filesystem there cannot set a folder's time.)
void Settle(const fs::path& root) {
#ifndef _WIN32
  // One time is taken before the walk, so the root and the folders below it get the same age.
  // Setting a folder's time does not alter its parent's, so the order of the walk does not matter.
  // Call this after the last file is in place: a later write that adds a name makes that folder
  // look recently changed again.
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(root, anHourAgo);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) fs::last_write_time(entry.path(), anHourAgo);
#else
  (void)root;
#endif
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// The pattern must cover the whole name, and a star may take nothing. With "a*b*c" the stars take
// "XX" and "Y" of "aXXbYc", while "aXXbY" fails because no c is left for the end. "a*a" matches
// "aa" with an empty star, and "**a" matches "a" with two.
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
  // GoogleTest builds a new fixture for each test, so a test may rename or delete these entries
  // without disturbing the next one.
  void SetUp() override {
    game.WriteFile("Images/A04A.C16", "sprite");
    kavtest::HideFile(game.WriteFile("Images/.b04a.c16", "hidden"));
    game.MakeDir("Images/c04a.c16");  // a folder is never a file
    game.WriteFile("Body Data/a04a.att", "att");
  }
  TempDir game;
};

TEST_F(GameFilesTest, ResolvesEachComponentWithoutRegardToCase) {
  const fs::path root = game.path();
  EXPECT_EQ(SamePathKey(ResolvePath(root / "images/a04a.c16")), SamePathKey(root / "Images/A04A.C16"));
  EXPECT_EQ(SamePathKey(ResolvePath(root / "IMAGES/a04A.c16")), SamePathKey(root / "Images/A04A.C16"));
  EXPECT_EQ(SamePathKey(ResolvePath(root / "body data/A04A.ATT")), SamePathKey(root / "Body Data/a04a.att"));
  EXPECT_EQ(SamePathKey(ResolvePath(root / "body data")), SamePathKey(root / "Body Data"));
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
#ifdef _WIN32
  GTEST_SKIP() << "a Windows folder cannot hold two names that differ only in case";
#endif
  // Two spellings of the same folder; only the one not written holds the file.
  game.MakeDir("images");
  // The empty "images" matches the request exactly but has no a04a.c16, so a lookup that settled
  // on the first matching folder would return nothing. It has to go back and try "Images" as well.
  EXPECT_EQ(ResolvePath(game.path() / "images/a04a.c16"), game.path() / "Images/A04A.C16");
}

TEST_F(GameFilesTest, RememberedListingFollowsChangesInTheFolder) {
  const fs::path images = game.path() / "Images";
  // An old, settled folder: its listing may be remembered between lookups.
  Settle(images);
  // Asked twice on purpose: the first lookup can fill the memory and the second can be answered
  // from it, so both ways must give the same path.
  ASSERT_EQ(SamePathKey(ResolvePath(images / "a04a.c16")), SamePathKey(images / "A04A.C16"));
  ASSERT_EQ(SamePathKey(ResolvePath(images / "a04a.c16")), SamePathKey(images / "A04A.C16"));

  // The rename moves the folder's time away from the hour-old one, which is what tells a
  // remembered listing that it is out of date. The removal below does the same for the renamed
  // file.
  fs::rename(images / "A04A.C16", images / "a04A.c16");
  EXPECT_EQ(SamePathKey(ResolvePath(images / "A04a.C16")), SamePathKey(images / "a04A.c16"));
  fs::remove(images / "a04A.c16");
  EXPECT_EQ(ResolvePath(images / "A04a.C16"), std::nullopt);
}

TEST_F(GameFilesTest, FileExistsCountsRegularFilesAndHidesDotFiles) {
  const fs::path root = game.path();
  EXPECT_TRUE(FileExists(root / "images/a04a.c16", FileKind::Ordinary));
  // This and the next check differ only in the FileKind, so the dot name is found in both and the
  // kind alone decides whether it counts.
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
  // Of the five names ending in .c16 two remain: "toolong" and ".b04a" are longer than the four
  // characters the pattern allows, and c04a.c16 fits the pattern but is a folder.
  auto found = ListMatching(game.path() / "IMAGES", "????.c16", false, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(SamePathKeys(found),
            SamePathKeys({game.path() / "Images/A04A.C16", game.path() / "Images/b04A.C16"}));

  // The star lets toolong.c16 in beside the two four-character names, which makes three; .b04a.c16
  // now fits the pattern too and is left out only for being hidden.
  EXPECT_EQ(ListMatching(game.path() / "images", "*.c16", false, error).size(), 3u);
  found = ListMatching(game.path() / "images", "*.c16", true, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(found.size(), 4u) << "hidden files count when asked";
  // The hidden file is expected first, as a dot sorts before letters; a change in the order of the
  // results would show here.
  EXPECT_EQ(SamePathKey(found.front()), SamePathKey(game.path() / "Images/.b04a.c16"));
}

TEST_F(GameFilesTest, ListingAMissingFolderTellsWhy) {
  std::error_code error;
  auto found = ListMatching(game.path() / "sounds", "*", false, error);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);

  found = ListMatching(game.path() / "images/a04a.c16", "*", false, error);
  EXPECT_TRUE(found.empty());
  // Only the presence of an error is checked, not its code, unlike the missing folder above.
  EXPECT_TRUE(error) << "a file is not a folder to list";
}

TEST_F(GameFilesTest, SettledFoldersAreRememberedBetweenLookups) {
#ifdef _WIN32
  GTEST_SKIP() << "lookups on Windows ask the file system each time and remember no listing";
#endif
  const fs::path images = game.path() / "Images";
  Settle(game.path());
  // This lookup is needed for its side effect as well: it makes the listing without B04A.c16 the
  // remembered one.
  ASSERT_FALSE(FileExists(game.path() / "images/b04a.c16", FileKind::Ordinary));
  // A file slipped in with the folder's time put back is not seen: the listing was remembered.
  const fs::file_time_type settled = fs::last_write_time(images);
  game.WriteFile("Images/B04A.c16");
  fs::last_write_time(images, settled);
  // The file is on disk, so false can only come from the remembered listing. If this turns true,
  // folders are being read again at each lookup.
  EXPECT_FALSE(FileExists(game.path() / "images/b04a.c16", FileKind::Ordinary));
  // Any real change of the folder is seen at once.
  game.WriteFile("Images/C04A.c16");
  // Asks for B04A, not for the C04A just added: the new folder time must cause the whole listing
  // to be read again, which also brings up the file missed before.
  EXPECT_TRUE(FileExists(game.path() / "images/b04a.c16", FileKind::Ordinary));
}

// Each change to a settled game folder, right after the lookups that remembered it: the next
// lookup sees it.
struct ChangeCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and reach the folder
  // through their argument alone.
  void (*change)(TempDir& game);
  const char* asked;     // below the game folder
  const char* resolved;  // below the game folder; "" for none
  bool file;             // FileExists(asked, Ordinary)
};

TEST(RememberedLookupTest, ChangesAreSeenByTheNextLookup) {
  const ChangeCase cases[] = {
      {"a file added", [](TempDir& g) { g.WriteFile("Images/B04A.c16"); }, "images/b04a.C16", "Images/B04A.c16",
       true},
      {"a file removed", [](TempDir& g) { fs::remove(g.path() / "Images/A04A.C16"); }, "images/a04a.c16", "", false},
      {"a file renamed to another case",
       [](TempDir& g) { fs::rename(g.path() / "Images/A04A.C16", g.path() / "Images/a04a.C16"); }, "images/A04A.c16",
       "Images/a04a.C16", true},
      {"a file hidden by its new name",
       [](TempDir& g) {
         // The renamed file still resolves to a path, yet it is not an ordinary file any more,
         // which is why this row has a resolved path together with false.
         fs::rename(g.path() / "Images/A04A.C16", g.path() / "Images/.a04a.c16");
         kavtest::HideFile(g.path() / "Images/.a04a.c16");
       },
       "images/.A04A.c16", "Images/.a04a.c16", false},
      {"a file replaced by a folder",
       [](TempDir& g) {
         fs::remove(g.path() / "Images/A04A.C16");
         g.MakeDir("Images/a04a.c16");
       },
       "images/A04A.C16", "Images/a04a.c16", false},
      {"the folder written exactly appears beside the one found",
       [](TempDir& g) { g.WriteFile("images/A04A.C16"); }, "images/A04A.C16", "images/A04A.C16", true},
      {"the folder renamed to another case",
       [](TempDir& g) { fs::rename(g.path() / "Images", g.path() / "IMAGES"); }, "images/a04a.c16",
       "IMAGES/A04A.C16", true},
      {"the folder removed", [](TempDir& g) { fs::remove_all(g.path() / "Images"); }, "images/a04a.c16", "", false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own folder, since the changes rename and delete things the next row relies
    // on.
    TempDir g;
    g.WriteFile("Images/A04A.C16", "sprite");
    g.WriteFile("Images/B05A.c16", "sprite");
    Settle(g.path());
    const fs::path asked = g.path() / c.asked;
    // The lookups a drawing makes, twice, so that every listing and folder is remembered.
    for (int round = 0; round < 2; ++round) {
      (void)ResolvePath(asked);
      (void)FileExists(asked, FileKind::Ordinary);
      (void)FolderView::Open(asked.parent_path());
    }
    // Settle is not called again after the change, as that would put the old time back and hide
    // the change from the remembered lookups.
    c.change(g);
    // Reads the first character of resolved, so a row without an expected path must use "" and not
    // a null pointer.
    const std::optional<fs::path> expected =
        *c.resolved ? std::optional<fs::path>(g.path() / c.resolved) : std::nullopt;
    EXPECT_EQ(SamePathKey(ResolvePath(asked)), SamePathKey(expected));
    EXPECT_EQ(FileExists(asked, FileKind::Ordinary), c.file);
    std::optional<FolderView> view = FolderView::Open(asked.parent_path());
    // When the folder itself was removed, Open gives no view; the test on view then yields false
    // without touching it.
    EXPECT_EQ(view && view->HasFile(asked.filename().string(), FileKind::Ordinary), c.file);
  }
}

TEST_F(GameFilesTest, FolderViewAnswersForItsNames) {
  game.WriteFile("Images/a04a.att");
  // The same questions are put to a folder just written and to one made an hour old, so
  // remembering a listing must not change an answer.
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled folder" : "fresh folder");
    if (settled) Settle(game.path());
    std::optional<FolderView> view = FolderView::Open(game.path() / "IMAGES");
    ASSERT_TRUE(view);
    EXPECT_EQ(SamePathKey(view->Path()), SamePathKey(game.path() / "Images"));
    // Names come in byte order, with the dot before capitals and capitals before small letters, so
    // "A04A.C16" precedes "a04a.att". The hidden file and the folder c04a.c16 are listed too;
    // HasFile is what turns them down.
    EXPECT_EQ(view->Names(), (std::vector<std::string>{".b04a.c16", "A04A.C16", "a04a.att", "c04a.c16"}));
    EXPECT_TRUE(view->HasFile("a04a.c16", FileKind::Ordinary));
    EXPECT_TRUE(view->HasFile("A04A.ATT", FileKind::Ordinary));
    EXPECT_FALSE(view->HasFile(".B04A.c16", FileKind::Ordinary));
    EXPECT_TRUE(view->HasFile(".B04A.c16", FileKind::AnyIncludingHidden));
    EXPECT_FALSE(view->HasFile("c04a.c16", FileKind::AnyIncludingHidden)) << "a folder is never a file";
    EXPECT_FALSE(view->HasFile("d04a.c16", FileKind::AnyIncludingHidden));
  }
  EXPECT_FALSE(FolderView::Open(game.path() / "sounds"));
  EXPECT_FALSE(FolderView::Open(game.path() / "images/a04a.c16")) << "a file is no folder";
}

TEST_F(GameFilesTest, SymbolicLinksCountAsWhatTheyPointTo) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem of the MinGW runtime cannot make symbolic links (and Windows lets only "
                  "privileged users make them)";
#endif
  const fs::path images = game.path() / "Images";
  const fs::path target = game.WriteFile("Elsewhere/e04a.c16", "sprite");
  fs::create_symlink(target, images / "e04a.c16");
  // This link leads to a folder, so it must be refused just as c04a.c16 itself is.
  fs::create_symlink(images / "c04a.c16", images / "f04a.c16");
  Settle(game.path());
  EXPECT_TRUE(FileExists(game.path() / "images/E04A.c16", FileKind::Ordinary));
  EXPECT_FALSE(FileExists(game.path() / "images/F04A.c16", FileKind::Ordinary));
  // The link's target goes without the folder of the link changing.
  fs::remove(target);
  // Images keeps its old time and still lists the link, so a remembered listing is not enough
  // here: what the link points to has to be checked at the time of asking.
  EXPECT_FALSE(FileExists(game.path() / "images/E04A.c16", FileKind::Ordinary));
  EXPECT_FALSE(FolderView::Open(images)->HasFile("e04a.c16", FileKind::Ordinary));
}

}  // namespace
}  // namespace kav

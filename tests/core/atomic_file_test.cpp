/*
 * Checks how files are put in place whole or not at all, singly with WriteFileAtomically and in
 * number through an AtomicFolder opened once. Both return whether the write succeeded and put the
 * reason for a failure in the error_code passed in. Tests that list the folder afterwards do so to
 * catch a temporary file left beside the result. The rest covers PathLiesInside, which judges a
 * path by where it really leads, and SpriteBaseName, which builds the names of sprite files. Each
 * test that touches the disk has a TempDir of its own.
 */
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/sprite_names.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::ReadWholeFile;
using kavtest::TempDir;

TEST(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  auto file = dir.WriteFile("ZOrder.txt", std::string(1000, 'x'));
  std::error_code error;
  ASSERT_TRUE(WriteFileAtomically(file, "0,0,6\r\n", error)) << error.message();
  EXPECT_EQ(ReadWholeFile(file), "0,0,6\r\n") << "a shorter content leaves nothing of the old one";
  // Counts whatever is in the folder, so a leftover is noticed under any name.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, AnOpenedFolderTakesManyFilesNewOrReplacingWithoutWaitingForTheDisk) {
  TempDir dir;
  // This also makes the folder "out", which has to exist before it is opened: as the end of this
  // test shows, AtomicFolder does not create one.
  dir.WriteFile("out/B04A_000.bmp", std::string(500, 'o'));
  AtomicFolder folder((dir.path() / "out").string());
  ASSERT_TRUE(folder.Opened());
  std::error_code error;
  // The first name replaces a longer file and the other two are new. Each file gets its own name
  // as content, so a mix-up would show.
  for (const char* name : {"B04A_000.bmp", "B04A_001.bmp", "B04A_1000.bmp"}) {
    ASSERT_TRUE(folder.Write(name, name, error, FileSync::None)) << name << ": " << error.message();
  }
  EXPECT_EQ(kavtest::NamesIn(dir.path() / "out"),
            (std::vector<std::string>{"B04A_000.bmp", "B04A_001.bmp", "B04A_1000.bmp"}))
      << "no temporary file left";
  EXPECT_EQ(ReadWholeFile(dir.path() / "out" / "B04A_000.bmp"), "B04A_000.bmp");

  AtomicFolder missing((dir.path() / "nowhere").string());
  EXPECT_FALSE(missing.Opened());
  // Writing to a folder that did not open is allowed: it fails and reports why.
  EXPECT_FALSE(missing.Write("a.bmp", "a", error, FileSync::None));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

#ifndef _WIN32
TEST(AtomicFileTest, NewFilesTakeTheUsersRights) {
  TempDir dir;
  // The mask belongs to the whole process, so it is put back before the first ASSERT, which could
  // leave the test early. With 027, 0666 becomes 0640: the owner reads and writes, the group
  // reads, others get nothing.
  const mode_t mask = ::umask(027);
  std::error_code error;
  const bool synced = WriteFileAtomically(dir.path() / "a.txt", "a", error, FileSync::Full);
  const bool unsynced = WriteFileAtomically(dir.path() / "b.bmp", "b", error, FileSync::None);
  ::umask(mask);
  ASSERT_TRUE(synced && unsynced) << error.message();
  for (const char* name : {"a.txt", "b.bmp"}) {
    EXPECT_EQ(std::filesystem::status(dir.path() / name).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read)
        << name << ": 0666 less the umask";
  }
}
#endif

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  auto file = dir.WriteFile("breeds.txt", "old");
  std::error_code error;
  // The folder cannot hold the temporary file: a file stands where its folder should be.
  EXPECT_FALSE(WriteFileAtomically(dir.path() / "breeds.txt" / "inner.txt", "new", error));
  EXPECT_TRUE(error);
  // breeds.txt is both the obstacle in the path and the file that must survive.
  EXPECT_EQ(ReadWholeFile(file), "old");
}

TEST(AtomicFileTest, APathLiesInsideAFolderAsTheDiskHasThem) {
  TempDir dir;
  namespace fs = std::filesystem;
  const fs::path game = dir.path() / "game";
  fs::create_directories(game / "Body Data");
  fs::create_directories(dir.path() / "gamer");
  struct Case {
    fs::path path;
    bool inside;
  };
  // The path is followed, not compared as text. One ".." from Body Data ends in game, still
  // inside; two end beside it, outside. The file itself need not exist, and the folder does not
  // lie inside itself.
  const Case cases[] = {
      {game / "Body Data" / "a04a.att", true},
      {game / "Body Data" / "not there yet.att", true},
      {game / "Body Data" / ".." / "x.att", true},
      {game / "Body Data" / ".." / ".." / "x.att", false},
      {dir.path() / "gamer" / "a04a.att", false},  // a name that only starts like the folder
      {game, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PathLiesInside(c.path, game), c.inside) << c.path;
#ifndef _WIN32
  // A folder reached through a link lies where the link points.
  fs::create_directory_symlink(dir.path() / "gamer", game / "elsewhere");
  // By its spelling this path is inside game, but the link leads out to gamer. The next link is
  // the opposite case.
  EXPECT_FALSE(PathLiesInside(game / "elsewhere" / "a04a.att", game));
  fs::create_directory_symlink(game / "Body Data", dir.path() / "to body data");
  EXPECT_TRUE(PathLiesInside(dir.path() / "to body data" / "a04a.att", game));
#endif
}

// The arguments are part, age, breed and the number before the age, but in the name that number
// comes second: 1, 2, 2, 4 gives B, 4, 2, C.
TEST(SpriteBaseNameTest, PartDigitAgeBreed) {
  EXPECT_EQ(SpriteBaseName(0, 4, 0, 0), "A04A");
  EXPECT_EQ(SpriteBaseName(1, 2, 2, 4), "B42C");
  EXPECT_EQ(SpriteBaseName(16, 6, 25, 7), "Q76Z");
  EXPECT_EQ(SpriteBaseName(2, 10, 1, 3), "C310B") << "a number of ten or more takes two characters";
}

}  // namespace
}  // namespace kav

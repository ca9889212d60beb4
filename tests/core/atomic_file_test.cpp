#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, NewFilesTakeTheUsersRightsWithOrWithoutWaitingForTheDisk) {
  TempDir dir;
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
  EXPECT_EQ(ReadWholeFile(dir.path() / "b.bmp"), "b");
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  auto file = dir.WriteFile("breeds.txt", "old");
  std::error_code error;
  // The folder cannot hold the temporary file: a file stands where its folder should be.
  EXPECT_FALSE(WriteFileAtomically(dir.path() / "breeds.txt" / "inner.txt", "new", error));
  EXPECT_TRUE(error);
  EXPECT_EQ(ReadWholeFile(file), "old");
}

TEST(SpriteBaseNameTest, PartDigitAgeBreed) {
  EXPECT_EQ(SpriteBaseName(0, 4, 0, 0), "A04A");
  EXPECT_EQ(SpriteBaseName(1, 2, 2, 4), "B42C");
  EXPECT_EQ(SpriteBaseName(16, 6, 25, 7), "Q76Z");
  EXPECT_EQ(SpriteBaseName(2, 10, 1, 3), "C310B") << "a number of ten or more takes two characters";
}

}  // namespace
}  // namespace kav

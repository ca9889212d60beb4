#include "core/atomic_file.h"

#include <gtest/gtest.h>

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

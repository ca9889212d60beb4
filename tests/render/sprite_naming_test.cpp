/*
 * Checks how FindSpriteName picks a sprite name from the files in a folder. Each test lays out a
 * temporary folder, asks for a part, age, breed and digit, and compares the name returned. The
 * rule under test is that the highest age not above the asked one wins if it has a file, and that
 * the asked name comes back when none has.
 */
#include "render/sprite_naming.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::TempDir;

// The numbers stand in call order, which is not their order in the name. Part 1, age 6, breed 2
// and digit 4 ask for "B46C": part letter, digit, age, breed letter.
struct NamingCase {
  const char* name;
  std::vector<std::string> files;  // in the images folder
  int32_t part, age, breed, digit;
  std::string expected;
};

TEST(FindSpriteNameTest, FallsBackToTheOldestYoungerAgeWithAFile) {
  // Ages compare as numbers, not as text: asked for 15, A012A is age 12 and beats A09A, while
  // A020A is age 20 and too old.
  const NamingCase cases[] = {
      {"only a younger age", {"B42C.c16"}, 1, 6, 2, 4, "B42C"},
      {"the asked age wins", {"B42C.c16", "B46C.c16"}, 1, 6, 2, 4, "B46C"},
      {"the oldest younger age wins", {"A01A.c16", "A03A.c16"}, 0, 4, 0, 0, "A03A"},
      {"nothing at age 0", {}, 0, 0, 0, 0, "A00A"},
      {"nothing at all gives the asked age", {"A05A.c16"}, 0, 3, 0, 0, "A03A"},
      {"an attachment file counts", {"A04A.att"}, 0, 4, 0, 0, "A04A"},
      {"letter case is ignored", {"b42c.C16", "B43C.Att"}, 1, 6, 2, 4, "B43C"},
      {"hidden files do not count", {".A04A.c16", "A02A.c16"}, 0, 4, 0, 0, "A02A"},
      {"other breeds and species do not stand in", {"A04B.c16", "A44A.c16", "B04A.c16"}, 0, 4, 0, 0, "A04A"},
      {"other extensions do not count", {"A04A.bmp", "A04A.c16.bak"}, 0, 4, 0, 0, "A04A"},
      {"a negative age looks at nothing", {"A00A.c16"}, 0, -1, 0, 0, "A0-1A"},
      {"many-digit ages are names too", {"A012A.c16", "A09A.c16"}, 0, 15, 0, 0, "A012A"},
      {"many-digit ages fall back to one digit", {"A020A.c16", "A09A.c16"}, 0, 15, 0, 0, "A09A"},
  };
  for (const NamingCase& c : cases) {
    TempDir game;
    // Created with a capital and looked up in lower case, so each case also needs the folder to be
    // found without regard to case.
    game.MakeDir("Images");
    for (const std::string& file : c.files) game.WriteFile("Images/" + file, "x");
    EXPECT_EQ(FindSpriteName((game.path() / "images").string(), c.part, c.age, c.breed, c.digit), c.expected)
        << c.name;
  }
}

// The folder bears the exact name asked for, yet the lookup has to pass over it and fall back to
// age 1.
TEST(FindSpriteNameTest, FoldersAreNotFiles) {
  TempDir game;
  game.MakeDir("images/A04A.c16");
  game.WriteFile("images/A01A.c16", "x");
  EXPECT_EQ(FindSpriteName((game.path() / "images").string(), 0, 4, 0, 0), "A01A");
}

TEST(FindSpriteNameTest, MissingFolderGivesTheAskedName) {
  TempDir game;
  // Part 16 gives 'Q' and breed 25 gives 'Z', the last letter.
  EXPECT_EQ(FindSpriteName((game.path() / "nowhere").string(), 16, 5, 25, 7), "Q75Z");
}

TEST(FindSpriteNameTest, TheHighestAgeEndsQuickly) {
  // Every age from the asked one down is a candidate; the lookup must not try them one by one.
  TempDir game;
  game.WriteFile("images/A01A.c16", "x");
  const int32_t top = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(FindSpriteName((game.path() / "images").string(), 0, top, 0, 0), "A01A");
  // With no folder to list, the asked age is written out in full, all ten digits of it.
  EXPECT_EQ(FindSpriteName((game.path() / "nothing").string(), 0, top, 0, 0), "A0" + std::to_string(top) + "A");
}

}  // namespace
}  // namespace kav

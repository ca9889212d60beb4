/*
 * Checks how installed breeds are recognised by their sprite file names and kept as a list in
 * det_breed.txt. A search turns the sprites it finds into entries in letter and digit order,
 * appends them to the list in the shared state and saves the whole list, which a later load reads
 * back. The search, save and load tests share a fixture that points state.C3Dir at a temporary
 * game folder; that has to be done before a search. Failures are read from the recorded log lines
 * and from what is left in the list.
 */
#include "gamedata/breeds.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/context_fixture.h"
#include "support/game_folder_builder.h"

namespace kav {
namespace {

using kavtest::ContextFixture;
using kavtest::FakeProgressBar;
using kavtest::GameFolderBuilder;
using kavtest::LogLine;
using kavtest::TempDir;

// One file in an otherwise empty images folder, and the question BreedExists is asked about it.
struct ExistsCase {
  const char* name;
  const char* file;  // put into the images folder
  // Part and breed count from 0 for the letter a. The file name has another order: A44B.C16 is
  // part 0, digit 4, age 4, breed 1.
  int32_t part, breed, digit;
  bool exists;
};

TEST(BreedExistsTest, LooksForThePartsSpriteOfTheBreedForAnyAge) {
  // The age character is free, so a0xa.c16 counts, while the other three must fit and nothing may
  // follow them before the extension. Digit 10 and breed -1 have no character in such a name and
  // give false.
  const ExistsCase cases[] = {
      {"head of A0, age 4", "a04a.c16", 0, 0, 0, true},
      {"upper case file", "A44B.C16", 0, 1, 4, true},
      {"any age character", "a0xa.c16", 0, 0, 0, true},
      {"other digit", "a04a.c16", 0, 0, 1, false},
      {"other breed", "a04a.c16", 0, 1, 0, false},
      {"body is not a head", "b04a.c16", 0, 0, 0, false},
      {"body asked as part 1", "b04a.c16", 1, 0, 0, true},
      {"other extension", "a04a.att", 0, 0, 0, false},
      {"longer name", "a04aa.c16", 0, 0, 0, false},
      {"hidden files do not count", ".a04a.c16", 0, 0, 0, false},
      {"digit 10 is no digit", "a04a.c16", 0, 0, 10, false},
      {"negative breed", "a04a.c16", 0, -1, 0, false},
  };
  // A new folder for each case keeps the file of one case from answering for the next.
  for (const ExistsCase& c : cases) {
    TempDir dir;
    GameFolderBuilder game(dir.path());
    game.AddSprite(c.file);
    EXPECT_EQ(BreedExists(game.ImagesDir().string(), c.part, c.breed, c.digit), c.exists) << c.name;
    // The program names the folder in lower case; the game may not.
    EXPECT_EQ(BreedExists(dir.str() + "/images", c.part, c.breed, c.digit), c.exists) << c.name;
  }
  // A folder that does not exist means no breed, not an exception.
  EXPECT_FALSE(BreedExists("/nonexistent/kavelstrum/images", 0, 0, 0));
}

TEST(MakeBreedEntryTest, NamesTheBreedWithItsGenderSpeciesAndKey) {
  ContextFixture f;
  f.state.BreedNames[1][6] = "Swamp ettin";
  // The names are indexed by breed, then digit. Digit 6 gives Female and Ettin, and the key is the
  // breed's letter followed by that digit.
  EXPECT_EQ(MakeBreedEntry(f.state, 1, 6), (BreedListEntry{"[B] Swamp ettin", "Female", "Ettin", "B6"}));
  // A breed without a name still gets an entry, and the space after the bracket stays.
  EXPECT_EQ(MakeBreedEntry(f.state, 25, 3), (BreedListEntry{"[Z] ", "Male", "Geat", "Z3"}));
}

// A program folder and a game folder side by side.
struct BreedFixture : ContextFixture {
  // gameDir has to be declared before game: members are initialised in the order of their
  // declaration, and game is built from gameDir's path.
  BreedFixture() : game(gameDir.path()) { state.C3Dir = gameDir.str(); }
  TempDir gameDir;
  GameFolderBuilder game;
  FakeProgressBar splash;
};

TEST(LocateBreedsTest, ListsTheInstalledBreedsInLetterAndDigitOrderAndSavesTheList) {
  BreedFixture f;
  f.state.BreedNames[0][0] = "Meadow norn";
  // The order is mixed on purpose. Two ages of A0 must give one entry, the body sprite B04A.C16
  // none of its own, and a84c and a97d none at all, as digits 8 and 9 are not listed.
  for (const char* file : {"A70Z.c16", "a44b.c16", "B04A.C16", "a04a.c16", "a0Xa.c16", "a84c.c16", "a97d.c16"})
    f.game.AddSprite(file);
  f.state.BreedList = {{"[Q] before", "Male", "Norn", "Q0"}};  // the search appends

  LocateBreeds(f.context, f.splash);

  const std::vector<BreedListEntry> expected = {
      {"[Q] before", "Male", "Norn", "Q0"},
      {"[A] Meadow norn", "Male", "Norn", "A0"},
      {"[B] ", "Female", "Norn", "B4"},
      {"[Z] ", "Female", "Geat", "Z7"},
  };
  EXPECT_EQ(f.state.BreedList, expected);
  // The bar and the event rounds count 26 steps, not the three breeds found; a game without images
  // also advances the bar 26 times.
  EXPECT_EQ(f.splash.advances, 26);
  EXPECT_EQ(f.splash.value, 26);
  EXPECT_EQ(f.services.eventRounds, 26);
  EXPECT_TRUE(f.log.lines.empty());
  // The entry that was there before the search is saved too, because the file holds the whole
  // list.
  EXPECT_EQ(f.ReadProgramFile("det_breed.txt"),
            "\"[Q] before\",\"Male\",\"Norn\",\"Q0\"\r\n"
            "\"[A] Meadow norn\",\"Male\",\"Norn\",\"A0\"\r\n"
            "\"[B] \",\"Female\",\"Norn\",\"B4\"\r\n"
            "\"[Z] \",\"Female\",\"Geat\",\"Z7\"\r\n");

  // A later start with the same game reads the same list back without searching.
  f.state.BreedList.clear();
  EXPECT_TRUE(LoadBreeds(f.context));
  EXPECT_EQ(f.state.BreedList, expected);
}

TEST(LocateBreedsTest, AGameWithoutImagesGivesAnEmptyList) {
  BreedFixture f;
  f.state.C3Dir = f.folder.str() + "/no game here";
  LocateBreeds(f.context, f.splash);
  EXPECT_TRUE(f.state.BreedList.empty());
  EXPECT_EQ(f.splash.advances, 26);
  EXPECT_EQ(f.ReadProgramFile("det_breed.txt"), "");
  EXPECT_TRUE(f.log.lines.empty());
}

TEST(LocateBreedsTest, AFailedSaveTellsWhatWasBeingDoneAndKeepsTheEntries) {
  BreedFixture f;
  f.game.AddSprite("a04a.c16");
  // This folder is never made, so the sprite is found but the save fails.
  f.context.programFolder = f.folder.path() / "gone";

  LocateBreeds(f.context, f.splash);

  ASSERT_EQ(f.state.BreedList.size(), 1u);
  EXPECT_EQ(f.log.lines,
            (std::vector<LogLine>{{1, "LocateBreeds: Error 76:Path not found"},
                                  {1, "LocateBreeds: I was saving to " + (f.folder.path() / "gone" / "det_breed.txt").string()}}));
}

TEST(SaveBreedsTest, WritesTheListAsItStandsAndReportsAFailure) {
  BreedFixture f;
  f.state.BreedList = {{"[A] Say \"hi\"", "Male", "Norn", "A0"}};
  EXPECT_TRUE(SaveBreeds(f.context));
  // A double quote would end the field early when the list is read back, so those inside a name
  // are written as single quotes.
  EXPECT_EQ(f.ReadProgramFile("det_breed.txt"), "\"[A] Say 'hi'\",\"Male\",\"Norn\",\"A0\"\r\n");

  f.context.programFolder = f.folder.path() / "gone";
  EXPECT_FALSE(SaveBreeds(f.context));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "SaveBreeds: Error 76:Path not found"}}));
}

struct LoadFailure {
  const char* name;
  const char* content;  // nullptr: no file
  const char* message;
};

TEST(LoadBreedsTest, AMissingOrBrokenListLeavesItEmptyWithOneMessage) {
  // In the last two cases the first fields are readable, yet nothing of them may stay. The
  // unclosed quote before A0 takes in the line end and runs on to the end of the file.
  const LoadFailure cases[] = {
      {"missing file", nullptr, "LoadBreeds: Error 53:File not found"},
      {"record cut short", "\"[A] \",\"Male\",\"Norn\",\"A0\"\r\n\"[B] \",\"Male\"\r\n",
       "LoadBreeds: Error 62:Input past end of file"},
      {"quote never closed", "\"[A] \",\"Male\",\"Norn\",\"A0\r\n", "LoadBreeds: Error 62:Input past end of file"},
  };
  for (const LoadFailure& c : cases) {
    BreedFixture f;
    f.logWindow.popupOnErrors = false;
    // An old entry shows that a failed load empties the list instead of leaving it as it was.
    f.state.BreedList = {{"[Q] before", "Male", "Norn", "Q0"}};
    if (c.content) f.WriteProgramFile("det_breed.txt", c.content);

    EXPECT_FALSE(LoadBreeds(f.context)) << c.name;

    EXPECT_TRUE(f.state.BreedList.empty()) << c.name;
    EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, c.message}})) << c.name;
    EXPECT_FALSE(f.state.FatalError) << c.name;
    EXPECT_EQ(f.services.beeps, 0) << c.name;
  }
}

}  // namespace
}  // namespace kav

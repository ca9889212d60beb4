/*
 * Checks how breed names travel between breeds.txt, the name table and the breed list. Loading
 * puts each record's name into the table; saving first takes names back from the list entries into
 * the table and then writes the whole table. A record gives digit, letter and name, while the
 * table is indexed by letter and then digit, so the two numbers swap places between file and
 * table. Each ContextFixture brings its own state, log and program folder, and a second one is
 * used where a result has to be read into a fresh table.
 */
#include "datafiles/breed_names_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/context_fixture.h"

namespace kav {
namespace {

using kavtest::ContextFixture;
using kavtest::LogLine;

// The lines of a file written with CR LF endings; the last line must be ended too.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // The mark keeps an unended last line from matching an expected one: "a\r\nb" gives "a" and
      // "UNTERMINATED:b". A text that does end in CR LF leaves start at its size, so no empty
      // extra line is added.
      lines.push_back("UNTERMINATED:" + text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(LoadBreedNamesTest, AnySubsetInAnyOrderWithTheLaterRecordWinning) {
  ContextFixture f;
  // No record in the file names this slot, so it shows that loading does not clear the table
  // first.
  f.state.BreedNames[2][0] = "kept";
  f.WriteProgramFile("breeds.txt", "4,1,\"First\"\r\n0,0,\"Meadow, wild\"\r\n4,1,\"Ember\"\r\n9,25,\"\"\r\n");

  EXPECT_TRUE(LoadBreedNames(f.context));

  // The record 4,1 means digit 4, letter 1 (B), which is slot [1][4].
  EXPECT_EQ(f.state.BreedNames[1][4], "Ember");
  EXPECT_EQ(f.state.BreedNames[0][0], "Meadow, wild");
  EXPECT_EQ(f.state.BreedNames[25][9], "");
  EXPECT_EQ(f.state.BreedNames[2][0], "kept");
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_FALSE(f.state.FatalError);
}

struct NamesFailure {
  const char* name;
  const char* content;  // nullptr: no file
  ErrorCode code;
};

TEST(LoadBreedNamesTest, ABrokenOrMissingFileIsFatalAndKeepsTheNamesReadBefore) {
  // Digits run from 0 to 9 and letters from 0 to 25, so 10 and 26 are the first values outside.
  // Each file starts with a good record, so the test can tell that "A" survives the failure in the
  // second one.
  const NamesFailure cases[] = {
      {"missing file", nullptr, ErrorCode::FileNotFound},
      {"digit 10", "0,0,\"A\"\r\n10,0,\"x\"\r\n", ErrorCode::SubscriptOutOfRange},
      {"letter 26", "0,0,\"A\"\r\n0,26,\"x\"\r\n", ErrorCode::SubscriptOutOfRange},
      {"negative digit", "0,0,\"A\"\r\n-1,0,\"x\"\r\n", ErrorCode::SubscriptOutOfRange},
      {"name missing", "0,0,\"A\"\r\n1,0\r\n", ErrorCode::InputPastEndOfFile},
      {"letter not a number", "0,0,\"A\"\r\n1,B,\"x\"\r\n", ErrorCode::TypeMismatch},
  };
  for (const NamesFailure& c : cases) {
    ContextFixture f;
    // The window is still expected to be shown once, so a fatal failure does not depend on this
    // setting.
    f.logWindow.popupOnErrors = false;
    if (c.content) f.WriteProgramFile("breeds.txt", c.content);

    EXPECT_FALSE(LoadBreedNames(f.context)) << c.name;

    EXPECT_EQ(f.log.lines, ContextFixture::RequiredFileFailure("LoadBreedNames", c.code, "breeds.txt")) << c.name;
    EXPECT_EQ(f.state.BreedNames[0][0], c.content ? "A" : "") << c.name;
    EXPECT_TRUE(f.state.FatalError) << c.name;
    EXPECT_EQ(f.logWindow.shown, 1) << c.name;
    EXPECT_EQ(f.services.beeps, 1) << c.name;
  }
}

TEST(BreedNameFromEntryTextTest, TakesTheTrimmedTextAfterTheFirstBracket) {
  // Only the first closing bracket counts, so "a ] b" keeps its own. An opening bracket is not
  // needed ("x]y" gives "y"), and a text without a closing bracket is taken whole and trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"[A]  Forest norn ", "Forest norn"},
      {"  Forest norn  ", "Forest norn"},
      {"[B] a ] b", "a ] b"},
      {"[C]", ""},
      {"", ""},
      {"x]y", "y"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(BreedNameFromEntryText(text), name) << text;
}

TEST(SaveBreedNamesTest, TakesNamesBackFromTheListAndWritesAll260Records) {
  ContextFixture f;
  // No list entry has the key D9, so this name can reach the file only from the table.
  f.state.BreedNames[3][9] = "not installed, kept";
  // The last member is the key, a letter and a digit: "B4" leads to slot [1][4] and "Z7" to
  // [25][7]. The slot comes from the key, not from the bracket in the text.
  f.state.BreedList = {
      {"[A]  Forest norn ", "Male", "Norn", "A0"},
      {"Ember norn", "Female", "Norn", "B4"},
      {"[Z] Bad \"one\"", "Female", "Geat", "Z7"},
  };

  EXPECT_TRUE(SaveBreedNames(f.context));

  EXPECT_EQ(f.state.BreedList[0].Text, "[A] Forest norn");
  // The entry had no bracket; saving puts one in front, with the letter taken from the key.
  EXPECT_EQ(f.state.BreedList[1].Text, "[B] Ember norn");
  EXPECT_EQ(f.state.BreedNames[0][0], "Forest norn");
  EXPECT_EQ(f.state.BreedNames[1][4], "Ember norn");
  EXPECT_EQ(f.state.BreedNames[25][7], "Bad \"one\"");

  std::vector<std::string> lines = CrLfLines(f.ReadProgramFile("breeds.txt"));
  ASSERT_EQ(lines.size(), 260u);
  EXPECT_EQ(lines[0], "0,0,\"Forest norn\"");
  EXPECT_EQ(lines[1], "1,0,\"\"");
  EXPECT_EQ(lines[10 + 4], "4,1,\"Ember norn\"");
  EXPECT_EQ(lines[30 + 9], "9,3,\"not installed, kept\"");
  EXPECT_EQ(lines[250 + 7], "7,25,\"Bad 'one'\"");
  EXPECT_EQ(lines[259], "9,25,\"\"");
  EXPECT_TRUE(f.log.lines.empty());

  // Read back into a fresh table, every name is there again (the double quote as an apostrophe).
  ContextFixture g;
  std::filesystem::copy_file(f.folder.path() / "breeds.txt", g.folder.path() / "breeds.txt");
  ASSERT_TRUE(LoadBreedNames(g.context));
  // Only the file got the apostrophes; the table in f still has the double quotes, so the copy is
  // changed before it is compared.
  BreedNameTable expected = f.state.BreedNames;
  expected[25][7] = "Bad 'one'";
  EXPECT_EQ(g.state.BreedNames, expected);
}

TEST(SaveBreedNamesTest, AnEntryWhoseKeyNamesNoBreedIsLeftAlone) {
  ContextFixture f;
  // A lower-case letter and an empty key both name no breed. Such entries keep even their outer
  // blanks, and saving still succeeds and writes every record.
  f.state.BreedList = {{"  odd  ", "Male", "Norn", "a0"}, {"[?] x", "Male", "Norn", ""}};
  EXPECT_TRUE(SaveBreedNames(f.context));
  EXPECT_EQ(f.state.BreedList[0].Text, "  odd  ");
  EXPECT_EQ(f.state.BreedList[1].Text, "[?] x");
  EXPECT_EQ(CrLfLines(f.ReadProgramFile("breeds.txt")).size(), 260u);
}

TEST(SaveBreedNamesTest, AFileOfOneRecordIsWrittenBackWhole) {
  ContextFixture f;
  f.WriteProgramFile("breeds.txt", "4,1,\"Only\"\r\n");
  ASSERT_TRUE(LoadBreedNames(f.context));
  ASSERT_TRUE(SaveBreedNames(f.context));
  std::vector<std::string> lines = CrLfLines(f.ReadProgramFile("breeds.txt"));
  ASSERT_EQ(lines.size(), 260u);
  EXPECT_EQ(lines[14], "4,1,\"Only\"");
  int named = 0;
  // A record without a name ends in two quotes side by side, so each line lacking them adds one.
  for (const auto& line : lines) named += line.find("\"\"") == std::string::npos;
  EXPECT_EQ(named, 1);
}

TEST(SaveBreedNamesTest, AFailedWriteIsLoggedAndReportedNotThrown) {
  ContextFixture f;
  f.context.programFolder = f.folder.path() / "gone";
  EXPECT_FALSE(SaveBreedNames(f.context));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "SaveBreedNames: Error 76:Path not found"}}));

  // A folder where the file should be: the write fails and the folder stays.
  ContextFixture g;
  g.folder.MakeDir("breeds.txt");
  EXPECT_FALSE(SaveBreedNames(g.context));
  ASSERT_EQ(g.log.lines.size(), 1u);
  EXPECT_EQ(g.log.lines[0].level, 1);
  // rfind with position 0 matches only at the start. The error number is left open here; only the
  // form of the message is checked.
  EXPECT_EQ(g.log.lines[0].text.rfind("SaveBreedNames: Error ", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(g.folder.path() / "breeds.txt"));
}

TEST(LoadBreedNamesTest, TheShippedFileNamesTheSampleBreedsAndIsWrittenAsTheProgramWrites) {
  ContextFixture f;
  f.context.programFolder = KAVELSTRUM_SOURCE_DIR "/data";
  ASSERT_TRUE(LoadBreedNames(f.context));
  EXPECT_TRUE(f.log.lines.empty());
  for (int letter = 0; letter < kBreedLetters; ++letter) {
    for (int digit = 0; digit < kSpeciesDigits; ++digit) {
      // Letters A and B with digits 0 and 4: four slots must be named and the other 256 empty.
      bool sample = letter < 2 && (digit == 0 || digit == 4);
      EXPECT_EQ(f.state.BreedNames[letter][digit].empty(), !sample) << letter << "," << digit;
    }
  }
  // Written again by the program, the file is byte for byte the same.
  const std::string shipped = kavtest::ReadWholeFile(KAVELSTRUM_SOURCE_DIR "/data/breeds.txt");
  // Moved to the temporary folder before saving; otherwise the save would write over the shipped
  // file itself.
  f.context.programFolder = f.folder.path();
  ASSERT_TRUE(SaveBreedNames(f.context));
  EXPECT_EQ(f.ReadProgramFile("breeds.txt"), shipped);
}

}  // namespace
}  // namespace kav

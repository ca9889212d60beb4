/*
 * Checks how the numbers in .att text end up in a table of 17 x 17 grids, one grid per set and
 * part, and how an index by breed, digit and age points at those sets. The tests climb in layers:
 * ParseATTText on strings, NewLoadATT on one file, ATTFileDamage on what the poses need, then
 * CountATTFiles, FillATTIndexGaps and LoadAllATTs on a whole temporary game folder. The small
 * helpers at the top come in pairs, one making file text and the other the grid that text must
 * give. Tests share no state: each builds its own table, folder and log, and many expect what was
 * stored before a failure to stay.
 */
#include "gamedata/att_files.h"
#include "gamedata/game_subfolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "core/path_text.h"
#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "support/att_fixtures.h"
#include "support/context_fixture.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/platform_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::AttachmentText;
using kavtest::ContextFixture;
using kavtest::FakeProgressBar;
using kavtest::GameFolderBuilder;
using kavtest::LogLine;
using kavtest::RecordingLog;
using kavtest::TempDir;

using Rows = std::vector<std::vector<int16_t>>;

// The 17 x 17 numbers of one set and part, rows given by `rows` and zeros elsewhere.
Rows FullGrid(const Rows& rows) {
  // Nothing here checks bounds, so `rows` must hold at most 17 rows of at most 17 numbers. Cells
  // that are not given stay 0, so comparing the whole grid also proves that nothing was written
  // beyond the expected numbers.
  Rows grid(17, std::vector<int16_t>(17, 0));
  for (size_t n = 0; n < rows.size(); ++n)
    for (size_t k = 0; k < rows[n].size(); ++k) grid[n][k] = rows[n][k];
  return grid;
}

Rows StoredGrid(const ATTTable& atts, int32_t set, int32_t part) {
  // A read that the table refuses turns into -9999, a number no expected grid holds, so a wrong
  // set or part fails the comparison instead of passing as zeros.
  Rows grid(17, std::vector<int16_t>(17, 0));
  for (int n = 0; n < 17; ++n)
    for (int k = 0; k < 17; ++k) grid[n][k] = atts.Get(set, part, n, k).value_or(-9999);
  return grid;
}

// Numbers(1, 3) gives "1 2 3": the space goes before each number but the first, so the line has no
// trailing space and no line end.
std::string Numbers(int from, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += (i ? " " : "") + std::to_string(from + i);
  return line;
}

// Lines(3) gives "1\r\n2\r\n3\r\n". The stored form of the same numbers is OnePerLine, with a
// count of at most 17 since a grid has no more rows.
std::string Lines(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += std::to_string(n + 1) + "\r\n";
  return text;
}

// Gives a grid of a single row, so Counting(1, 17) is what must remain of the text Numbers(1, 18)
// once the eighteenth number is refused. Callers that need the bare row take element [0].
Rows Counting(int from, int count) {
  std::vector<int16_t> row;
  for (int i = 0; i < count; ++i) row.push_back(static_cast<int16_t>(from + i));
  return {row};
}

Rows OnePerLine(int count) {
  Rows rows;
  for (int n = 0; n < count; ++n) rows.push_back({static_cast<int16_t>(n + 1)});
  return rows;
}

// Row n runs from n * 100 to n * 100 + 16, so the last row is 1600 to 1616. No number occurs
// twice, which makes swapped rows and columns or a shifted line show up.
Rows Square17() {
  Rows rows;
  for (int n = 0; n < 17; ++n) rows.push_back(Counting(n * 100, 17)[0]);
  return rows;
}

std::string Square17Text() {
  std::string text;
  for (int n = 0; n < 17; ++n) text += Numbers(n * 100, 17) + "\r\n";
  return text;
}

// `stored` is checked even when `error` is set, because the parser keeps the numbers it stored
// before it stopped.
struct ParseCase {
  const char* name;
  std::string text;
  Rows stored;
  std::optional<ErrorCode> error;
};

TEST(ParseATTTextTest, StoresLinesAndNumbersAsTheGameWritesThem) {
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A piece counts by its
  // leading number: "7px" is 7, "5-3" is 5, and "x" or a lone sign is 0. In "1 2\n3\r\n4" the line
  // feed is part of the piece "2\n3", which reads as 2, so the 3 is lost and 4 lands on the second
  // row. In "1 32768 5\r\n6" the 1 is stored, 32768 stops the parse, and neither 5 nor 6 is
  // reached.
  const ParseCase cases[] = {
      {"plain lines", "1 2 3\r\n4 5\r\n", {{1, 2, 3}, {4, 5}}, std::nullopt},
      {"doubled, leading and trailing spaces", "1  2\r\n 3   4 \r\n", {{1, 2}, {3, 4}}, std::nullopt},
      {"an empty line ends the file", "1\r\n\r\n2\r\n", {{1}}, std::nullopt},
      {"an all-space line ends the file", "1\r\n   \r\n2 3", {{1}}, std::nullopt},
      {"carriage return alone ends a line, the last needs none", "1\r2\r3 4", {{1}, {2}, {3, 4}}, std::nullopt},
      {"a line feed alone does not end a line", "1 2\n3\r\n4", {{1, 2}, {4}}, std::nullopt},
      {"leading numbers, halves to even", "2.5 3.5 -2.5 7px x -0.4 +6", {{2, 4, -2, 7, 0, 0, 6}}, std::nullopt},
      {"the 16-bit limits", "32767 -32768", {{32767, -32768}}, std::nullopt},
      {"odd whole numbers", "007 -0 5-3 3. - +", {{7, 0, 5, 3, 0, 0}}, std::nullopt},
      {"nine digits", "1 123456789", {{1}}, ErrorCode::Overflow},
      {"twenty digits", "99999999999999999999", {}, ErrorCode::Overflow},
      {"seventeen lines of seventeen fit", Square17Text(), Square17(), std::nullopt},
      {"empty file", "", {}, std::nullopt},
      {"beyond 16 bits", "1 32768 5\r\n6", {{1}}, ErrorCode::Overflow},
      {"below 16 bits", "4\r\n-32769", {{4}}, ErrorCode::Overflow},
      {"eighteen numbers", Numbers(1, 18), Counting(1, 17), ErrorCode::SubscriptOutOfRange},
      {"eighteen lines", Lines(18), OnePerLine(17), ErrorCode::SubscriptOutOfRange},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ATTTable atts;
    // The bound is inclusive: Redim(2) gives sets 0, 1 and 2. The text goes into the middle one,
    // so a write that strays to either neighbour is seen.
    ASSERT_TRUE(atts.Redim(2));
    EXPECT_EQ(ParseATTText(c.text, atts, 1, 5), c.error);
    EXPECT_EQ(StoredGrid(atts, 1, 5), FullGrid(c.stored));
    EXPECT_EQ(StoredGrid(atts, 0, 5), FullGrid({}));  // other sets untouched
    EXPECT_EQ(StoredGrid(atts, 2, 5), FullGrid({}));
  }
}

TEST(ParseATTTextTest, RefusesASetOrPartOutsideTheTable) {
  ATTTable atts;
  // Only set 0 exists after this, and parts run from 0 to 16, so set 1, part 17 and set -1 are
  // each just outside. The refused calls must leave every value at 0.
  ASSERT_TRUE(atts.Redim(0));
  EXPECT_EQ(ParseATTText("1 2", atts, 1, 0), ErrorCode::SubscriptOutOfRange);
  EXPECT_EQ(ParseATTText("1 2", atts, 0, 17), ErrorCode::SubscriptOutOfRange);
  EXPECT_EQ(ParseATTText("1 2", atts, -1, 0), ErrorCode::SubscriptOutOfRange);
  for (int16_t value : atts.Values()) ASSERT_EQ(value, 0);
}

// A game folder and a state whose ATTs has sets 0..3 and whose index is all -1.
struct NewLoadATTFixture {
  NewLoadATTFixture() {
    // `atts` itself is never handed to a load. It stays at zeros so that a test can compare the
    // state's values with it.
    atts.Redim(3);
    state.ATTs = atts;
    FillATTIndex(state.ATTIndex, -1);
  }
  // Joins the path as text, with the spelling the test asks for, so it can differ in case from the
  // file on disk.
  std::string PathOf(const std::string& name) const { return dir.str() + kavtest::Native("/body data/") + name; }

  // `dir` must be declared before `game`: members are initialised in order of declaration, and
  // `game` is built from dir.path().
  TempDir dir;
  GameFolderBuilder game{dir.path()};
  ATTTable atts;
  AppState state;
  RecordingLog log;
};

TEST(NewLoadATTTest, ReadsTheFileWithoutRegardToCaseAndRecordsTheSetForThisAgeAndOlder) {
  NewLoadATTFixture f;
  f.game.AddAttachment("B24C.ATT", AttachmentText({{10, 20}, {30, 40, 50}}));
  // part 1, age 4, digit 2, breed C (2), set 3
  EXPECT_TRUE(NewLoadATT(f.PathOf("b24c.att"), 1, 4, 2, 2, 3, f.state, f.log));
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_EQ(StoredGrid(f.state.ATTs, 3, 1), FullGrid({{10, 20}, {30, 40, 50}}));
  // A file for age 4 serves ages 4 to 9 until an older one replaces it, while ages 0 to 3 keep
  // their -1.
  for (int age = 0; age < 10; ++age) EXPECT_EQ(f.state.ATTIndex[2][2][age], age >= 4 ? 3 : -1) << age;
  // Digit 6 is the one that gap filling would derive from digit 2. Loading a single file must not
  // do that; it is left to FillATTIndexGaps.
  EXPECT_EQ(f.state.ATTIndex[2][6][4], -1);  // only this digit
}

TEST(NewLoadATTTest, MissingFileIsLoggedAndChangesNothing) {
  NewLoadATTFixture f;
  fs::create_directories(f.game.BodyDataDir() / "A04A.att");  // a folder of that name is no file
  // The message must repeat the path exactly as it was passed in, so the same string is used for
  // the call and for the expected line.
  const std::string path = f.PathOf("A04A.att");
  EXPECT_FALSE(NewLoadATT(path, 0, 4, 0, 0, 1, f.state, f.log));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{4, "NewLoadATT: " + path + " not found!"}}));
  EXPECT_EQ(f.state.ATTIndex[0][0][4], -1);
  EXPECT_EQ(f.state.ATTs.Values(), f.atts.Values());
}

struct FailureCase {
  const char* name;
  std::string text;
  int32_t breed;
  int32_t set;
  const char* message;
  bool indexSet;  // the index entries were recorded before the failure
  Rows stored;
};

// The cases pin down the order of steps: the index is written first, then the text is parsed. Set
// 4 fits an index entry but not a table of sets 0 to 3, so the index keeps 4 although the parse
// fails. Set 40000 does not fit a 16-bit entry and breed 26 is past the last row, so both fail
// before any index entry changes.
TEST(NewLoadATTTest, FailureAfterTheFileWasFoundIsLoggedAndKeepsWhatWasDone) {
  const FailureCase cases[] = {
      {"eighteen lines", Lines(18), 0, 2, "NewLoadATT: Error 9:Subscript out of range", true, OnePerLine(17)},
      {"number beyond 16 bits", "1 2\r\n70000", 0, 2, "NewLoadATT: Error 6:Overflow", true, {{1, 2}}},
      {"set beyond the table", "1 2", 0, 4, "NewLoadATT: Error 9:Subscript out of range", true, {}},
      {"breed beyond Z", "1 2", 26, 2, "NewLoadATT: Error 9:Subscript out of range", false, {}},
      {"set beyond 16 bits", "1 2", 0, 40000, "NewLoadATT: Error 6:Overflow", false, {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewLoadATTFixture f;
    f.game.AddAttachment("A04A.att", c.text);
    EXPECT_FALSE(NewLoadATT(f.PathOf("A04A.att"), 0, 4, 0, c.breed, c.set, f.state, f.log));
    EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{4, c.message}}));
    // Breed 26 has no row in the index, so reading it here would go out of bounds in the test
    // itself.
    if (c.breed >= 0 && c.breed < 26) {
      EXPECT_EQ(f.state.ATTIndex[c.breed][0][3], -1);
      for (int age = 4; age < 10; ++age)
        EXPECT_EQ(f.state.ATTIndex[c.breed][0][age], c.indexSet ? c.set : -1) << age;
    }
    // Set 2 is read whatever set the case names. For sets 4 and 40000 the expected zeros show that
    // nothing strayed into a valid set.
    EXPECT_EQ(StoredGrid(f.state.ATTs, 2, 0), FullGrid(c.stored));
  }
}

// ---- Damaged attachment files ----

// A file whose every line ends with CR LF, with those ends replaced by `ends`.
std::string WithLineEnds(const std::string& text, const std::string& ends) {
  // The last line needs its CR LF too. Without it `find` gives npos, npos + 2 wraps round to 1,
  // and the loop would start again near the beginning instead of ending.
  std::string changed;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    changed += text.substr(at, end - at) + ends;
    at = end + 2;
  }
  return changed;
}

// The first `count` lines of a file.
std::string FirstLines(const std::string& text, int count) {
  // Each step moves just past one CR LF, so the result includes the line end of its last line, and
  // a count of 0 gives an empty string. The text must hold at least `count` line ends.
  size_t at = 0;
  for (int n = 0; n < count; ++n) at = text.find("\r\n", at) + 2;
  return text.substr(0, at);
}

// Line `line` (from 0) of a file replaced by `replacement`.
std::string WithLine(const std::string& text, int line, const std::string& replacement) {
  // The length of the lines before is the offset where line `line` starts. The tail is taken from
  // that line's own CR LF, so the replacement must not bring a line end with it.
  const size_t start = FirstLines(text, line).size();
  return text.substr(0, start) + replacement + text.substr(text.find("\r\n", start));
}

// No value in `damage` means the file must be accepted; otherwise the whole reason is compared
// word for word, except for the noise case.
struct DamageCase {
  const char* name;
  int32_t part;
  std::string text;
  std::optional<std::string> damage;  // "noise": any reason naming line 1
};

// The damage check is stricter than the parser, which would read "12x" as 12 and letters as 0
// without an error. It is also looser in one place: only the first 16 lines matter, so a 17th may
// hold anything or be empty.
TEST(ATTFileDamageTest, NamesWhatThePosesCannotUseAndAcceptsWhatGameFilesHold) {
  const std::string head = kavtest::TypicalAttachmentText(0, 1);
  const std::string body = kavtest::TypicalAttachmentText(1, 2);
  const std::string limb = kavtest::TypicalAttachmentText(9, 3);
  const std::string noise = kavtest::NoiseBytes(400, 7);
  const DamageCase cases[] = {
      // What game files hold.
      {"the head, 16 lines of 10 numbers", 0, head, std::nullopt},
      {"the body, 16 lines of 12 numbers", 1, body, std::nullopt},
      {"a limb, 16 lines of 4 numbers", 9, limb, std::nullopt},
      {"doubled, leading and trailing spaces", 9, WithLine(limb, 3, "  1   2 3  4   "), std::nullopt},
      {"carriage returns alone", 0, WithLineEnds(head, "\r"), std::nullopt},
      {"no break after the last line", 1, body.substr(0, body.size() - 2), std::nullopt},
      {"an empty 17th line", 9, limb + "\r\n", std::nullopt},
      {"an empty 17th line and more after it", 9, limb + "\r\nx y\r\n", std::nullopt},
      {"an extra 17th line", 0, head + "1 2\r\n", std::nullopt},
      {"a 17th line of anything", 0, head + "what?\r\n", std::nullopt},
      {"more numbers than the points need", 9, WithLine(limb, 0, "1 2 3 4 5 6"), std::nullopt},
      {"signs and points", 9, WithLine(limb, 5, "+1 -2 3.5 .5"), std::nullopt},
      // What no game file holds.
      {"letters", 0, "The quick brown fox\r\njumps over the lazy dog\r\n",
       "line 1 holds \"The\", which is no number"},
      {"1 2 3", 0, "1 2 3", "line 1 has 3 numbers where the head's 5 points need 10"},
      {"an empty file", 0, "", "it has 0 lines where the 16 poses need 16"},
      {"400 bytes of noise", 0, noise, "noise"},
      {"15 lines", 9, FirstLines(limb, 15), "it has 15 lines where the 16 poses need 16"},
      {"an empty line after 4", 1, FirstLines(body, 4) + "   \r\n" + body.substr(FirstLines(body, 4).size()),
       "it has 4 lines before an empty line where the 16 poses need 16"},
      {"a short body line", 1, WithLine(body, 6, "1 2 3 4 5 6 7 8 9 10"),
       "line 7 has 10 numbers where the body's 6 points need 12"},
      {"a short limb line", 16, WithLine(limb, 15, "7"), "line 16 has 1 number where part q's 2 points need 4"},
      {"a piece 12x", 9, WithLine(limb, 2, "1 12x 3 4"), "line 3 holds \"12x\", which is no number"},
      {"a lone sign", 9, WithLine(limb, 0, "1 - 3 4"), "line 1 holds \"-\", which is no number"},
      {"two points", 9, WithLine(limb, 0, "1 2.5.0 3 4"), "line 1 holds \"2.5.0\", which is no number"},
      {"line feeds alone", 9, "1 2 3 4\n5 6 7 8\n", "line 1 holds \"4\\x0A5\", which is no number"},
      {"bytes beyond ASCII shown as codes", 9, WithLine(limb, 0, "1 2 3 \"\xC3\xA9\t\\"),
       "line 1 holds \"\\x22\\xC3\\xA9\\x09\\x5C\", which is no number"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> damage = ATTFileDamage(c.text, c.part);
    if (c.damage == "noise") {
      ASSERT_TRUE(damage.has_value());
      EXPECT_TRUE(damage->starts_with("line 1 ")) << *damage;
      // The reason quotes bytes from the file, so noise is the test that every one of them was
      // turned into printable ASCII.
      for (char ch : *damage) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << *damage;
    } else {
      EXPECT_EQ(damage, c.damage);
    }
  }
}

// Breed A's adult male norn with every part file sound but: the head of letters, a short body line,
// a piece "12x" in part c, part d larger than the limit (a sparse file), part e of exactly the
// limit (a sound file, an empty line, then padding), a number beyond 16 bits in part f.
struct DamagedGameFixture {
  DamagedGameFixture() {
    // Every part starts out sound, and the lines below then spoil single entries. `texts` keeps
    // what each file holds, apart from part 3, so the test can parse the same text by itself and
    // compare.
    for (int part = 0; part < 17; ++part) texts.push_back(kavtest::TypicalAttachmentText(part, part));
    texts[0] = "The quick brown fox\r\njumps over the lazy dog\r\n";
    texts[1] = WithLine(texts[1], 6, "1 2 3 4 5 6 7 8 9 10");
    texts[2] = WithLine(texts[2], 2, "1 12x 3 4");
    // The empty line must come before the padding, since it ends the file for both the parser and
    // the damage check. The x's after it are never looked at.
    texts[4] = texts[4] + "\r\n";
    // The length is taken after the empty line was added, so the file comes out at exactly
    // kMaxATTFileBytes, the largest size that is still read.
    texts[4] += std::string(kMaxATTFileBytes - texts[4].size(), 'x');
    texts[5] = "1 2\r\n70000";
    for (int part = 0; part < 17; ++part) {
      const fs::path file = game.AddAttachment(Name(part), part == 3 ? "" : texts[part]);
      // Growing the empty file by one byte more than the limit gives it the size without writing
      // the content, so texts[3] is not what this file holds.
      if (part == 3) fs::resize_file(file, kMaxATTFileBytes + 1);
    }
    fixture.state.C3Dir = dir.str();
    // As the load takes it: the subfolder as the game folder spells it.
    ChooseGameSubfolders(fixture.state);
    fixture.state.BreedList.push_back({"", "", "", "A0"});
    FillATTIndex(fixture.state.ATTIndex, -1);
  }
  static std::string Name(int part) { return SpriteBaseName(part, 4, 0, 0) + ".att"; }
  std::string PathOf(int part) const { return Utf8FromPath(game.BodyDataDir() / Name(part)); }

  TempDir dir;
  GameFolderBuilder game{dir.path()};
  std::vector<std::string> texts;
  ContextFixture fixture;
  FakeProgressBar splash;
};

TEST(LoadAllATTsTest, NamesEachDamagedOrFailedFileOnceAndLoadsItAsBefore) {
  DamagedGameFixture f;
  std::vector<ATTFileFailure> failures;
  // The load runs inside the measurement, which gives the largest single allocation made
  // meanwhile. That is how the test can tell that the oversized file was refused by its size and
  // not after being read.
  const size_t largest = kavtest::LargestAllocationDuring([&] { LoadAllATTs(f.fixture.context, f.splash, 1, &failures); });

  const std::string tooLarge = "could not be read (NewLoadATT: Error 7:Out of memory): it is larger than 65536 bytes, "
                               "the most an attachment file may hold";
  // Failures come in part order, one per file. Part 4 is missing because its padding follows an
  // empty line. Part 5 is also too short for the poses, but only its read error is named, not
  // damage as well.
  EXPECT_EQ(failures, (std::vector<ATTFileFailure>{
                          {f.PathOf(0), "is damaged: line 1 holds \"The\", which is no number"},
                          {f.PathOf(1), "is damaged: line 7 has 10 numbers where the body's 6 points need 12"},
                          {f.PathOf(2), "is damaged: line 3 holds \"12x\", which is no number"},
                          {f.PathOf(3), tooLarge},
                          {f.PathOf(5), "could not be read (NewLoadATT: Error 6:Overflow)"},
                      }));
  EXPECT_EQ(ATTFileFailureText(failures[0]),
            "the attachment file " + f.PathOf(0) + " is damaged: line 1 holds \"The\", which is no number");
  // The file beyond the limit was never read: no buffer grew past the limit.
  EXPECT_LE(largest, kMaxATTFileBytes);

  // Every file that read loads as it always did; the one beyond the limit leaves zeros.
  for (int part = 0; part < 17; ++part) {
    SCOPED_TRACE(part);
    ATTTable alone;
    ASSERT_TRUE(alone.Redim(1));
    // The expected grid comes from the parser alone, so a damaged file must still load exactly as
    // its text parses. For part 5 both sides stop at 70000 and keep the 1 and 2 before it. Part 3
    // is skipped, which leaves zeros to compare with.
    if (part != 3) ParseATTText(f.texts[part], alone, 0, part);
    EXPECT_EQ(StoredGrid(f.fixture.state.ATTs, 0, part), StoredGrid(alone, 0, part));
  }
  EXPECT_EQ(f.fixture.state.ATTs.Get(0, 0, 0, 0), 0) << "letters read as 0";
  EXPECT_EQ(f.fixture.state.ATTs.Get(0, 2, 2, 1), 12) << "12x reads as 12";
  EXPECT_EQ(f.fixture.state.ATTIndex[0][0][4], 0);

  // Only the failures' own level-4 lines are logged: the caller names the files.
  EXPECT_EQ(f.fixture.log.lines, (std::vector<LogLine>{{4, "NewLoadATT: Error 7:Out of memory"},
                                                       {4, "NewLoadATT: Error 6:Overflow"}}));

  // The window's naming: one level-1 line each.
  RecordingLog named;
  LogATTFileFailures(named, failures);
  // Here damage is logged as well, unlike during the load, so there are five lines for five
  // failures. They keep the order of the list, which puts part 3 at position 3.
  ASSERT_EQ(named.lines.size(), 5u);
  EXPECT_EQ(named.lines[3], (LogLine{1, "LoadAllATTs: the attachment file " + f.PathOf(3) + " " + tooLarge}));
}

TEST(NewLoadATTTest, AFileBeyondTheLimitIsNotReadAndOneAtTheLimitIs) {
  NewLoadATTFixture f;
  const fs::path large = f.game.AddAttachment("A04A.att", "");
  fs::resize_file(large, kMaxATTFileBytes + 1);
  EXPECT_FALSE(NewLoadATT(f.PathOf("A04A.att"), 0, 4, 0, 0, 2, f.state, f.log));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{4, "NewLoadATT: Error 7:Out of memory"}}));
  EXPECT_EQ(f.state.ATTIndex[0][0][4], 2) << "the set is still recorded, as for an unreadable file";
  EXPECT_EQ(StoredGrid(f.state.ATTs, 2, 0), FullGrid({}));

  f.log.lines.clear();
  // The empty line again ends the file early. Were the nines after it parsed, they would overflow
  // and the load would fail, so success also shows that the parser stopped there.
  std::string atLimit = "5 6\r\n\r\n";
  atLimit += std::string(kMaxATTFileBytes - atLimit.size(), '9');
  f.game.AddAttachment("A04A.att", atLimit);
  EXPECT_TRUE(NewLoadATT(f.PathOf("A04A.att"), 0, 4, 0, 0, 2, f.state, f.log));
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_EQ(StoredGrid(f.state.ATTs, 2, 0), FullGrid({{5, 6}}));
}

TEST(CountATTFilesTest, CountsOrdinaryFilesOfThePatternWithoutRegardToCase) {
  TempDir dir;
  GameFolderBuilder game(dir.path());
  // Names run part letter, digit, age, breed letter. The age may be any single character, so
  // "A0xA.att" counts, while "A004A.att" is one character too long and "A04A.c16" has the wrong
  // extension.
  for (const char* name : {"A00A.att", "a05a.ATT", "A0xA.att",  // A0?A.att
                           "A04B.att", "A44A.att",              // other breed, other digit
                           "B04A.att", "A04A.c16", "A004A.att"})
    game.AddAttachment(name, "1");
  fs::create_directories(game.BodyDataDir() / "A03A.att");  // a folder is not counted

  const std::string folder = dir.str() + kavtest::Native("/body data");
  EXPECT_EQ(CountATTFiles(folder, 0, 0, 0), 3);
  EXPECT_EQ(CountATTFiles(folder, 0, 1, 0), 1);
  EXPECT_EQ(CountATTFiles(folder, 0, 0, 4), 1);
  EXPECT_EQ(CountATTFiles(folder, 1, 0, 0), 1);
  EXPECT_EQ(CountATTFiles(folder, 0, 2, 0), 0);
  EXPECT_EQ(CountATTFiles(dir.str() + kavtest::Native("/no such folder"), 0, 0, 0), 0);

  // The sum over the breed list lists the folder once but counts the same files.
  ContextFixture fixture;
  fixture.state.C3Dir = dir.str();
  fixture.state.BodyDataSubdir = BodyDataSubdirText();
  // The sum is taken per list entry, so the repeated A0 adds its 3 files twice. The empty tag adds
  // none, A4 finds A44A.att, and C0 has no files, which makes 8 in all.
  for (const char* tag : {"A0", "A0", "B0", "", "A4", "C0"}) fixture.state.BreedList.push_back({"", "", "", tag});
  EXPECT_EQ(CountHeadATTFiles(fixture.context), 3 + 3 + 1 + 0 + 1 + 0);
  fixture.state.C3Dir = dir.str() + kavtest::Native("/missing");
  EXPECT_EQ(CountHeadATTFiles(fixture.context), 0);
}

struct IndexEntry {
  int breed, digit, age, value;
};

struct GapCase {
  const char* name;
  std::vector<IndexEntry> given;
  std::vector<IndexEntry> expected;
};

// Gaps are filled within one age and never from a neighbouring one, hence B's -1 at age 3. A
// female's digit is her male's plus 4. Males have to be filled first: in the second case C's male
// gets 1 from A's male, and C's female then takes that 1, not the 6 of A's female. Digit 8 looks
// at 4 in the same way, so it gets 6 where digit 4 holds 6.
TEST(FillATTIndexGapsTest, FillsMalesFromBreedAAndFemalesFromTheirMaleFirst) {
  constexpr int A = 0, B = 1, C = 2, D = 3;
  const GapCase cases[] = {
      {"a male takes breed A's, his female then takes his",
       {{A, 0, 4, 1}},
       {{B, 0, 4, 1}, {B, 4, 4, 1}, {A, 4, 4, 1}, {B, 0, 3, -1}}},
      {"a female takes her own breed's male before breed A's",
       {{A, 0, 4, 1}, {A, 4, 4, 6}, {B, 0, 4, 2}},
       {{B, 4, 4, 2}, {B, 0, 4, 2}, {C, 4, 4, 1}}},
      {"breed A's female only when breed A's male has none",
       {{A, 4, 4, 5}},
       {{A, 0, 4, -1}, {B, 0, 4, -1}, {B, 4, 4, 5}, {A, 4, 4, 5}}},
      {"breed A's female takes breed A's male", {{A, 1, 2, 3}}, {{A, 5, 2, 3}, {D, 5, 2, 3}}},
      {"entries that are set stay", {{A, 0, 4, 1}, {B, 0, 4, 7}, {B, 4, 4, 8}}, {{B, 4, 4, 8}, {B, 0, 4, 7}}},
      {"digits 8 and 9 look at 4 and 5", {{C, 4, 0, 6}}, {{C, 8, 0, 6}, {C, 9, 0, -1}, {D, 8, 0, -1}}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ATTIndexTable index;
    FillATTIndex(index, -1);
    // Only the given entries differ from -1, the mark of an empty entry, so whatever else appears
    // in the index was put there by the filling.
    for (const IndexEntry& e : c.given) index[e.breed][e.digit][e.age] = static_cast<int16_t>(e.value);
    FillATTIndexGaps(index);
    for (const IndexEntry& e : c.expected)
      EXPECT_EQ(index[e.breed][e.digit][e.age], e.value) << e.breed << "," << e.digit << "," << e.age;
  }
}

// A game with breed A male norn (heads for ages 0 and 4; every part at age 0, only the head and
// body at age 4), breed B female norn (age 4 only, written in lower case) and breed C male norn
// without any file. Each file's first line is (part, age, letter) so its place can be checked.
struct FreshReadFixture {
  FreshReadFixture() {
    // The age 4 set of breed A gets only parts 0 and 1, so the 15 others are missing while the
    // head is there. Ages without a head file must not lead to any log line.
    for (int part = 0; part < 17; ++part) AddFile(part, 0, 'A', 0, false);
    AddFile(0, 4, 'A', 0, false);
    AddFile(1, 4, 'A', 0, false);
    for (int part = 0; part < 17; ++part) AddFile(part, 4, 'B', 4, true);
    fixture.state.C3Dir = dir.str();
    fixture.state.BodyDataSubdir = BodyDataSubdirText();
    for (const char* tag : {"A0", "B4", "C0"}) fixture.state.BreedList.push_back({"", "", "", tag});
    FillATTIndex(fixture.state.ATTIndex, -1);
  }
  void AddFile(int part, int age, char letter, int digit, bool lowerCase) {
    // Part 2, digit 0, age 4 and letter A give "C04A.att". The text written into the file repeats
    // part, age and letter as numbers, so a grid shows which file it was read from.
    std::string name = std::string(1, static_cast<char>('A' + part)) + std::to_string(digit) + std::to_string(age) +
                       letter + ".att";
    if (lowerCase)
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    game.AddAttachment(name, AttachmentText({{part, age, letter}, {7}}));
  }
  // The grid that AddFile's text must produce, with the letter stored as its character code, so
  // 'A' is 65. The 7 on a line of its own shows that the second row is read too.
  static Rows Marker(int part, int age, char letter) {
    return {{static_cast<int16_t>(part), static_cast<int16_t>(age), static_cast<int16_t>(letter)}, {7}};
  }
  const AppState& state() const { return fixture.state; }

  TempDir dir;
  GameFolderBuilder game{dir.path()};
  ContextFixture fixture;
  FakeProgressBar splash;
};

TEST(LoadAllATTsTest, ReadsEveryEntryAndAgeIntoNumberedSetsAndFillsTheGaps) {
  FreshReadFixture f;
  const int32_t heads = CountHeadATTFiles(f.fixture.context);
  ASSERT_EQ(heads, 3);
  // A stale maximum is set beforehand so that the test sees LoadAllATTs replace it. The number of
  // advances must then match the new maximum exactly, or the bar would stop short or overrun.
  f.splash.max = 8;
  LoadAllATTs(f.fixture.context, f.splash, heads);

  // The head count of 3 is used as the inclusive bound, which gives sets 0 to 3. The three sets
  // found are numbered from 0, so the last one stays empty.
  EXPECT_EQ(f.state().ATTs.Bound(0), 3);
  EXPECT_EQ(f.splash.max, 21);
  EXPECT_EQ(f.splash.advances, 21);

  // Sets in list order: A0 age 0, A0 age 4, B4 age 4; set 3 stays empty.
  for (int part = 0; part < 17; ++part)
    EXPECT_EQ(StoredGrid(f.state().ATTs, 0, part), FullGrid(f.Marker(part, 0, 'A')));
  EXPECT_EQ(StoredGrid(f.state().ATTs, 1, 0), FullGrid(f.Marker(0, 4, 'A')));
  EXPECT_EQ(StoredGrid(f.state().ATTs, 1, 1), FullGrid(f.Marker(1, 4, 'A')));
  EXPECT_EQ(StoredGrid(f.state().ATTs, 1, 2), FullGrid({}));
  for (int part = 0; part < 17; ++part)
    EXPECT_EQ(StoredGrid(f.state().ATTs, 2, part), FullGrid(f.Marker(part, 4, 'B')));
  EXPECT_EQ(StoredGrid(f.state().ATTs, 3, 0), FullGrid({}));

  // The 15 parts missing at age 4 are logged with the path as built, nothing else is.
  EXPECT_EQ(f.fixture.log.lines.size(), 15u);
  EXPECT_TRUE(f.fixture.log.Contains(4, "NewLoadATT: " + f.dir.str() + kavtest::Native("/body data/C04A.att not found!")));
  EXPECT_EQ(f.fixture.log.CountStartingWith("NewLoadATT: " + f.dir.str() + kavtest::Native("/body data/")), 15);

  const auto& index = f.state().ATTIndex;
  for (int age = 0; age < 10; ++age) {
    SCOPED_TRACE(age);
    // Age 0 first records set 0 for every age from 0 on, then age 4 overwrites ages 4 to 9 with
    // set 1. Reading the older age first would let set 0 cover it again.
    EXPECT_EQ(index[0][0][age], age < 4 ? 0 : 1);  // A0: its own sets, age 4 stands in for 5..9
    EXPECT_EQ(index[1][4][age], age < 4 ? 0 : 2);  // B4: own set from 4; before that B0's, which is A0's
    EXPECT_EQ(index[1][0][age], index[0][0][age]);  // B0 and C0 from breed A
    EXPECT_EQ(index[2][0][age], index[0][0][age]);
    EXPECT_EQ(index[0][4][age], index[0][0][age]);  // A4 from A0
    EXPECT_EQ(index[0][1][age], -1);                // breed A's males without files stay empty
  }
}

TEST(LoadAllATTsTest, OfSeveralSpellingsTakesTheOneWrittenExactlyElseTheFirstByName) {
  TempDir dir;
  GameFolderBuilder game(dir.path());
  // Where the file system ignores case, each pair names one file and the later text replaces the
  // earlier. The expected text is therefore written second in both pairs, which gives the same
  // result on either kind of system.
  game.AddAttachment("a00a.att", "2");
  game.AddAttachment("A00A.att", "1");  // the name as the program builds it
  game.AddAttachment("b00a.att", "4");
  // By character code 'B' comes before 'b', so B00A.ATT is the first by name and its 3 is the one
  // loaded.
  game.AddAttachment("B00A.ATT", "3");  // neither written exactly: the first by name
  ContextFixture fixture;
  fixture.state.C3Dir = dir.str();
  fixture.state.BodyDataSubdir = BodyDataSubdirText();
  fixture.state.BreedList.push_back({"", "", "", "A0"});
  FakeProgressBar splash;
  LoadAllATTs(fixture.context, splash, 1);
  EXPECT_EQ(fixture.state.ATTs.Get(0, 0, 0, 0), 1);
  EXPECT_EQ(fixture.state.ATTs.Get(0, 1, 0, 0), 3);

  // The single file read resolves the same way.
  AppState state;
  state.ATTs.Redim(0);
  RecordingLog log;
  EXPECT_TRUE(NewLoadATT(dir.str() + kavtest::Native("/body data/B00A.att"), 1, 0, 0, 0, 0, state, log));
  EXPECT_EQ(state.ATTs.Get(0, 1, 0, 0), 3);
}

TEST(LoadAllATTsTest, KeepsIndexEntriesItFindsNoFilesFor) {
  // The index came from the cache, the values table could not be read: the fresh read replaces
  // only what it finds files for, and the gaps are filled after.
  FreshReadFixture f;
  AppState& state = f.fixture.state;
  // Breed Z is not in the breed list, so the load finds no files for it and its 9 must survive.
  // Its female digit was left at -1 and is filled from that 9.
  for (int age = 0; age < 10; ++age) state.ATTIndex[25][0][age] = 9;  // Z0
  state.ATTIndex[0][0][4] = 7;
  state.ATTIndex[3][4][2] = 8;  // D4 age 2
  LoadAllATTs(f.fixture.context, f.splash, 3);

  EXPECT_EQ(state.ATTIndex[25][0][6], 9);
  EXPECT_EQ(state.ATTIndex[25][4][6], 9);  // Z4 from Z0
  EXPECT_EQ(state.ATTIndex[0][0][4], 1);   // found again
  EXPECT_EQ(state.ATTIndex[3][4][2], 8);
  // Age 3 was left empty although age 2 is set. It goes through D's male, which itself was filled
  // from breed A's set 0.
  EXPECT_EQ(state.ATTIndex[3][4][3], 0);  // D4 age 3 from D0, from A0
}

TEST(LoadAllATTsTest, WithoutABodyDataFolderEveryStepStillAdvances) {
  // No GameFolderBuilder is used here, so the folder named by BodyDataSubdir does not exist. A
  // count of 0 still leaves set 0 in the table, and with no head files found no missing part is
  // logged.
  TempDir dir;
  ContextFixture fixture;
  fixture.state.C3Dir = dir.str();
  fixture.state.BodyDataSubdir = BodyDataSubdirText();
  // The empty tag in the middle checks that an entry without a breed still takes its share of the
  // progress steps.
  for (const char* tag : {"A0", "", "B4"}) fixture.state.BreedList.push_back({"", "", "", tag});
  FillATTIndex(fixture.state.ATTIndex, -1);
  FakeProgressBar splash;
  LoadAllATTs(fixture.context, splash, 0);
  EXPECT_EQ(fixture.state.ATTs.Bound(0), 0);
  EXPECT_EQ(splash.max, 21);
  EXPECT_EQ(splash.advances, 21);
  EXPECT_TRUE(fixture.log.lines.empty());
  for (const auto& breed : fixture.state.ATTIndex)
    for (const auto& digit : breed)
      for (int16_t set : digit) ASSERT_EQ(set, -1);
}

}  // namespace
}  // namespace kav

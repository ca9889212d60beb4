#include "gamedata/att_text.h"

#include <gtest/gtest.h>

#include <random>

#include "core/att_table.h"
#include "gamedata/att_files.h"
#include "support/att_fixtures.h"

namespace kav {
namespace {

// The numbers of part `part` the game's own reader takes from the whole file, as points.
PosePoints GameReads(const std::string& bytes, int32_t part) {
  ATTTable table;
  table.Redim(0);
  ParseATTText(bytes, table, 0, part);
  PosePoints points;
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    for (int32_t k = 0; k < ATTPointCount(part); ++k)
      points[pose].push_back({*table.Get(0, part, pose, 2 * k), *table.Get(0, part, pose, 2 * k + 1)});
  }
  return points;
}

struct FileForm {
  const char* name;
  int32_t part;
  std::string bytes;
};

// Sound files as the game and other tools write them, in every spelling the reader accepts.
std::vector<FileForm> SoundForms() {
  std::string crOnly = kavtest::TypicalAttachmentText(2, 3);
  for (size_t at = crOnly.find("\r\n"); at != std::string::npos; at = crOnly.find("\r\n", at)) crOnly.erase(at + 1, 1);
  std::string noLastEnd = kavtest::TypicalAttachmentText(0, 1);
  noLastEnd.resize(noLastEnd.size() - 2);
  std::string spaced = kavtest::TypicalAttachmentText(1, 2);
  spaced.insert(0, "  ");
  spaced.insert(spaced.find(' ', 3), "  ");
  std::string pieces = kavtest::AttachmentText({{12, 7, -3, 40}});
  pieces = "+12 7.4 -3 40x\r\n";
  for (int i = 1; i < 16; ++i) pieces += "1 2 3 4\r\n";
  return {
      {"head CR LF", 0, kavtest::TypicalAttachmentText(0, 0)},
      {"body CR LF", 1, kavtest::TypicalAttachmentText(1, 0)},
      {"limb CR only", 2, crOnly},
      {"last line without end", 0, noLastEnd},
      {"doubled and leading spaces", 1, spaced},
      {"signs, points and letters after digits", 2, pieces},
      {"empty line and notes after the poses", 3, kavtest::TypicalAttachmentText(3, 4) + "\r\nmade by hand\r\n"},
      {"a 17th line", 4, kavtest::TypicalAttachmentText(4, 5) + "9 9\r\n"},
      {"extra numbers on a line", 5, "1 2 3 4 5 6\r\n" + kavtest::TypicalAttachmentText(5, 6).substr(
                                                              kavtest::TypicalAttachmentText(5, 6).find('\n') + 1)},
  };
}

TEST(ATTText, ReadsTheNumbersTheGameReadsAndWritesAnUneditedFileByteForByte) {
  for (const FileForm& form : SoundForms()) {
    SCOPED_TRACE(form.name);
    const ATTText text = ATTText::Read(form.bytes, form.part);
    EXPECT_EQ(text.Points(), GameReads(form.bytes, form.part));
    EXPECT_FALSE(text.GameStop().has_value());
    EXPECT_FALSE(text.LineFeedsAlone());
    EXPECT_EQ(text.PoseLineCount(), 16);
    EXPECT_EQ(text.Write(text.Points()), form.bytes);
  }
}

TEST(ATTText, AnEditedLineIsWrittenAsSingleSpacedNumbersWithCrLfAndTheOthersKeepTheirBytes) {
  std::string bytes = "  5 6  7 8\r";  // odd spacing, CR only
  for (int i = 1; i < 16; ++i) bytes += std::to_string(i) + " " + std::to_string(i) + " 0x 0\r";
  const ATTText text = ATTText::Read(bytes, 7);
  PosePoints points = text.Points();
  EXPECT_EQ(points[0][1], (ATTPoint{7, 8}));
  EXPECT_EQ(points[3][1], (ATTPoint{0, 0}));  // "0x" reads as 0
  points[3][0] = {-12, 30};
  points[15][1] = {1, 2};
  std::string expected = "  5 6  7 8\r";
  for (int i = 1; i < 16; ++i) {
    if (i == 3) expected += "-12 30 0 0\r\n";
    else if (i == 15) expected += "15 15 1 2\r\n";
    else expected += std::to_string(i) + " " + std::to_string(i) + " 0x 0\r";
  }
  EXPECT_EQ(text.Write(points), expected);
  // Taking the edit back gives the file as it was.
  EXPECT_EQ(text.Write(text.Points()), bytes);
}

TEST(ATTText, AFileMissingPosesOrPointsIsSavedAsItWasAndCompletedOnlyWhenAMissingPoseIsEdited) {
  const std::string bytes = "1 2 3 4\r\n5 6\r\n\r\nnotes\r\n";
  const ATTText text = ATTText::Read(bytes, 9);
  EXPECT_EQ(text.PoseLineCount(), 2);
  EXPECT_TRUE(text.PoseComplete(0));
  EXPECT_FALSE(text.PoseComplete(1));
  EXPECT_EQ(text.NumbersOnLine(1), 2);
  EXPECT_EQ(text.Write(text.Points()), bytes) << "nothing edited: the file as it was";

  // An edit of the short line writes that line alone.
  PosePoints points = text.Points();
  points[1][1] = {7, 8};
  EXPECT_EQ(text.Write(points), "1 2 3 4\r\n5 6 7 8\r\n\r\nnotes\r\n");

  // An edit of a missing pose writes the missing lines, before what followed the poses.
  points = text.Points();
  points[9][0] = {-1, 1};
  std::string expected = "1 2 3 4\r\n5 6\r\n";
  for (int i = 2; i < 16; ++i) expected += i == 9 ? "-1 1 0 0\r\n" : "0 0 0 0\r\n";
  expected += "\r\nnotes\r\n";
  const std::string written = text.Write(points);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(ATTText::Read(written, 9).Points(), points);

  // A last line without an end gets one when lines follow it now.
  const ATTText noEnd = ATTText::Read("1 2 3 4", 9);
  EXPECT_EQ(noEnd.Write(noEnd.Points()), "1 2 3 4");
  points = noEnd.Points();
  points[1][0] = {5, 5};
  EXPECT_EQ(noEnd.Write(points).substr(0, 18), "1 2 3 4\r\n5 5 0 0\r\n");
}

// A file of 16 sound lines of part 2 (a limb) with line `damaged` (from 0) replaced.
std::string LimbFileWith(int damaged, const std::string& line) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += (i == damaged ? line : std::to_string(i) + " 1 2 " + std::to_string(i)) + "\r\n";
  return bytes;
}

TEST(ATTText, ADamagedLineKeepsEveryOtherLineByteForByteAndAnEditOfItRewritesItAlone) {
  struct Case {
    const char* name;
    std::string line;
    ErrorCode error;
    const char* piece;
    ATTPoint first;  // pose 1's first point as its line gives it
  };
  const Case cases[] = {
      {"a number beyond 16 bits", "5 99999 7 8", ErrorCode::Overflow, "99999", {5, 0}},
      {"two lines run together past the row", "1 2 1 1 2 1 2 2 2 3 1 2 3 4 1 2 4 5 1 2", ErrorCode::SubscriptOutOfRange, "5", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = LimbFileWith(1, c.line);
    const ATTText text = ATTText::Read(bytes, 2);
    ASSERT_TRUE(text.GameStop().has_value());
    EXPECT_EQ(text.GameStop()->Pose, 1);
    EXPECT_EQ(text.GameStop()->Error, c.error);
    EXPECT_EQ(text.GameStop()->Piece, c.piece);
    EXPECT_EQ(text.GamePoints(), GameReads(bytes, 2)) << "what the game draws: 0 after the fault";
    EXPECT_EQ(text.GamePoints()[5][0], (ATTPoint{0, 0}));
    // The lines below the fault hold their own numbers, which the editor shows and keeps.
    EXPECT_EQ(text.Points()[5][0], (ATTPoint{5, 1}));
    EXPECT_EQ(text.Points()[1][0], c.first);
    EXPECT_EQ(text.Write(text.Points()), bytes) << "saved without an edit: the file as it was";

    // An edit below the damaged line rewrites its own line; the damaged one stays as it was.
    PosePoints points = text.Points();
    points[5][1] = {40, 41};
    EXPECT_EQ(text.Write(points), [&] {
      std::string expected = bytes;
      expected.replace(expected.find("5 1 2 5\r\n"), 9, "5 1 40 41\r\n");
      return expected;
    }());

    // An edit of the damaged line rewrites it alone, and the game then reads the whole file.
    points = text.Points();
    points[1][1] = {3, 3};
    const std::string mended = text.Write(points);
    const size_t first = mended.find("\r\n") + 2;
    EXPECT_EQ(mended.substr(0, first), bytes.substr(0, first));
    EXPECT_EQ(mended.substr(mended.find("\r\n", first)), bytes.substr(bytes.find("\r\n", first)));
    const ATTText again = ATTText::Read(mended, 2);
    EXPECT_FALSE(again.GameStop().has_value()) << mended;
    EXPECT_EQ(again.GamePoints(), points);
  }
}

TEST(ATTText, AFileWithLineFeedsAloneIsOneLineToTheGameAndIsConvertedOnlyByItsOwnStep) {
  std::string crlf;
  for (int i = 0; i < 16; ++i) crlf += std::to_string(i) + " 1 2 " + std::to_string(i) + "\r\n";
  std::string lf = crlf;
  for (size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r', at)) lf.erase(at, 1);
  std::string mixed = crlf;
  mixed.erase(mixed.find('\r', 20), 1);  // one line ended by a line feed alone

  for (const std::string& bytes : {lf, mixed}) {
    const ATTText text = ATTText::Read(bytes, 2);
    EXPECT_TRUE(text.LineFeedsAlone());
    EXPECT_EQ(text.GamePoints(), GameReads(bytes, 2));
    EXPECT_EQ(text.Write(text.Points()), bytes);
    EXPECT_EQ(ATTText::WithCrLfLineEnds(bytes), crlf);
  }
  EXPECT_EQ(ATTText::Read(lf, 2).PoseLineCount(), 1);
  EXPECT_FALSE(ATTText::Read(crlf, 2).LineFeedsAlone());
  // A line feed after the poses (notes the game never reads) is no such file.
  EXPECT_FALSE(ATTText::Read(crlf + "\r\nnotes\nmore\n", 2).LineFeedsAlone());

  // Every spelling of a line end becomes CR LF; a file without an end after its last line keeps none.
  EXPECT_EQ(ATTText::WithCrLfLineEnds("a\rb\r\nc\nd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(ATTText::WithCrLfLineEnds("\n\n"), "\r\n\r\n");
  EXPECT_EQ(ATTText::WithCrLfLineEnds(""), "");
}

TEST(ATTText, ReadingWhatWasWrittenGivesTheSameNumbersFromAnyStartingFile) {
  std::vector<FileForm> forms = SoundForms();
  for (const kavtest::AttachmentForm& damaged : kavtest::DamagedHeadAttachments())
    forms.push_back({"damaged", 0, damaged.text});
  forms.push_back({"noise", 1, kavtest::NoiseBytes(700, 5)});
  forms.push_back({"nothing", 16, ""});
  std::mt19937 random(31);
  std::uniform_int_distribution<int32_t> coordinate(-32768, 32767);
  for (const FileForm& form : forms) {
    SCOPED_TRACE(form.name);
    const ATTText text = ATTText::Read(form.bytes, form.part);
    for (int round = 0; round < 4; ++round) {
      PosePoints points = text.Points();
      for (auto& pose : points) {
        for (ATTPoint& p : pose) {
          if (random() % 3 == 0) p = {coordinate(random), coordinate(random)};
        }
      }
      const std::string written = text.Write(points);
      const ATTText again = ATTText::Read(written, form.part);
      EXPECT_EQ(again.Points(), points);
      EXPECT_EQ(GameReads(written, form.part), again.GamePoints());
      if (!text.GameStop()) EXPECT_EQ(GameReads(written, form.part), points);
    }
  }
}

}  // namespace
}  // namespace kav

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

TEST(ATTText, AFileMissingPosesOrPointsIsCompletedAndKeepsWhatFollows) {
  const std::string bytes = "1 2 3 4\r\n5 6\r\n\r\nnotes\r\n";
  const ATTText text = ATTText::Read(bytes, 9);
  EXPECT_EQ(text.PoseLineCount(), 2);
  EXPECT_TRUE(text.PoseComplete(0));
  EXPECT_FALSE(text.PoseComplete(1));
  EXPECT_EQ(text.NumbersOnLine(1), 2);
  std::string expected = "1 2 3 4\r\n5 6 0 0\r\n";
  for (int i = 2; i < 16; ++i) expected += "0 0 0 0\r\n";
  expected += "\r\nnotes\r\n";
  const std::string written = text.Write(text.Points());
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(ATTFileDamage(written, 9).has_value());
}

TEST(ATTText, ANumberBeyondSixteenBitsEndsTheReadingAsInTheGameAndTheRestIsWrittenAsShown) {
  std::string bytes = "1 2 3 4\r\n5 99999 7 8\r\n";
  for (int i = 2; i < 16; ++i) bytes += "9 9 9 9\r\n";
  const ATTText text = ATTText::Read(bytes, 2);
  EXPECT_EQ(text.Points(), GameReads(bytes, 2));
  EXPECT_EQ(text.Points()[1][0], (ATTPoint{5, 0}));
  EXPECT_EQ(text.Points()[2][0], (ATTPoint{0, 0}));
  EXPECT_FALSE(text.PoseComplete(1));
  const std::string written = text.Write(text.Points());
  EXPECT_EQ(written.substr(0, 9), "1 2 3 4\r\n");
  EXPECT_EQ(ATTText::Read(written, 2).Points(), text.Points());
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
      EXPECT_EQ(ATTText::Read(written, form.part).Points(), points);
      EXPECT_EQ(GameReads(written, form.part), points);
    }
  }
}

}  // namespace
}  // namespace kav

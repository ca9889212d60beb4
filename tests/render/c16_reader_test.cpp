#include "render/c16_reader.h"

#include <gtest/gtest.h>

#include "support/c16_builder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::C16Builder;
using kavtest::PixelRows;
using kavtest::RecordingLog;
using kavtest::TempDir;

constexpr uint16_t kRed = 0xF800;

// A picture of the given size with one colour pixel in the top left corner.
PixelRows Picture(int width, int height) {
  PixelRows rows(static_cast<size_t>(height), std::vector<kavtest::PixelCell>(static_cast<size_t>(width)));
  if (width > 0 && height > 0) rows[0][0] = kRed;
  return rows;
}

// A previous index of the caller, to see whether a read left it alone.
SpriteIndex OldIndex() { return {SpriteIndexEntry{123, 4, 5, {1, 2, 3, 4}}}; }

TEST(C16BuilderTest, WritesTheFormatByteForByte) {
  // One 5-6-5 image, 2 x 2: a red pixel then a transparent one; then two transparent pixels.
  std::string bytes = C16Builder(true).AddImage({{kRed, std::nullopt}, {std::nullopt, std::nullopt}}).Bytes();
  const std::string expected{
      "\x01\x00\x00\x00"  // flags: 5-6-5
      "\x01\x00"          // one image
      "\x12\x00\x00\x00"  // data offset 18
      "\x02\x00\x02\x00"  // width 2, height 2
      "\x1a\x00\x00\x00"  // row 1 at 26
      "\x03\x00\x00\xf8"  // colour run of 1: red
      "\x02\x00"          // transparent run of 1
      "\x00\x00"          // end of row 0
      "\x04\x00\x00\x00"  // transparent run of 2, end of row 1
      "\x00\x00",         // end of the file
      32};
  EXPECT_EQ(bytes, expected);
}

TEST(ReadImageTest, ReadsHeaderAndEveryRecord) {
  TempDir dir;
  C16Builder builder(false);
  builder.Flags(0xFFFFFFFEu)  // only bit 0 tells the format; the other bits are kept as they are
      .AddImage(Picture(3, 40))
      .AddRawImage(7, 0, {})   // height 0: the record ends after the height
      .AddImage(Picture(5, 1))  // one row: no row offsets
      .AddImage(Picture(2, 3));
  auto file = builder.WriteTo(dir.path() / "a04a.c16");
  kavtest::C16Layout layout = builder.Layout();

  SpriteHeader header;
  SpriteIndex index = OldIndex();
  RecordingLog log;
  ReadImage(file.string(), header, index, log);

  EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
  EXPECT_EQ(header.Flags, 0xFFFFFFFEu);
  EXPECT_EQ(header.ImageCount, 4);
  ASSERT_EQ(index.size(), 4u);
  // A 40-row image takes 4 x 41 bytes of index and lists the starts of rows 1 to 39.
  EXPECT_EQ(layout.RecordOffsets[1] - layout.RecordOffsets[0], 164u);
  EXPECT_EQ(index[0].Width, 3);
  EXPECT_EQ(index[0].Height, 40);
  EXPECT_EQ(index[0].DataOffset, static_cast<int32_t>(layout.DataOffsets[0]));
  ASSERT_EQ(index[0].RowOffsets.size(), 39u);
  for (size_t k = 0; k < 39; ++k) EXPECT_EQ(index[0].RowOffsets[k], static_cast<int32_t>(layout.RowStarts[0][k + 1]));
  EXPECT_EQ(layout.RecordOffsets[2] - layout.RecordOffsets[1], 8u);
  EXPECT_EQ(index[1].Width, 7);
  EXPECT_EQ(index[1].Height, 0);
  EXPECT_TRUE(index[1].RowOffsets.empty());
  EXPECT_EQ(index[2].Height, 1);
  EXPECT_TRUE(index[2].RowOffsets.empty());
  EXPECT_EQ(index[3].DataOffset, static_cast<int32_t>(layout.DataOffsets[3]));
  EXPECT_EQ(index[3].RowOffsets, (std::vector<int32_t>{static_cast<int32_t>(layout.RowStarts[3][1]),
                                                       static_cast<int32_t>(layout.RowStarts[3][2])}));
}

TEST(ReadImageTest, FileWithoutImagesGivesAnEmptyIndex) {
  TempDir dir;
  auto file = C16Builder(true).WriteTo(dir.path() / "a04a.c16");
  SpriteHeader header;
  SpriteIndex index = OldIndex();
  RecordingLog log;
  ReadImage(file.string(), header, index, log);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(header.Flags, 1u);
  EXPECT_EQ(header.ImageCount, 0);
  EXPECT_TRUE(index.empty());
}

TEST(ReadImageTest, FindsTheFileWithoutRegardToCase) {
  TempDir dir;
  C16Builder(true).AddImage(Picture(2, 2)).WriteTo(dir.path() / "Images" / "A04A.C16");
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImage((dir.path() / "images" / "a04a.c16").string(), header, index, log);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(index.size(), 1u);
}

TEST(ReadImageTest, MissingFileLogsOneDetailedMessageAndKeepsTheOutputs) {
  TempDir dir;
  const std::string folder = dir.MakeDir("a04a.c16").string();
  const std::string missing = (dir.path() / "b04a.c16").string();
  // A folder of the name is no sprite file, and is called what it is.
  const std::vector<std::pair<std::string, std::vector<kavtest::LogLine>>> cases = {
      {missing, {{4, "InitGraph: " + missing + " not found"}}},
      {folder,
       {{1, "InitGraph: Error 75:Path/File access error: " + folder + " is not a file"},
        {1, "InitGraph: I was working with " + folder}}},
  };
  for (const auto& [path, lines] : cases) {
    SpriteHeader header{7, 3};
    SpriteIndex index = OldIndex();
    RecordingLog log;
    ReadImage(path, header, index, log);
    EXPECT_EQ(log.lines, lines);
    EXPECT_EQ(header.Flags, 7u);
    EXPECT_EQ(header.ImageCount, 3);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].DataOffset, 123);
    EXPECT_EQ(index[0].RowOffsets.size(), 4u);
  }
}

struct TerminatorCase {
  uint16_t value;
  const char* text;
};

TEST(ReadImageTest, WrongTerminatorIsAWarningAndTheIndexStaysComplete) {
  const TerminatorCase cases[] = {{0x0100, "100"}, {0xFFFF, "FFFF"}, {0x00AB, "AB"}, {0x8000, "8000"}};
  for (const TerminatorCase& c : cases) {
    C16Builder builder(true);
    builder.AddImage(Picture(2, 2)).AddImage(Picture(3, 3));
    std::string bytes = builder.Bytes();
    kavtest::PutU16(bytes, builder.Layout().TerminatorOffset, c.value);
    SpriteHeader header;
    SpriteIndex index;
    RecordingLog log;
    ReadImageFromBytes(kavtest::ByteSpan(bytes), "x/a04a.c16", header, index, log);
    EXPECT_EQ(log.lines, (std::vector<kavtest::LogLine>{
                             {1, std::string("ReadImage: Wrong terminator! Should be zero. Value: 0x") + c.text},
                             {1, "ReadImage: I was working with x/a04a.c16"}}));
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[1].Height, 3);
    EXPECT_EQ(index[1].RowOffsets.size(), 2u);
  }
}

TEST(ReadImageTest, AnImageAtThePictureLimitIsRead) {
  // 8192 x 8192 pixels of 32 bits are exactly 256 MiB; its row table is all the reader holds.
  const std::string bytes = C16Builder(true).AddRawImage(8192, 8192, {}).AddImage(Picture(2, 2)).Bytes();
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImageFromBytes(kavtest::ByteSpan(bytes), "a04a.c16", header, index, log);
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].Width, 8192);
  EXPECT_EQ(index[0].RowOffsets.size(), 8191u);
  EXPECT_EQ(index[1].Width, 2);
}

TEST(ReadImageTest, DamagedFilesAreReportedAndKeepWhatWasRead) {
  C16Builder builder(true);
  builder.AddImage(Picture(2, 3)).AddImage(Picture(4, 2)).AddImage(Picture(1, 1));
  const std::string good = builder.Bytes();
  const kavtest::C16Layout layout = builder.Layout();
  const std::string eof = "InitGraph: Error 62:Input past end of file";
  const std::string subscript = "InitGraph: Error 9:Subscript out of range";

  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
    bool headerRead;
    size_t entriesRead;  // leading records that hold their values (when the index was made)
    bool indexMade;
    size_t zeroedFrom = 0;  // entries from here on are zeroed; 0: right after entriesRead
  };
  std::string negative = good;
  kavtest::PutU16(negative, kavtest::kImageCountAt, 0xFFFF);
  std::string hugeCount = good;
  kavtest::PutU16(hugeCount, kavtest::kImageCountAt, 0x7FFF);
  std::string hugeHeight = good;  // the second record claims 32767 rows: far more than the file holds
  kavtest::PutU16(hugeHeight, layout.RecordOffsets[1] + kavtest::kRecordHeightAt, 0x7FFF);
  // The second image claims more pixels than any picture the program makes: 8193 x 8192, or
  // 32767 x 2049, is just over 256 MiB of 32-bit pixels.
  std::string beyondLimit = good;
  kavtest::PutU16(beyondLimit, layout.RecordOffsets[1] + kavtest::kRecordWidthAt, 8193);
  kavtest::PutU16(beyondLimit, layout.RecordOffsets[1] + kavtest::kRecordHeightAt, 8192);
  std::string wideBeyondLimit = good;
  kavtest::PutU16(wideBeyondLimit, layout.RecordOffsets[1] + kavtest::kRecordWidthAt, 0x7FFF);
  kavtest::PutU16(wideBeyondLimit, layout.RecordOffsets[1] + kavtest::kRecordHeightAt, 2049);
  const std::string outOfMemory = "InitGraph: Error 7:Out of memory";
  const Case cases[] = {
      {"empty file", "", eof, false, 0, false},
      {"cut in the header", kavtest::Truncated(good, 5), eof, false, 0, false},
      {"negative image count", negative, subscript, true, 0, false},
      {"cut in the first record", kavtest::Truncated(good, layout.RecordOffsets[0] + 7), eof, true, 0, true},
      {"cut in a row table", kavtest::Truncated(good, layout.RecordOffsets[1] - 1), eof, true, 0, true},
      {"cut after two records", kavtest::Truncated(good, layout.RecordOffsets[2] + 2), eof, true, 2, true},
      // The run data is read as further records until the file ends; entries past it stay zeroed.
      {"more images than records", hugeCount, eof, true, 3, true, layout.Size / 8 + 1},
      {"row table longer than the file", hugeHeight, eof, true, 1, true},
      {"an image beyond the picture limit", beyondLimit, outOfMemory, true, 1, true},
      {"a wide image beyond the picture limit", wideBeyondLimit, outOfMemory, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteHeader header{5, 5};
    SpriteIndex index = OldIndex();
    RecordingLog log;
    ReadImageFromBytes(kavtest::ByteSpan(c.bytes), "game/a04a.c16", header, index, log);
    EXPECT_EQ(log.lines, (std::vector<kavtest::LogLine>{{1, c.error}, {1, "InitGraph: I was working with game/a04a.c16"}}));
    if (!c.headerRead) {
      EXPECT_EQ(header.Flags, 5u);
      EXPECT_EQ(header.ImageCount, 5);
    } else {
      EXPECT_EQ(header.Flags, 1u);
    }
    if (!c.indexMade) {
      ASSERT_EQ(index.size(), 1u);
      EXPECT_EQ(index[0].DataOffset, 123);
      continue;
    }
    ASSERT_EQ(index.size(), static_cast<size_t>(header.ImageCount));
    const size_t zeroedFrom = c.zeroedFrom ? c.zeroedFrom : c.entriesRead;
    for (size_t i = 0; i < index.size(); ++i) {
      if (i < c.entriesRead) {
        EXPECT_EQ(index[i].DataOffset, static_cast<int32_t>(layout.DataOffsets[i])) << i;
        EXPECT_EQ(index[i].Width, i == 0 ? 2 : (i == 1 ? 4 : 1)) << i;
      } else if (i >= zeroedFrom) {
        EXPECT_EQ(index[i].DataOffset, 0) << i;
        EXPECT_EQ(index[i].Height, 0) << i;
        EXPECT_TRUE(index[i].RowOffsets.empty()) << i;
      }
    }
  }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST(ReadSpriteFileTest, GivesTheBytesAndItsHeaderCountsThePicturesOfTheIndex) {
  C16Builder builder(true);
  builder.AddImage(Picture(2, 3)).AddImage(Picture(4, 2)).AddImage(Picture(1, 1));
  const std::string good = builder.Bytes();
  std::string negative = good;
  kavtest::PutU16(negative, kavtest::kImageCountAt, 0xFFFF);
  std::string hugeCount = good;
  kavtest::PutU16(hugeCount, kavtest::kImageCountAt, 0x7FFF);
  const std::string files[] = {good, kavtest::Truncated(good, 5), negative,
                               kavtest::Truncated(good, builder.Layout().RecordOffsets[2] + 2), hugeCount};
  TempDir dir;
  for (const std::string& bytes : files) {
    const std::string path = dir.WriteFile("a04a.c16", bytes).string();
    SpriteHeader header;
    SpriteIndex index;
    RecordingLog log;
    const std::vector<uint8_t> read = ReadSpriteFile(path, header, index, log);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    EXPECT_EQ(ReadImageCount(path), static_cast<int32_t>(index.size())) << bytes.size();
  }
  RecordingLog log;
  SpriteHeader header;
  SpriteIndex index;
  EXPECT_TRUE(ReadSpriteFile((dir.path() / "b04a.c16").string(), header, index, log).empty());
  EXPECT_EQ(log.lines.size(), 1u) << "the missing file is logged as ReadImage logs it";
  EXPECT_EQ(ReadImageCount((dir.path() / "b04a.c16").string()), 0);
}

}  // namespace
}  // namespace kav

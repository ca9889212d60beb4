/*
 * Pictures are encoded to C16, written to disk and taken back through the reader and the sprite
 * decoder, and their pixels must return unchanged. That round trip takes its pictures from
 * RoundTripCases and is judged by ExpectDecodedAs, for whole images and again for single rows
 * reached through the stored row offsets. The other tests pin what a round trip cannot show: the
 * exact words of a row, the packed value of a colour, the sizes that are refused, and that a
 * failed write leaves the target file as it was.
 */
#include "render/c16_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/part_settings.h"
#include "render/c16_reader.h"
#include "render/pigments.h"
#include "render/sprite_decoder.h"
#include "support/c16_builder.h"
#include "support/fakes.h"
#include "support/pixel_grid.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::PixelGrid;
using kavtest::RecordingLog;
using kavtest::TempDir;

// A picture of random pixels of the format, about `transparentShare` of them transparent, in
// stretches of random length so that runs of every kind and length meet row ends.
C16Grid RandomGrid(int32_t width, int32_t height, double transparentShare, uint32_t flags, uint32_t seed) {
  // The fixed seed repeats the picture on each run, but the distributions may yield other numbers
  // with another standard library, so no test may rely on particular pixels.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> channel(0, 255), stretch(1, 9);
  std::bernoulli_distribution transparent(transparentShare);
  C16Grid grid(width, height);
  size_t i = 0;
  while (i < grid.Cells.size()) {
    // Drawn once per stretch, not per pixel, so the share is only approached. Two stretches of one
    // kind can follow each other and form a run longer than 9, and because i counts through the
    // whole picture a stretch carries on past a row end.
    const bool clear = transparent(random);
    for (int n = stretch(random); n > 0 && i < grid.Cells.size(); --n, ++i) {
      if (!clear) grid.Cells[i] = PackPixel(flags, channel(random), channel(random), channel(random));
    }
  }
  return grid;
}

C16Grid Filled(int32_t width, int32_t height, C16Cell cell) {
  C16Grid grid(width, height);
  for (C16Cell& c : grid.Cells) c = cell;
  return grid;
}

// Every cell of the picture against the decoded grid drawn at (0, 0): transparent cells set
// nothing, colour cells the colour the decoder makes of the value.
void ExpectDecodedAs(const PixelGrid& decoded, const C16Grid& grid, uint32_t flags, const std::string& what) {
  // Counts every difference but describes only the first three, so a picture shifted by one pixel
  // does not flood the output.
  int mismatches = 0;
  for (int32_t y = 0; y < grid.Height; ++y)
    for (int32_t x = 0; x < grid.Width; ++x) {
      std::optional<uint32_t> expected;
      if (const C16Cell& cell = grid.At(x, y)) {
        // The expected colour comes from the decoder's own DecodePixel, so this check is about the
        // right value reaching the right place; literal numbers for the channels stand in
        // PixelValuesDecodeToTheChannelsTheFormatHolds.
        Rgb c = DecodePixel(*cell, flags);
        expected = ColourValue(c.R, c.G, c.B);
      }
      if (decoded.At(x, y) != expected && ++mismatches <= 3)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs";
    }
  EXPECT_EQ(mismatches, 0) << what;
}

struct RoundTripCase {
  const char* name;
  C16Grid grid;
};

// Image i of the file is compared with case i, so the order here is the order on disk. One row and
// one column are the extremes for the row offsets: none for a single row, 29 for 30 rows. The last
// case is one run of 32767 pixels, which just fits a single tag.
std::vector<RoundTripCase> RoundTripCases(uint32_t flags) {
  return {
      {"mixed 37 x 23", RandomGrid(37, 23, 0.4, flags, 1)},
      {"mostly transparent 50 x 50", RandomGrid(50, 50, 0.85, flags, 2)},
      {"mostly colour 64 x 9", RandomGrid(64, 9, 0.1, flags, 3)},
      {"one row", RandomGrid(41, 1, 0.5, flags, 4)},
      {"one column", RandomGrid(1, 30, 0.5, flags, 5)},
      {"one pixel", Filled(1, 1, PackPixel(flags, 248, 8, 120))},
      {"all transparent", Filled(12, 7, std::nullopt)},
      {"all colour", Filled(9, 4, PackPixel(flags, 16, 200, 96))},
      {"a row as wide as the format allows", Filled(32767, 1, PackPixel(flags, 8, 8, 8))},
  };
}

TEST(C16WriterTest, PicturesComeBackFromDiskThroughTheReaderAndDecoder) {
  for (uint32_t flags : {kC16Flags565, kC16Flags555}) {
    const std::string format = flags ? "5-6-5" : "5-5-5";
    const std::vector<RoundTripCase> cases = RoundTripCases(flags);
    std::vector<C16ImageRuns> images;
    for (const RoundTripCase& c : cases) {
      std::optional<C16ImageRuns> image = EncodeC16Image(c.grid);
      // Has to end the test on failure, because the next line dereferences the optional.
      ASSERT_TRUE(image) << c.name;
      images.push_back(std::move(*image));
    }
    TempDir dir;
    const std::filesystem::path file = dir.path() / "b04a.c16";
    ErrorCode error = ErrorCode::InvalidProcedureCall;
    ASSERT_TRUE(WriteC16File(file, flags, images, error)) << format;

    RecordingLog log;
    SpriteHeader header;
    SpriteIndex index;
    ReadImage(file.string(), header, index, log);
    EXPECT_EQ(header.Flags, flags);
    ASSERT_EQ(header.ImageCount, static_cast<int16_t>(cases.size()));
    ASSERT_EQ(index.size(), cases.size());

    const std::string bytes = kavtest::ReadWholeFile(file);
    for (size_t i = 0; i < cases.size(); ++i) {
      const C16Grid& grid = cases[i].grid;
      const std::string what = format + ", " + cases[i].name;
      EXPECT_EQ(index[i].Width, grid.Width) << what;
      EXPECT_EQ(index[i].Height, grid.Height) << what;

      // A new grid for each image, so pixels left by the one before cannot stand in for missing
      // ones.
      PixelGrid decoded(grid.Width, grid.Height);
      ShowImageFromDisk(file.string(), header, index[i], decoded, 0, 0, PartSettings{}, log);
      ExpectDecodedAs(decoded, grid, flags, what);

      // Each row offset leads to that row: decoding one row from there gives the picture's row.
      ASSERT_EQ(index[i].RowOffsets.size(), static_cast<size_t>(grid.Height - 1)) << what;
      for (int32_t row = 1; row < grid.Height; ++row) {
        // Offsets count bytes from the start of the file. Row 0 has no entry, so row 1 uses entry
        // 0 and the last row of the 37 x 23 picture, row 22, uses entry 21.
        const size_t at = static_cast<size_t>(index[i].RowOffsets[static_cast<size_t>(row - 1)]);
        ASSERT_LT(at, bytes.size()) << what;
        PixelGrid one(grid.Width, 1);
        C16Grid expected(grid.Width, 1);
        for (int32_t x = 0; x < grid.Width; ++x) expected.At(x, 0) = grid.At(x, row);
        // The span runs on to the end of the file, past this row; only the height of 1 tells the
        // decoder where to stop.
        EXPECT_EQ(DecodeImageRuns(kavtest::ByteSpan(bytes).subspan(at), flags, grid.Width, 1, one, 0, 0, PigmentList{}),
                  DecodeStatus::Complete)
            << what << ", row " << row;
        ExpectDecodedAs(one, expected, flags, what + ", row " + std::to_string(row) + " by its offset");
      }
    }
    // No wrong-terminator warning, no drawing error.
    EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
  }
}

// A tag is twice the run length, plus 1 for a colour run, whose pixel values follow it: 3, 0xF800
// is one red pixel and 4 is two clear ones. EncodeC16Row leaves out the closing zero, which
// EncodeC16Image adds to each row.
TEST(C16WriterTest, RowsEndWithAZeroTagAndRunsNeverPassTheTagLimit) {
  const C16Cell red = PackPixel565(248, 0, 0);
  struct Case {
    const char* name;
    std::vector<C16Cell> row;
    std::vector<uint16_t> words;  // without the closing zero tag
  };
  const Case cases[] = {
      {"colour, clear, colour", {red, std::nullopt, std::nullopt, red}, {3, 0xF800, 4, 3, 0xF800}},
      {"clear to the end", {red, std::nullopt}, {3, 0xF800, 2}},
      {"empty row", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeC16Row(c.row), c.words) << c.name;

  // 32767 is the longest run a tag holds; one pixel more starts a second run.
  std::vector<C16Cell> clear(32768);
  // 0xFFFE is 2 x 32767, and the 2 after it is the one clear pixel left over.
  EXPECT_EQ(EncodeC16Row(clear), (std::vector<uint16_t>{0xFFFE, 2}));

  // Three clear cells follow the red one, but a run may not cross a row end: they become 2 (one
  // cell) in row 0 and 4 (two cells) in row 1.
  C16Grid grid(2, 2);
  grid.At(0, 0) = red;
  std::optional<C16ImageRuns> image = EncodeC16Image(grid);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Rows, (std::vector<std::vector<uint16_t>>{{3, 0xF800, 2, 0}, {4, 0}}));
}

TEST(C16WriterTest, PixelValuesDecodeToTheChannelsTheFormatHolds) {
  struct Case {
    uint32_t flags;
    int32_t r, g, b;
    uint16_t value;
    Rgb decoded;
  };
  // Third case: 16, 68, 160 become 2, 17 and 20 after dropping 3, 2 and 3 low bits, and 2 << 11 |
  // 17 << 5 | 20 is 0x1234. Decoding shifts back and fills the low bits with zeros, so white
  // returns as 248, 252, 248.
  const Case cases[] = {
      {kC16Flags565, 248, 252, 248, 0xFFFF, {248, 252, 248}},
      {kC16Flags555, 248, 248, 248, 0x7FFF, {248, 248, 248}},
      {kC16Flags565, 16, 68, 160, 0x1234, {16, 68, 160}},
      {kC16Flags565, 255, 255, 255, 0xFFFF, {248, 252, 248}},  // the low bits are dropped
      {kC16Flags555, 300, -5, 15, 0x7C01, {248, 0, 8}},        // channels are clamped first
  };
  for (const Case& c : cases) {
    uint16_t v = PackPixel(c.flags, c.r, c.g, c.b);
    EXPECT_EQ(v, c.value) << c.r << "," << c.g << "," << c.b;
    Rgb back = DecodePixel(v, c.flags);
    EXPECT_EQ((std::array{back.R, back.G, back.B}), (std::array{c.decoded.R, c.decoded.G, c.decoded.B}));
  }
}

TEST(C16WriterTest, RefusesWhatTheFormatCannotHold) {
  EXPECT_FALSE(EncodeC16Image(C16Grid(32768, 1))) << "too wide";
  EXPECT_FALSE(EncodeC16Image(C16Grid(1, 32768))) << "too high";
  C16Grid negative;
  negative.Width = -1;
  EXPECT_FALSE(EncodeC16Image(negative));
  // A grid must also agree with its own size: 15 cells for 4 x 4 are refused.
  C16Grid cellsMissing(4, 4);
  cellsMissing.Cells.pop_back();
  EXPECT_FALSE(EncodeC16Image(cellsMissing));

  std::vector<C16ImageRuns> tooMany(32768, C16ImageRuns{});
  EXPECT_FALSE(C16FileBytes(kC16Flags565, tooMany));
  tooMany.pop_back();
  std::optional<std::string> most = C16FileBytes(kC16Flags565, tooMany);
  ASSERT_TRUE(most);
  // 6 bytes of header, 8 of index for each of the 32767 images, no pixel data since they have no
  // rows, and the closing zero word.
  EXPECT_EQ(most->size(), 6u + 8u * 32767u + 2u);

  // An empty file: the flag word (the C16 bit alone for 5-5-5), a count of 0 and the closing zero.
  EXPECT_EQ(C16FileBytes(kC16Flags555, {}), std::string("\2\0\0\0\0\0\0\0", 8));
}

TEST(C16WriterTest, WritesTheWholeFileOrLeavesTheOldOne) {
  TempDir dir;
  const std::filesystem::path file = dir.WriteFile("Images/a04a.c16", "old");
  std::vector<C16ImageRuns> images{*EncodeC16Image(Filled(3, 2, PackPixel555(8, 16, 24)))};
  // Starts with a code that neither failure below gives, and those two differ from each other, so
  // each check sees what its own call stored.
  ErrorCode error = ErrorCode::InvalidProcedureCall;
  ASSERT_TRUE(WriteC16File(file, kC16Flags555, images, error));
  EXPECT_EQ(kavtest::ReadWholeFile(file), *C16FileBytes(kC16Flags555, images));

  // The writer does not create folders.
  EXPECT_FALSE(WriteC16File(dir.path() / "missing folder" / "a04a.c16", kC16Flags555, images, error));
  EXPECT_EQ(error, ErrorCode::PathNotFound);

  std::vector<C16ImageRuns> tooMany(32768, C16ImageRuns{});
  EXPECT_FALSE(WriteC16File(file, kC16Flags555, tooMany, error));
  EXPECT_EQ(error, ErrorCode::Overflow);
  EXPECT_EQ(kavtest::ReadWholeFile(file), *C16FileBytes(kC16Flags555, images)) << "the old file stays";
  // Counts what the folder holds after one successful and one refused write: a04a.c16 alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Images"), {}), 1)
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace kav

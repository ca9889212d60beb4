/*
 * Checks how 16-bit pixels become 32-bit colours, and then how ReadS16Photo finds and converts the
 * first image of a file built in memory. The result holds either a photo or an error text, and the
 * last test lists inputs that must end in the error.
 */
#include "datafiles/s16_photo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pray_writer.h"

namespace kav {
namespace {

using kavtest::S16;
using kavtest::U16;
using kavtest::U32;

// A channel widens to 8 bits by repeating its top bits in the low places, so full strength becomes
// 255 and not 248. Green 32 of 6 bits gives 128 + 2 = 130; blue 16 of 5 bits gives 128 + 4 = 132.
TEST(S16PhotoTest, PixelsWidenAsTheGameWidensThem) {
  // 5-6-5: red bits 15-11, green 10-5, blue 4-0; 5-5-5: red 14-10, green 9-5, blue 4-0.
  EXPECT_EQ(S16PixelColour(0xFFFF, kS16Rgb565), 0xFFFFFFFFu);
  EXPECT_EQ(S16PixelColour(0x0000, kS16Rgb565), 0xFF000000u);  // black, never transparent
  EXPECT_EQ(S16PixelColour(0xF800, kS16Rgb565), 0xFFFF0000u);
  EXPECT_EQ(S16PixelColour(0x07E0, kS16Rgb565), 0xFF00FF00u);
  EXPECT_EQ(S16PixelColour(0x0410, kS16Rgb565), 0xFF008284u);  // green 32 -> 130, blue 16 -> 132
  EXPECT_EQ(S16PixelColour(0x7C00, kS16Rgb555), 0xFFFF0000u);
  EXPECT_EQ(S16PixelColour(0x03E0, kS16Rgb555), 0xFF00FF00u);
  EXPECT_EQ(S16PixelColour(0x8000, kS16Rgb555), 0xFF000000u);  // bit 15 is unused
  EXPECT_EQ(S16PixelColour(0x0210, kS16Rgb555), 0xFF008484u);
}

TEST(S16PhotoTest, TheFirstImageIsReadRowByRowFromItsOffset) {
  // Two images; the first one's pixels stand after the second's header, where its offset says.
  std::string data = U32(1) + U16(2) + U32(22) + U16(3) + U16(2) + U32(34) + U16(1) + U16(1);
  // Two headers of 8 bytes after the 6 bytes at the start put the first pixel at 22; six pixels of
  // 2 bytes end at 34, the second image's offset.
  for (uint16_t pixel : {0xF800, 0x07E0, 0x001F, 0x0000, 0xFFFF, 0x0410}) data += U16(pixel);
  // This pixel belongs to the second image and must not turn up in the result.
  data += U16(0x1234);
  const S16ReadResult read = ReadS16Photo(data);
  ASSERT_TRUE(read.photo) << read.error;
  EXPECT_EQ(read.photo->Width, 3);
  EXPECT_EQ(read.photo->Height, 2);
  EXPECT_EQ(read.photo->Pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF,
                                                       0xFF008284}));
  // The first argument is the format: 0 stands for 5-5-5, where 0x7C00 is pure red.
  const S16ReadResult rgb555 = ReadS16Photo(S16(0, 1, 1, {0x7C00}));
  ASSERT_TRUE(rgb555.photo) << rgb555.error;
  EXPECT_EQ(rgb555.photo->Pixels, std::vector<uint32_t>{0xFFFF0000});
}

TEST(S16PhotoTest, PhotosThatCannotBeDrawnAreRefused) {
  // One image needs a header of 14 bytes, and the cut one has 10. The 4 x 4 photo needs 32 bytes
  // of pixels and has 6.
  struct Case {
    const char* what;
    std::string data;
    const char* error;
  } cases[] = {
      {"run-length compressed (C16)", S16(2, 1, 1, {0}), "unknown pixel format 2"},
      {"big-endian from another platform", S16(0x01000000, 1, 1, {0}), "unknown pixel format"},
      {"no image", U32(1) + U16(0), "no image"},
      {"a header cut short", U32(1) + U16(1) + U32(14), "ends inside its header"},
      {"three bytes, too few for the format", std::string(3, '\0'), "ends inside its header"},
      {"no width", S16(1, 0, 5, {}), "0 x 5 pixels"},
      {"too wide", S16(1, 1025, 1, {}), "1025 x 1 pixels"},
      {"pixels past the end", S16(1, 4, 4, {1, 2, 3}), "run past the end"},
      {"an offset past the end", U32(1) + U16(1) + U32(0xFFFFFFF0u) + U16(1) + U16(1) + U16(0), "run past the end"},
  };
  for (const Case& c : cases) {
    const S16ReadResult read = ReadS16Photo(c.data);
    EXPECT_FALSE(read.photo) << c.what;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
  }
}

}  // namespace
}  // namespace kav

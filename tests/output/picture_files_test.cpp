// Background pictures of every type the Load dialog offers are read at their natural size with
// their colours; damaged or missing files give nothing and never crash.
#include "output/picture_files.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_fixtures.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::TempDir;

// A QRgb is laid out as 0xAARRGGBB. The alpha is FF because QImage::pixel() reports pixels of an
// image without transparency as opaque, and the comparisons cover all 32 bits.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Rows of a 3 x 2 picture in four colours.
const std::vector<std::vector<QRgb>> kPixels = {{kRed, kGreen, kBlue}, {kBlack, kRed, kWhite}};

QImage Picture() {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, kPixels[y][x]);
  }
  return image;
}

// Encodes in memory, so a test can choose the file name independently of the format or cut the
// bytes short. An empty string means that the writer failed, for example because Qt has no plugin
// for the format.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return {};
  return bytes.toStdString();
}

void ExpectPixels(const QImage& image, const std::string& what) {
  // A wrong size ends this helper before it reads outside the image, but an assertion in a helper
  // does not end the calling test.
  ASSERT_EQ(image.size(), QSize(3, 2)) << what;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(image.pixel(x, y), kPixels[y][x]) << what << " at " << x << "," << y;
    }
  }
}

TEST(LoadPictureTest, LosslessTypesKeepSizeAndColours) {
  TempDir dir;
  // Entries are 0xRRGGBB. Row {0, 1, 4} of the indexes below therefore reads black, red, white,
  // the second row of kPixels.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Palette indexes of kPixels.
  const std::vector<std::vector<uint8_t>> indexes = {{1, 2, 3}, {0, 1, 4}};
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"picture.bmp", Encoded(Picture(), "bmp")},
      {"picture.png", Encoded(Picture(), "png")},
      {"picture.ico", Encoded(Picture(), "ico")},
      {"picture.rle", kavtest::Rle8Bitmap(palette, indexes)},
  };
  for (const Case& c : cases) {
    // Separates a format that could not be written from one that could not be read; without it, a
    // missing writer would look like a fault in LoadPicture().
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    std::optional<QImage> picture = LoadPicture(dir.WriteFile(c.name, c.bytes).string());
    ASSERT_TRUE(picture.has_value()) << c.name;
    ExpectPixels(*picture, c.name);
  }
}

TEST(LoadPictureTest, GifOfFourColours) {
  TempDir dir;
  // The colour table of a GIF has a power of two of entries, so this one stops at four and leaves
  // out white. The last pixel is red instead, which is why the shared kPixels cannot be used here.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  auto file = dir.WriteFile("picture.gif", kavtest::Gif(palette, {{1, 2, 3}, {0, 1, 1}}));
  std::optional<QImage> picture = LoadPicture(file.string());
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->size(), QSize(3, 2));
  const std::vector<std::vector<QRgb>> expected = {{kRed, kGreen, kBlue}, {kBlack, kRed, kRed}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture->pixel(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(LoadPictureTest, JpegKeepsSizeAndApproximateColour) {
  TempDir dir;
  // JPEG works in blocks of 8 x 8 pixels, and 17 x 9 fills neither direction evenly, so padding
  // left in the result would show as a wrong size. One flat colour keeps the loss small enough for
  // a tolerance of 6.
  QImage solid(17, 9, QImage::Format_RGB32);
  solid.fill(qRgb(200, 100, 50));
  auto file = dir.WriteFile("picture.jpg", Encoded(solid, "jpeg"));
  std::optional<QImage> picture = LoadPicture(file.string());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->size(), QSize(17, 9));
  const QRgb centre = picture->pixel(8, 4);
  EXPECT_NEAR(qRed(centre), 200, 6);
  EXPECT_NEAR(qGreen(centre), 100, 6);
  EXPECT_NEAR(qBlue(centre), 50, 6);
}

TEST(LoadPictureTest, MetafileIsRenderedAtItsOwnSize) {
  TempDir dir;
  // 40 x 20 units at 96 per inch; the left half filled red on libwmf's white page.
  auto file = dir.WriteFile("picture.wmf", kavtest::PlaceableMetafile(40, 20, 20, 20, 0xFF0000));
  std::optional<QImage> picture = LoadPicture(file.string());
#ifndef KAVELSTRUM_HAVE_LIBWMF
  EXPECT_FALSE(picture.has_value()) << "a build without libwmf refuses a metafile like any file it cannot read";
  return;
#endif
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->size(), QSize(40, 20));
  // The red part ends at column 20. The samples stay a few pixels away from that edge, so
  // smoothing there cannot upset them, and they include a point near the bottom and the top right
  // corner.
  EXPECT_EQ(picture->pixel(2, 10), kRed);
  EXPECT_EQ(picture->pixel(17, 18), kRed);
  EXPECT_EQ(picture->pixel(30, 10), kWhite);
  EXPECT_EQ(picture->pixel(39, 0), kWhite);
}

TEST(LoadPictureTest, TheContentNotTheNameTellsTheType) {
  TempDir dir;
  auto png = dir.WriteFile("really_a_png.bmp", Encoded(Picture(), "png"));
  std::optional<QImage> picture = LoadPicture(png.string());
  ASSERT_TRUE(picture.has_value());
  ExpectPixels(*picture, "PNG named .bmp");
#ifndef KAVELSTRUM_HAVE_LIBWMF
  return;  // no metafile is read without libwmf
#endif
  // A metafile under a JPEG name must still reach the metafile reader. The size of 10 x 8 is
  // enough to show that it did.
  auto wmf = dir.WriteFile("metafile.jpg", kavtest::PlaceableMetafile(10, 8, 10, 8, 0x0000FF));
  picture = LoadPicture(wmf.string());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->size(), QSize(10, 8));
}

TEST(LoadPictureTest, TransparentPartsShowBlack) {
  TempDir dir;
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(10, 20, 30, 255));
  std::optional<QImage> picture = LoadPicture(dir.WriteFile("alpha.png", Encoded(image, "png")).string());
  ASSERT_TRUE(picture.has_value());
  // The expected black is opaque, so transparency has to be resolved on loading and not merely
  // passed on as alpha 0.
  EXPECT_EQ(picture->pixel(0, 0), kBlack);
  EXPECT_EQ(picture->pixel(1, 0), qRgb(10, 20, 30));
}

TEST(LoadPictureTest, PicturesBeyondTheLimitGiveNothing) {
  // No side beyond 32767 pixels and at most 256 MiB of 32-bit pixels, told by the header before
  // any pixel is read: a 1-bit bitmap of 20000 x 20000 would be 1.5 GiB once widened.
  TempDir dir;
  // The pixels are left unset because only the sizes matter here: 32768 is one beyond the longest
  // side allowed, and 32767 is the longest itself.
  const QImage wide(32768, 1, QImage::Format_RGB32);
  const QImage widest(32767, 1, QImage::Format_RGB32);
  // A picture whose reader tells its size is refused for its size (the console program then says
  // "Out of memory"); one so large that Qt's reader gives up on it unasked reads as unreadable.
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    bool beyondLimit;
  };
  // 8192 x 8193 pixels of 4 bytes are 268468224 bytes, one row of 32768 above 256 MiB, though
  // neither side is too long.
  const std::vector<Case> cases = {
      {"huge_mono.bmp", kavtest::MonochromeBitmapCutShort(20000, 20000, 64), false, false},
      {"over_by_a_row.bmp", kavtest::MonochromeBitmapCutShort(8192, 8193, 64), false, true},
      {"wide.png", Encoded(wide, "png"), false, true},
      {"widest.png", Encoded(widest, "png"), true, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so LoadPicture() has to set the flag in each
    // case, also when it succeeds.
    bool beyondLimit = !c.beyondLimit;
    std::optional<QImage> picture = LoadPicture(dir.WriteFile(c.name, c.bytes).string(), &beyondLimit);
    EXPECT_EQ(picture.has_value(), c.read) << c.name;
    EXPECT_EQ(beyondLimit, c.beyondLimit) << c.name;
  }
}

TEST(LoadPictureTest, EveryPictureWithinTheLimitIsRead) {
  // 6000 x 6000 true-colour pixels take 137 MiB once read: beyond what Qt's readers allow
  // themselves by default, within the program's limit.
  TempDir dir;
  QImage large(6000, 6000, QImage::Format_RGB32);
  large.fill(qRgb(0x40, 0x60, 0x80));
  const std::string file = dir.WriteFile("large.png", Encoded(large, "png")).string();
  // Frees the 137 MiB of the source before the file is read, so the two large images are not held
  // at once.
  large = QImage();
  bool beyondLimit = true;
  const std::optional<QImage> picture = LoadPicture(file, &beyondLimit);
  ASSERT_TRUE(picture.has_value());
  EXPECT_FALSE(beyondLimit);
  EXPECT_EQ(picture->size(), QSize(6000, 6000));
  // The last pixel shows that the picture was decoded to its end.
  EXPECT_EQ(picture->pixel(5999, 5999), qRgb(0x40, 0x60, 0x80));
}

TEST(LoadPictureTest, UnreadableFilesGiveNothing) {
  TempDir dir;
  const std::string png = Encoded(Picture(), "png");
  const std::string bmp = Encoded(Picture(), "bmp");
  const std::string wmf = kavtest::PlaceableMetafile(40, 20, 20, 20, 0xFF0000);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cuts fall at different depths. 30 bytes of the bitmap end inside its info header, 22 + 18
  // bytes of the metafile are its two headers without a record, and 10 bytes end within the first
  // of them. The huge metafile is whole, but 32000 x 32000 pixels would take 4096000000 bytes.
  const std::vector<Case> cases = {
      {"empty.bmp", ""},
      {"text.bmp", "this is no picture at all"},
      {"cut.png", png.substr(0, png.size() / 2)},
      {"cut.bmp", bmp.substr(0, 30)},
      {"header_only.wmf", wmf.substr(0, 22 + 18)},
      {"cut_placeable.wmf", wmf.substr(0, 10)},
      {"huge.wmf", kavtest::PlaceableMetafile(32000, 32000, 1, 1, 0)},
  };
  for (const Case& c : cases) {
    bool beyondLimit = false;
    EXPECT_FALSE(LoadPicture(dir.WriteFile(c.name, c.bytes).string(), &beyondLimit).has_value()) << c.name;
    // Only the huge metafile counts as too large; the damaged files are simply unreadable. No
    // libwmf condition surrounds this, so the flag is expected in a build without that library
    // too.
    EXPECT_EQ(beyondLimit, std::string(c.name) == "huge.wmf") << c.name;
  }
  EXPECT_FALSE(LoadPicture((dir.path() / "missing.bmp").string()).has_value());
  // The path exists but is no file, so checking for existence alone would not be enough.
  EXPECT_FALSE(LoadPicture(dir.path().string()).has_value()) << "a folder";
}

}  // namespace
}  // namespace kav

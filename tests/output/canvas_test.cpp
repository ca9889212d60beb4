// The canvas: colour values become the right pixels, drawing is clipped, erasing keeps the
// background, undrawn pixels show the background whenever it changes, resizing keeps what
// fits, and saving writes the composite as a bitmap under exactly the given name.
#include "output/canvas.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::TempDir;

// In a colour value red is the low byte, so kRed is 0x0000FF and kBlue is 0xFF0000, the reverse of
// the order in a QRgb. Compare these constants with PixelColour() as they are, but put them
// through QtPixel() before comparing them with a pixel of a QImage.
constexpr uint32_t kRed = ColourValue(255, 0, 0);
constexpr uint32_t kGreen = ColourValue(0, 255, 0);
constexpr uint32_t kBlue = ColourValue(0, 0, 255);
constexpr uint32_t kGrey = ColourValue(90, 90, 90);

// QImage::fill() with an integer writes it as a raw pixel of the image's format, so the colour
// value has to become a Qt pixel first; otherwise red and blue would change places.
QImage Solid(int width, int height, uint32_t colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QtPixel(colour));
  return image;
}

// Every pixel's colour value, row by row.
std::vector<std::vector<uint32_t>> Pixels(const Canvas& canvas) {
  // The result is indexed [y][x] and takes its shape from the canvas at the time of the call. A
  // width of 0 gives empty rows and a height of 0 gives no rows.
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(canvas.Height()));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) rows[y].push_back(canvas.PixelColour(x, y));
  }
  return rows;
}

TEST(CanvasTest, StartsAsOneBlackPixelKeepingItsImage) {
  Canvas canvas;
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_EQ(canvas.Height(), 1);
  EXPECT_TRUE(canvas.PersistentImage());
  EXPECT_FALSE(canvas.HasBackground());
  EXPECT_EQ(canvas.BackgroundSize(), QSize(0, 0));
  // An assertion rather than an expectation, because the next line reads pixel (0, 0), which
  // exists only if the composite has the right size.
  ASSERT_EQ(canvas.Composite().size(), QSize(1, 1));
  EXPECT_EQ(canvas.Composite().pixel(0, 0), qRgb(0, 0, 0));
  canvas.SetPersistentImage(false);
  EXPECT_FALSE(canvas.PersistentImage());
}

TEST(CanvasTest, ColourValuesBecomeRedGreenAndBlue) {
  struct Case {
    uint32_t colour;
    QRgb pixel;
  };
  const Case cases[] = {
      {ColourValue(255, 0, 0), qRgb(255, 0, 0)},
      {ColourValue(0, 255, 0), qRgb(0, 255, 0)},
      {ColourValue(0, 0, 255), qRgb(0, 0, 255)},
      {0xA04410, qRgb(0x10, 0x44, 0xA0)},  // red in the low byte
      {ColourValue(248, 252, 248), qRgb(248, 252, 248)},
  };
  Canvas canvas;
  // One canvas serves all cases, each overwriting the pixel of the one before. The value is
  // checked through the composite, through PixelColour() and through the two conversion functions,
  // so a swap made twice, which cancels out in a round trip, still shows in the composite. For
  // 0xA04410 the low byte 0x10 is red, 0x44 is green and 0xA0 is blue.
  for (const Case& c : cases) {
    canvas.SetPixel(0, 0, c.colour);
    EXPECT_EQ(canvas.Composite().pixel(0, 0), c.pixel) << std::hex << c.colour;
    EXPECT_EQ(canvas.PixelColour(0, 0), c.colour);
    EXPECT_EQ(ColourOfQtPixel(QtPixel(c.colour)), c.colour);
  }
}

TEST(CanvasTest, SetPixelOutsideIsIgnored) {
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
  // The first four positions lie one step past each edge of the 3 x 2 canvas; the last takes both
  // coordinates to the ends of the int range, where careless offset arithmetic would overflow.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}}) {
    canvas.SetPixel(x, y, kRed);
  }
  // Undrawn pixels read as 0 when there is no background, so any stray write would show up here.
  EXPECT_EQ(Pixels(canvas), (std::vector<std::vector<uint32_t>>{{0, 0, 0}, {0, 0, 0}}));
  // The last valid column and row must still accept a pixel, which catches a bounds check that is
  // one too strict. Its left neighbour stays undrawn, so the mark belongs to the single pixel and
  // not to the row.
  canvas.SetPixel(2, 1, kRed);
  EXPECT_EQ(canvas.PixelColour(2, 1), kRed);
  EXPECT_TRUE(canvas.IsDrawn(2, 1));
  EXPECT_FALSE(canvas.IsDrawn(1, 1));
}

TEST(CanvasTest, SetPixelsClipsAtEveryEdge) {
  // Four different values, so the result shows which source pixel landed in which column and not
  // merely how many were drawn.
  const uint32_t run[] = {1, 2, 3, 4};
  struct Case {
    const char* what;
    int32_t x, y, count;
    std::vector<uint32_t> row1;  // row 1 of a 5 x 3 canvas afterwards
  };
  // Clipping on the left must also skip the start of the source: from x = -2 the values 1 and 2
  // fall on columns -2 and -1, so 3 and 4 land in columns 0 and 1. On the right the end is
  // dropped: from x = 3 only 1 and 2 fit, in columns 3 and 4. In the last case x + count does not
  // fit in 32 bits, and a wrapped sum could pass for a position inside the canvas.
  const std::vector<Case> cases = {
      {"inside", 1, 1, 3, {0, 1, 2, 3, 0}},
      {"over the left edge", -2, 1, 4, {3, 4, 0, 0, 0}},
      {"over the right edge", 3, 1, 4, {0, 0, 0, 1, 2}},
      {"left of the canvas", -4, 1, 4, {0, 0, 0, 0, 0}},
      {"right of the canvas", 5, 1, 4, {0, 0, 0, 0, 0}},
      {"above", 0, -1, 4, {0, 0, 0, 0, 0}},
      {"below", 0, 3, 4, {0, 0, 0, 0, 0}},
      {"no pixels", 0, 1, 0, {0, 0, 0, 0, 0}},
      {"a negative count", 0, 1, -3, {0, 0, 0, 0, 0}},
      {"far right, past the 32-bit range", INT_MAX - 1, 1, 4, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh canvas for each case, so pixels drawn by one cannot hide a failure in the next.
    Canvas canvas;
    ASSERT_EQ(canvas.Resize(5, 3), std::nullopt);
    canvas.SetPixels(c.x, c.y, run, c.count);
    auto pixels = Pixels(canvas);
    EXPECT_EQ(pixels[1], c.row1) << c.what;
    // Rows 0 and 2 must stay empty: a run that is clipped wrongly would spill into the
    // neighbouring row, since rows follow each other in memory.
    EXPECT_EQ(pixels[0], std::vector<uint32_t>(5, 0)) << c.what;
    EXPECT_EQ(pixels[2], std::vector<uint32_t>(5, 0)) << c.what;
  }
}

TEST(CanvasTest, EraseRemovesTheDrawingAndKeepsTheBackground) {
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
  canvas.SetBackground(Solid(2, 1, kGrey));
  // The background is 2 x 1 on a canvas of 3 x 2, so column 2 and the whole of row 1 have nothing
  // beneath them and read as black.
  const std::vector<std::vector<uint32_t>> bare = {{kGrey, kGrey, 0}, {0, 0, 0}};
  EXPECT_EQ(Pixels(canvas), bare) << "the background sits at the top left, cut to the canvas";
  const uint32_t run[] = {kRed, kRed, kRed};
  // The run covers both background pixels and the bare one beside them, so Erase() has to restore
  // two different kinds of undrawn pixel.
  canvas.SetPixels(0, 0, run, 3);
  canvas.SetPixel(1, 1, kBlue);
  EXPECT_EQ(Pixels(canvas), (std::vector<std::vector<uint32_t>>{{kRed, kRed, kRed}, {0, kBlue, 0}}));
  canvas.Erase();
  EXPECT_EQ(Pixels(canvas), bare);
  // The colour alone would not prove the erasure, since grey could have been drawn; the drawn mark
  // must be gone too.
  EXPECT_FALSE(canvas.IsDrawn(0, 0));
  EXPECT_TRUE(canvas.HasBackground());
}

TEST(CanvasTest, UndrawnPixelsFollowTheBackground) {
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(3, 1), std::nullopt);
  canvas.SetPixel(0, 0, kRed);
  canvas.SetPixel(2, 0, 0);  // a drawn black pixel is a pixel like any other
  canvas.SetBackground(Solid(3, 1, kGreen));
  EXPECT_EQ(Pixels(canvas)[0], (std::vector<uint32_t>{kRed, kGreen, 0})) << "a background goes under the drawing";
  // Replacing a background larger than the canvas changes pixel 1 from green to blue. Pixels 0 and
  // 2 are marked as drawn and keep their colours.
  canvas.SetBackground(Solid(5, 5, kBlue));
  EXPECT_EQ(Pixels(canvas)[0], (std::vector<uint32_t>{kRed, kBlue, 0}));
  canvas.ClearBackground();
  EXPECT_FALSE(canvas.HasBackground());
  EXPECT_EQ(canvas.BackgroundSize(), QSize(0, 0));
  // The two zeros have different reasons: pixel 1 is undrawn with nothing beneath it, while pixel
  // 2 was drawn black.
  EXPECT_EQ(Pixels(canvas)[0], (std::vector<uint32_t>{kRed, 0, 0}));
}

TEST(CanvasTest, ResizingKeepsWhatFitsAndShowsTheBackgroundInTheNewPart) {
  Canvas canvas;
  // Set while the canvas is still 1 x 1. The whole 3 x 3 picture has to be kept, not just the
  // visible pixel, for the later sizes to reveal more of it.
  canvas.SetBackground(Solid(3, 3, kGrey));
  ASSERT_EQ(canvas.Resize(2, 2), std::nullopt);
  canvas.SetPixel(0, 0, kRed);
  canvas.SetPixel(1, 1, kBlue);
  // Growing to 4 x 3 uncovers column 2 and row 2 of the background; column 3 lies beyond its three
  // columns and is black.
  ASSERT_EQ(canvas.Resize(4, 3), std::nullopt);
  EXPECT_EQ(Pixels(canvas), (std::vector<std::vector<uint32_t>>{
                                {kRed, kGrey, kGrey, 0}, {kGrey, kBlue, kGrey, 0}, {kGrey, kGrey, kGrey, 0}}));
  // Shrinking to one pixel discards the blue pixel at (1, 1) together with its drawn mark, so
  // growing again shows grey there.
  ASSERT_EQ(canvas.Resize(1, 1), std::nullopt);
  ASSERT_EQ(canvas.Resize(2, 2), std::nullopt);
  EXPECT_EQ(Pixels(canvas), (std::vector<std::vector<uint32_t>>{{kRed, kGrey}, {kGrey, kGrey}}))
      << "what was cut off by a smaller size is gone";
  EXPECT_TRUE(canvas.IsDrawn(0, 0));
  EXPECT_FALSE(canvas.IsDrawn(1, 1));
}

TEST(CanvasTest, RefusedSizesChangeNothing) {
  struct Case {
    int32_t width, height;
    ErrorCode error;
  };
  // Negative sides are an invalid call, while sides that are merely too large are out of memory.
  // Two negative sides multiply to a positive area, so the sign of the product cannot tell them
  // apart. 8193 x 8192 pixels of 4 bytes are 268468224 bytes, 32768 above the limit. 30045 x 30040
  // passes the limit on each side, but its 3610207200 bytes do not fit in a signed 32-bit number.
  const Case cases[] = {
      {-1, 2, ErrorCode::InvalidProcedureCall},
      {2, -1, ErrorCode::InvalidProcedureCall},
      {-33554429, -33554429, ErrorCode::InvalidProcedureCall},  // a view where nothing was measured
      {8193, 8192, ErrorCode::OutOfMemory},                     // 256 MiB of pixels and one row more
      {32768, 1, ErrorCode::OutOfMemory},                       // a side beyond 32767
      {1, 32768, ErrorCode::OutOfMemory},
      {30045, 30040, ErrorCode::OutOfMemory},
      {INT32_MAX, INT32_MAX, ErrorCode::OutOfMemory},
  };
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(2, 2), std::nullopt);
  canvas.SetPixel(1, 1, kRed);
  int repaints = 0;
  // Set after the successful Resize(), so the count covers the refused sizes alone and must still
  // be 0 after the loop.
  canvas.SetRepaintHook([&] { ++repaints; });
  for (const Case& c : cases) {
    EXPECT_EQ(canvas.Resize(c.width, c.height), c.error) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.Width(), 2);
    EXPECT_EQ(canvas.Height(), 2);
    EXPECT_EQ(canvas.PixelColour(1, 1), kRed);
    EXPECT_TRUE(canvas.IsDrawn(1, 1));
  }
  EXPECT_EQ(repaints, 0);
  EXPECT_EQ(canvas.Resize(32767, 1), std::nullopt) << "a side of 32767 is within the limit";
}

TEST(CanvasTest, ACanvasWithoutPixelsTakesABackgroundAndGrowsAgain) {
  // A size of 0 has no picture and no mask: painting the background, erasing and growing must
  // not touch either.
  for (auto [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {5, 0}, {0, 0}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Canvas canvas;
    // Drawn on the initial 1 x 1 canvas, before its pixels are taken away. The check after growing
    // again proves that this pixel does not come back.
    canvas.SetPixel(0, 0, kRed);
    ASSERT_EQ(canvas.Resize(w, h), std::nullopt);
    EXPECT_EQ(canvas.Width(), w);
    EXPECT_EQ(canvas.Height(), h);
    EXPECT_TRUE(canvas.Composite().isNull());
    // Position (0, 0) is now outside the canvas, so both drawing calls must be ignored and leave
    // no mark.
    canvas.SetPixel(0, 0, kRed);
    const uint32_t run[] = {kRed, kRed};
    canvas.SetPixels(0, 0, run, 2);
    EXPECT_FALSE(canvas.IsDrawn(0, 0));
    // Setting, erasing, clearing and setting again all run while the composite is null. Only the
    // second background remains, and it has to be remembered without being painted until Resize(3,
    // 2) makes pixels for it.
    canvas.SetBackground(Solid(4, 4, kGrey));
    canvas.Erase();
    canvas.ClearBackground();
    canvas.SetBackground(Solid(4, 4, kGrey));
    ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
    EXPECT_EQ(Pixels(canvas), (std::vector<std::vector<uint32_t>>{{kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}}))
        << "nothing drawn survives, the background shows everywhere";
    EXPECT_FALSE(canvas.IsDrawn(0, 0));
  }
}

TEST(CanvasTest, TheRepaintHookRunsOnRefreshAndOnVisibleChanges) {
  Canvas canvas;
  int repaints = 0;
  canvas.SetRepaintHook([&] { ++repaints; });
  canvas.SetPixel(0, 0, kRed);
  EXPECT_EQ(repaints, 0) << "single pixels wait for the refresh";
  canvas.Refresh();
  EXPECT_EQ(repaints, 1);
  ASSERT_EQ(canvas.Resize(4, 4), std::nullopt);
  canvas.Erase();
  canvas.SetBackground(Solid(1, 1, kGrey));
  canvas.ClearBackground();
  // One repaint from Refresh() and one each from Resize(), Erase(), SetBackground() and
  // ClearBackground() make 5.
  EXPECT_EQ(repaints, 5);
  EXPECT_EQ(canvas.Resize(-1, 1), ErrorCode::InvalidProcedureCall);
  EXPECT_EQ(repaints, 5) << "a refused size changes nothing";
}

TEST(CanvasTest, LoadBackgroundFromAFileAndFailureChangesNothing) {
  TempDir dir;
  const std::string picture = dir.path() / "bg.png";
  ASSERT_TRUE(Solid(6, 4, kGreen).save(QString::fromStdString(picture), "PNG"));
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(2, 2), std::nullopt);
  ASSERT_TRUE(canvas.LoadBackground(picture));
  // The size reported is that of the picture, 6 x 4, and not of the 2 x 2 part that the canvas
  // shows.
  EXPECT_EQ(canvas.BackgroundSize(), QSize(6, 4));
  EXPECT_EQ(canvas.PixelColour(1, 1), kGreen);
  EXPECT_FALSE(canvas.LoadBackground((dir.path() / "missing.png").string()));
  // The file starts with the bitmap signature, so it gets past a look at the first two bytes and
  // must fail on what follows.
  EXPECT_FALSE(canvas.LoadBackground(dir.WriteFile("bad.bmp", "BMnot really").string()));
  EXPECT_EQ(canvas.BackgroundSize(), QSize(6, 4));
  EXPECT_EQ(canvas.PixelColour(1, 1), kGreen);
}

TEST(CanvasTest, SaveBitmapWritesTheCompositeUnderExactlyTheGivenName) {
  TempDir dir;
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
  canvas.SetBackground(Solid(2, 2, kGrey));
  canvas.SetPixel(1, 0, kRed);
  canvas.SetPixel(2, 1, ColourValue(12, 34, 56));
  // Qt picks a format from the suffix when none is given, which would fail for the second name and
  // write a PNG for the third.
  for (const char* name : {"creature.bmp", "no_extension", "picture.png"}) {
    const auto file = dir.path() / name;
    ASSERT_TRUE(canvas.SaveBitmap(file.string())) << name;
    const std::string bytes = kavtest::ReadWholeFile(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "BM") << name << " is a Windows bitmap whatever its name";
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(file.string()), "BMP"));
    ASSERT_EQ(saved.size(), QSize(3, 2));
    // The four pixels cover the sources of the composite: background, drawing over background,
    // nothing at all, and drawing beyond the background. The last has three different channels, so
    // a swap of red and blue would show.
    EXPECT_EQ(saved.pixel(0, 0), QtPixel(kGrey));
    EXPECT_EQ(saved.pixel(1, 0), QtPixel(kRed));
    EXPECT_EQ(saved.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(saved.pixel(2, 1), qRgb(12, 34, 56));
  }
}

TEST(CanvasTest, ATransparentPngHidesExactlyWhatWasNotDrawn) {
  TempDir dir;
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
  canvas.SetPixel(0, 0, kRed);
  canvas.SetPixel(2, 1, ColourValue(0, 0, 0));  // drawn black stays opaque
  const auto file = dir.path() / "norn.png";
  ASSERT_TRUE(canvas.SaveTransparentPng(file.string()));
  QImage saved;
  ASSERT_TRUE(saved.load(QString::fromStdString(file.string()), "PNG"));
  // Without an alpha channel qAlpha() gives 255 for every pixel, so this is checked before the
  // alphas are compared.
  ASSERT_TRUE(saved.hasAlphaChannel());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(qAlpha(saved.pixel(x, y)), canvas.IsDrawn(x, y) ? 255 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(saved.pixel(0, 0), QtPixel(kRed));
  EXPECT_EQ(saved.pixel(2, 1), qRgba(0, 0, 0, 255));

  // With a background loaded the picture keeps it, opaque.
  canvas.SetBackground(Solid(3, 2, kGrey));
  ASSERT_TRUE(canvas.SaveTransparentPng(file.string()));
  ASSERT_TRUE(saved.load(QString::fromStdString(file.string()), "PNG"));
  // This pixel was transparent in the first file. QtPixel() carries full alpha, so the comparison
  // checks the opacity as well as the colour.
  EXPECT_EQ(saved.pixel(1, 0), QtPixel(kGrey));
  EXPECT_EQ(saved.pixel(0, 0), QtPixel(kRed));
}

// Without memory for the copies, the transparent picture and a background are refused rather than
// written into an image that was never made: a canvas of 64 MiB with room for 32 MiB more.
TEST(CanvasTest, WithoutMemoryForACopyNothingIsWrittenIntoAMissingImage) {
  if (!kavtest::MemoryLimitUsable()) GTEST_SKIP() << "AddressSanitizer takes the address space a limit would cut";
  Canvas canvas;
  ASSERT_EQ(canvas.Resize(4096, 4096), std::nullopt);
  canvas.SetPixel(5, 5, kRed);
  // Made without a conversion, which may hand its work to threads the child would not have.
  QImage background(4096, 4096, QImage::Format_ARGB32);
  background.fill(QtPixel(kGrey));
  // A 32-bit copy of the 4096 x 4096 canvas needs 64 MiB and cannot fit into 32 MiB. The checks
  // run in a child process and report through its exit status, where 1, 2 or 3 names the step that
  // failed.
  const kavtest::ChildEnd end = kavtest::RunWithMemoryRoom(int64_t{32} << 20, [&] {
    if (!canvas.TransparentPicture().isNull()) return 1;
    if (canvas.SetBackground(background)) return 2;
    // Nothing changed: the drawing is there, and no background under it.
    if (canvas.PixelColour(5, 5) != kRed || canvas.PixelColour(6, 6) != 0 || canvas.HasBackground()) return 3;
    return 0;
  });
  EXPECT_TRUE(end.exited && end.status == 0) << end.Text();
}

TEST(CanvasTest, SaveBitmapFailuresLeaveNoFile) {
  TempDir dir;
  Canvas canvas;
  // The folder does not exist, and saving is expected to fail rather than to create it.
  EXPECT_FALSE(canvas.SaveBitmap((dir.path() / "no_folder" / "a.bmp").string()));
  EXPECT_FALSE(canvas.SaveBitmap(""));
  ASSERT_EQ(canvas.Resize(0, 0), std::nullopt);
  EXPECT_FALSE(canvas.SaveBitmap((dir.path() / "empty.bmp").string())) << "a canvas without pixels";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.bmp"));
}

TEST(CanvasTest, StartUpCanvasSavesAsOneBlackPixel) {
  TempDir dir;
  Canvas canvas;
  const auto file = dir.path() / "start.bmp";
  ASSERT_TRUE(canvas.SaveBitmap(file.string()));
  // A failed load leaves a null image of size 0 x 0, so the size assertion below also covers a
  // file that cannot be read.
  QImage saved(QString::fromStdString(file.string()), "BMP");
  ASSERT_EQ(saved.size(), QSize(1, 1));
  EXPECT_EQ(saved.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace kav

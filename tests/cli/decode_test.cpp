// kavelstrum-cli decode, run as the built program: one image of a sprite file drawn with its
// pigment list in the given order, on black, written as BMP or PNG; bad input ends with one
// line on standard error and a non-zero exit.
#include <QImage>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/c16_builder.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace {

using kavtest::C16Builder;
using kavtest::Pixel565;
using kavtest::PixelRows;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

using kavtest::CliRun;

// Runs the console program with `args`, its output caught in files of `dir`.
CliRun RunCli(const TempDir& dir, const std::vector<std::string>& args) { return kavtest::RunCliIn(dir, args); }

// Image 0: one pixel. Image 1: 3 x 2 with a transparent pixel and two raw values.
constexpr uint16_t kRaw7FFF = 0x7FFF;
// Differs from kRaw7FFF in bit 15 alone. In 5-6-5 that is the top bit of red, so the two values
// draw differently; in 5-5-5 it carries no colour, so they draw the same. The format test rests on
// this pair.
constexpr uint16_t kRawFFFF = 0xFFFF;

// One sprite file on disk for each test that makes one. The members are initialised before the
// constructor body runs, so the folder and the builder are ready when the body fills and writes
// the file.
struct Sprite {
  Sprite() {
    PixelRows one = {{Pixel565(8, 8, 8)}};
    // Red and blue are multiples of 8 and green of 4, so 5-6-5 holds them without rounding and the
    // tests can compare exact colours: 40, 100, 160 is stored as 5, 25, 20.
    PixelRows three = {{Pixel565(200, 0, 0), std::nullopt, Pixel565(0, 0, 248)},
                       {Pixel565(40, 100, 160), kRaw7FFF, kRawFFFF}};
    // The order of adding sets the numbers given to --image: the single pixel is 0, the 3 x 2
    // picture is 1, and 2 is the first number out of range.
    builder.AddImage(one).AddImage(three);
    path = builder.WriteTo(dir.path() / "images" / "a04a.c16").string();
  }
  // Only forms a path in the test's folder; nothing is created, so a test can later check that the
  // program left no file there.
  std::string Out(const std::string& name) const { return (dir.path() / name).string(); }
  TempDir dir;
  // Kept after writing because the damaged-image test asks it again for the bytes and the row
  // positions of the same sprite.
  C16Builder builder{true};
  std::string path;
};

// The result of the load is not reported: a file that cannot be read gives a null image of size 0
// x 0. Callers therefore check the size first, before they ask for pixels.
QImage Picture(const std::string& path, const char* format) {
  QImage image;
  image.load(QString::fromStdString(path), format);
  return image;
}

TEST(CliDecodeTest, DrawsTheImageOnBlackAsBitmap) {
  Sprite s;
  const std::string out = s.Out("image1.bmp");
  const CliRun run = RunCli(s.dir, {"decode", s.path, "--image", "1", "--out", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadWholeFile(out).substr(0, 2), "BM");
  const QImage image = Picture(out, "BMP");
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0)) << "a transparent pixel shows the black canvas";
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 248));
  EXPECT_EQ(image.pixel(0, 1), qRgb(40, 100, 160));
  // 0x7FFF as 5-6-5 is red 15, green 63, blue 31. Widened by 8, 4 and 8 that gives 120, 252, 248;
  // full channels stop at 248 and 252, not 255.
  EXPECT_EQ(image.pixel(1, 1), qRgb(120, 252, 248));
  EXPECT_EQ(image.pixel(2, 1), qRgb(248, 252, 248));
}

// A tint adds its parameter less 128, and 128 changes nothing: red 40 with 228 becomes 140.
// Inverting takes the value from 255. Tint then invert gives 255 - 140 = 115, while invert then
// tint gives 215 + 100, held at 255, so swapping the order shows in the result.
TEST(CliDecodeTest, PigmentsApplyInTheGivenOrderAndPngIsWritten) {
  struct Case {
    std::vector<std::string> pigments;
    QRgb pixel01;  // the pixel (40, 100, 160) afterwards
  };
  const std::vector<Case> cases = {
      {{}, qRgb(40, 100, 160)},
      {{"Tint:228,128,128"}, qRgb(140, 100, 160)},
      {{"200:228,128,128", "202:0,128,128"}, qRgb(115, 100, 160)},  // tint, then invert red
      {{"invert:0,128,128", "Tint:228,128,128"}, qRgb(255, 100, 160)},  // 215 + 100, clamped
      {{"202:0"}, qRgb(215, 155, 95)},  // parameters left out are 0: every channel inverted
  };
  Sprite s;
  for (const Case& c : cases) {
    // The upper-case ending must still select PNG. Every case writes to this same path, so each
    // run after the first has to replace the picture before it.
    const std::string out = s.Out("image1.PNG");
    std::vector<std::string> args = {"decode", s.path, "--image=1", "--out", out};
    for (const std::string& pigment : c.pigments) args.insert(args.end(), {"--pigment", pigment});
    const CliRun run = RunCli(s.dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The PNG signature has one non-text byte before its letters, so the comparison starts at
    // index 1.
    EXPECT_EQ(ReadWholeFile(out).substr(1, 3), "PNG");
    const QImage image = Picture(out, "PNG");
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 1), c.pixel01) << ::testing::PrintToString(c.pigments);
    // The last case inverts every channel, which would turn this pixel white if pigments were
    // applied to the canvas as well.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0)) << "transparent pixels are not coloured";
  }
}

TEST(CliDecodeTest, FormatOverridesTheFilesFlag) {
  struct Case {
    std::vector<std::string> format;
    QRgb raw7FFF;
    QRgb rawFFFF;
  };
  // Read as 5-5-5, both raw values have 31 in each channel, and 31 x 8 = 248. The first two rows
  // must agree, since naming the file's own format changes nothing.
  const std::vector<Case> cases = {
      {{}, qRgb(120, 252, 248), qRgb(248, 252, 248)},  // the file says 5-6-5
      {{"--format", "565"}, qRgb(120, 252, 248), qRgb(248, 252, 248)},
      {{"--format", "555"}, qRgb(248, 248, 248), qRgb(248, 248, 248)},  // bit 15 ignored
  };
  Sprite s;
  for (const Case& c : cases) {
    const std::string out = s.Out("format.bmp");
    std::vector<std::string> args = {"decode", s.path, "--image", "1", "--out", out};
    args.insert(args.end(), c.format.begin(), c.format.end());
    const CliRun run = RunCli(s.dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image = Picture(out, "BMP");
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(1, 1), c.raw7FFF) << ::testing::PrintToString(c.format);
    EXPECT_EQ(image.pixel(2, 1), c.rawFFFF) << ::testing::PrintToString(c.format);
  }
}

TEST(CliDecodeTest, TheSpriteNameIsFoundWithoutRegardToCase) {
  Sprite s;
  const std::string out = s.Out("first.bmp");
  // Both the folder and the file name differ in case from what was written, "images/a04a.c16", so
  // each part of the path has to be matched this way.
  const CliRun run = RunCli(s.dir, {"decode", (s.dir.path() / "Images" / "A04A.C16").string(), "--image", "0",
                                 "--out", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Picture(out, "BMP").size(), QSize(1, 1));
}

TEST(CliDecodeTest, BadInputGivesOneLineAndANonZeroExit) {
  Sprite s;
  const std::string out = s.Out("never.bmp");
  std::vector<std::string> thirtyThree = {"decode", s.path, "--image", "0", "--out", out};
  // Each pigment is a valid, neutral tint, so the count, one above the limit of 32, is the only
  // thing to complain about.
  for (int i = 0; i < 33; ++i) thirtyThree.insert(thirtyThree.end(), {"--pigment", "200:128,128,128"});
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each row is paired with a piece of the message it must cause, so a run that fails for some
  // other reason does not pass.
  const std::vector<Case> cases = {
      {{"decode", s.Out("missing.c16"), "--image", "0", "--out", out}, "not found"},
      {{"decode", s.path, "--image", "2", "--out", out}, "out of range"},
      {{"decode", s.path, "--image", "-1", "--out", out}, "out of range"},
      {{"decode", s.path, "--image", "one", "--out", out}, "whole number"},
      {{"decode", s.path, "--image", "0", "--out", out, "--pigment", "200"}, "bad pigment"},
      {{"decode", s.path, "--image", "0", "--out", out, "--pigment", "200:"}, "bad pigment"},
      {{"decode", s.path, "--image", "0", "--out", out, "--pigment", "200:1,x,3"}, "bad pigment"},
      {{"decode", s.path, "--image", "0", "--out", out, "--pigment", "999:1"}, "unknown effect"},
      {{"decode", s.path, "--image", "0", "--out", out, "--pigment", "Tint:1,2,3,4,5,6,7,8,9,10,11,12,13"},
       "more than 12"},
      {thirtyThree, "more than 32"},
      {{"decode", s.path, "--image", "0", "--out", out, "--format", "444"}, "565 or 555"},
      {{"decode", s.path, "--image", "0"}, "--out is required"},
      {{"decode", s.path, "--out", out}, "--image is required"},
      {{"decode", "--image", "0", "--out", out}, "no sprite file"},
      {{"decode", s.path, "--image", "0", "--out", s.Out("never.gif")}, ".bmp or .png"},
      {{"decode", s.path, "--image", "0", "--out", out, "--colour"}, "unknown option"},
      {{"decode", s.path, "--image", "0", "--out"}, "needs a value"},
      {{"decode", s.path, "--image", "0", "--out", s.Out("no_folder/never.bmp")}, "cannot write"},
      {{"draw", s.path}, "unknown command"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(s.dir, c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_NE(run.status, 0) << what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << what << "\n" << run.err;
    // Must stop here on empty text: find would return npos and size() - 1 would wrap round to that
    // same value, so the one-line check below would pass.
    ASSERT_FALSE(run.err.empty()) << what;
    // The first line break being the last character proves there is exactly one line and that it
    // is ended.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.out, "") << what;
  }
  // Nearly all the rows name this same output, so one check after the loop shows that none of them
  // left a picture behind.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(s.Out("never.gif")));
}

TEST(CliDecodeTest, ADamagedImageIsLoggedDrawnAsFarAsItGoesAndFails) {
  Sprite s;
  // Image 1's data cut off inside its second row.
  const kavtest::C16Layout layout = s.builder.Layout();
  // The cut falls four bytes into the second row, which leaves the first row whole; that is why
  // only a pixel of the first row is compared below.
  const std::string damaged = kavtest::Truncated(s.builder.Bytes(), layout.RowStarts[1][1] + 4);
  const std::string sprite = s.dir.WriteFile("damaged.c16", damaged).string();
  const std::string out = s.Out("damaged.bmp");
  const CliRun run = RunCli(s.dir, {"decode", sprite, "--image", "1", "--out", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Error"), std::string::npos) << run.err;
  const QImage image = Picture(out, "BMP");
  ASSERT_EQ(image.size(), QSize(3, 2)) << "what could be drawn is written";
  EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
}

TEST(CliDecodeTest, AnImageBeyondThePictureLimitIsRefusedAsOutOfMemory) {
  // 32767 x 32767 pixels claimed by a file of some 130 KB (the row table is all there is).
  TempDir dir;
  kavtest::C16Builder huge(true);
  // Image 0 is sound and comes first, so the same file serves both for the refusal and for drawing
  // an image that precedes the bad one.
  huge.AddImage({{Pixel565(8, 8, 8)}}).AddRawImage(32767, 32767, {});
  const std::string sprite = huge.WriteTo(dir.path() / "huge.c16").string();
  const std::string out = (dir.path() / "huge.png").string();

  const CliRun refused = RunCli(dir, {"decode", sprite, "--image", "1", "--out", out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kavelstrum-cli: decode: image 1 of " + sprite +
                             " could not be read: InitGraph: Error 7:Out of memory\n");
  // Has to come before the second run, which writes its picture to this same path.
  EXPECT_FALSE(std::filesystem::exists(out));

  // The image before it was read and is drawn; the reader's error is still reported.
  const CliRun first = RunCli(dir, {"decode", sprite, "--image", "0", "--out", out});
  // A picture is written and the status is still 1, so a caller cannot take a non-zero exit to
  // mean that there is no output.
  EXPECT_EQ(first.status, 1);
  EXPECT_NE(first.err.find("InitGraph: Error 7:Out of memory\n"), std::string::npos) << first.err;
  EXPECT_EQ(Picture(out, "PNG").size(), QSize(1, 1));
}

// Help that was asked for goes to standard output with status 0, while a run without any arguments
// counts as a failure.
TEST(CliDecodeTest, HelpDocumentsEveryOption) {
  TempDir dir;
  const CliRun decode = RunCli(dir, {"decode", "--help"});
  EXPECT_EQ(decode.status, 0);
  for (const char* option : {"SPRITE", "--image N", "--pigment CODE:P1,...,P12", "--format 565|555", "--out FILE",
                             "--verbose", "--help", "Tint", "Mask (Exclude)"}) {
    EXPECT_NE(decode.out.find(option), std::string::npos) << option;
  }
  const CliRun main = RunCli(dir, {"--help"});
  EXPECT_EQ(main.status, 0);
  EXPECT_NE(main.out.find("decode"), std::string::npos);
  const CliRun none = RunCli(dir, {});
  EXPECT_NE(none.status, 0);
}

}  // namespace

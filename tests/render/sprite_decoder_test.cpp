/*
 * Builds small sprite files and raw word streams, draws or walks them, and compares the result
 * pixel by pixel with pictures written as text. Most tests follow one path: a builder writes the
 * file, ReadImage fills the header and index, ShowImageFromDisk draws one index entry into a grid,
 * and the grid and the log are checked. One palette supplies both the encoded pixels and the
 * expected colours, so the two sides agree by letter. The later tests go below the file level,
 * feeding bytes straight to DecodeImageRuns and WalkImageRuns with recorders in place of a grid.
 * ReadImage has to come before the drawing wherever a test does not fill the index by hand.
 */
#include "render/sprite_decoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/c16_builder.h"
#include "support/fakes.h"
#include "support/pixel_grid.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::C16Builder;
using kavtest::LogLine;
using kavtest::PixelGrid;
using kavtest::PixelRows;
using kavtest::RecordingLog;
using kavtest::TempDir;

// Channels run from 0 to 255, in the order the palette's initialisers rely on.
struct Colour {
  int r, g, b;
};

// Colours both formats hold exactly: a..f.
const Colour kPalette[] = {{248, 0, 0}, {0, 248, 0}, {0, 0, 248}, {200, 96, 48}, {8, 16, 24}, {248, 248, 248}};

// The letter indexes the palette directly, so 'd' is entry 3, {200, 96, 48}. There is no range
// check: anything outside a to f, '.' included, would read past the array, which is why callers
// sort out '.' first.
uint16_t Pixel(char letter, bool f565) {
  const Colour& c = kPalette[letter - 'a'];
  return f565 ? kavtest::Pixel565(c.r, c.g, c.b) : kavtest::Pixel555(c.r, c.g, c.b);
}

// The colour a drawn pixel must have. Every palette channel is a multiple of 8, so dropping the
// low three bits in a 5-bit channel loses nothing, and 248 is expected back as 248, not stretched
// to 255.
uint32_t Value(char letter) {
  const Colour& c = kPalette[letter - 'a'];
  return ColourValue(c.r, c.g, c.b);
}

// A picture written as text: a letter is a colour pixel of the palette, '.' a transparent one.
PixelRows Picture(const std::vector<std::string>& lines, bool f565) {
  PixelRows rows;
  for (const std::string& line : lines) {
    std::vector<kavtest::PixelCell> row;
    // An empty cell stands for transparent, so it stays distinct from every colour value, dark
    // ones included.
    for (char ch : line) row.push_back(ch == '.' ? kavtest::PixelCell{} : Pixel(ch, f565));
    rows.push_back(row);
  }
  return rows;
}

// Every pixel of the grid: the picture's letters where it lies at (x, y), `under` everywhere else.
void ExpectGrid(const PixelGrid& grid, const std::vector<std::string>& lines, int x, int y,
                std::optional<uint32_t> under = std::nullopt) {
  // The loop runs over the grid and not over the picture, so a stray pixel outside the picture
  // fails too, while picture parts that fall off the grid are simply not looked at.
  for (int gy = 0; gy < grid.Height(); ++gy) {
    for (int gx = 0; gx < grid.Width(); ++gx) {
      std::optional<uint32_t> expected = under;
      // Turns a grid position into a picture position. With x = -2, grid column 0 is compared with
      // picture column 2, as the two columns before it are cut off.
      int px = gx - x, py = gy - y;
      // The row test must come before lines[py] is touched. The width is taken from each line on
      // its own, so a picture may have fewer rows or shorter lines than the grid.
      if (py >= 0 && py < static_cast<int>(lines.size()) && px >= 0 && px < static_cast<int>(lines[py].size()) &&
          lines[py][px] != '.')
        expected = Value(lines[py][px]);
      EXPECT_EQ(grid.At(gx, gy), expected) << "at " << gx << "," << gy;
    }
  }
}

// A picture and the label that SCOPED_TRACE prints when its checks fail.
struct ShapeCase {
  const char* name;
  std::vector<std::string> lines;
};

// Each shape puts the run borders somewhere else: runs that start or end a row, rows with no
// colour at all, and images where a row is a single pixel.
const ShapeCase kShapes[] = {
    {"mixed runs, every row drawn", {"ab..c", ".....", "d...e", "fffff"}},
    {"one row", {"a.bcd"}},
    {"one column", {"a", ".", "b", "c"}},
    {"one pixel", {"f"}},
    {"transparent around", {".....", "..a..", "....."}},
};

// Draws each shape in both pixel formats and at three positions. The log is shared by the reading
// and the three draws, so one check at the end covers them all.
TEST(ShowImageFromDiskTest, DrawsEveryRowOfEveryShapeInBothFormats) {
  for (bool f565 : {true, false}) {
    for (const ShapeCase& shape : kShapes) {
      SCOPED_TRACE(std::string(shape.name) + (f565 ? " 5-6-5" : " 5-5-5"));
      TempDir dir;
      // The image sits second in the file, so its offsets are not the first ones.
      auto file = C16Builder(f565).AddImage(Picture({"ab", "cd"}, f565)).AddImage(Picture(shape.lines, f565))
                      .WriteTo(dir.path() / "a04a.c16");
      SpriteHeader header;
      SpriteIndex index;
      RecordingLog log;
      ReadImage(file.string(), header, index, log);
      ASSERT_EQ(index.size(), 2u);
      // On the 9 by 7 grid the largest shape, 5 by 4, fits whole at (3, 2). At (-2, -1) its first
      // two columns and first row are cut off, which shows that clipped pixels still advance the
      // read position. The one pixel shape then leaves the grid empty.
      for (auto [x, y] : {std::pair{3, 2}, std::pair{-2, -1}, std::pair{0, 0}}) {
        PixelGrid grid(9, 7);
        ShowImageFromDisk(file.string(), header, index[1], grid, x, y, PartSettings{}, log);
        ExpectGrid(grid, shape.lines, x, y);
      }
      EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
    }
  }
}

TEST(ShowImageFromDiskTest, TransparentPixelsLeaveWhatWasDrawnBefore) {
  TempDir dir;
  const std::vector<std::string> lines = {"a..b", "....", ".cc."};
  auto file = C16Builder(true).AddImage(Picture(lines, true)).WriteTo(dir.path() / "a.c16");
  SpriteHeader header{1, 1};
  SpriteIndex index;
  RecordingLog log;
  ReadImage(file.string(), header, index, log);
  PixelGrid grid(6, 5);
  // The fill must come before the drawing. Any transparent pixel that was written as a colour
  // would replace this value and fail the check below.
  grid.Fill(0x123456);
  ShowImageFromDisk(file.string(), header, index[0], grid, 1, 1, PartSettings{}, log);
  ExpectGrid(grid, lines, 1, 1, 0x123456u);
}

TEST(ShowImageFromDiskTest, AppliesThePartsPigments) {
  TempDir dir;
  auto file = C16Builder(true).AddImage(Picture({"d.d"}, true)).WriteTo(dir.path() / "a.c16");
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImage(file.string(), header, index, log);
  PartSettings settings;
  settings.Pigments[0].Effect = kEffectTint;
  // A tint parameter of 128 is neutral, and the difference from it is added to the channel. For
  // 'd' that gives 200 + 10 = 210, 96 + 0 = 96 and 48 - 10 = 38. The transparent pixel in the
  // middle must stay unset rather than become a tinted black.
  settings.Pigments[0].Param = {138, 128, 118};
  PixelGrid grid(3, 1);
  ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, settings, log);
  EXPECT_EQ(grid.At(0, 0), ColourValue(210, 96, 38));
  EXPECT_EQ(grid.At(1, 0), std::nullopt);
  EXPECT_EQ(grid.At(2, 0), ColourValue(210, 96, 38));
}

// The file is stored as Images/A04A.C16 and asked for in lower case, so both the folder and the
// file name have to match without regard to case.
TEST(ShowImageFromDiskTest, FindsTheFileWithoutRegardToCaseAndReportsAMissingOne) {
  TempDir dir;
  auto file = C16Builder(true).AddImage(Picture({"ab"}, true)).WriteTo(dir.path() / "Images" / "A04A.C16");
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImage(file.string(), header, index, log);

  PixelGrid grid(2, 1);
  ShowImageFromDisk((dir.path() / "images" / "a04a.c16").string(), header, index[0], grid, 0, 0, PartSettings{}, log);
  ExpectGrid(grid, {"ab"}, 0, 0);

  PixelGrid untouched(2, 1);
  const std::string missing = (dir.path() / "images" / "b04a.c16").string();
  ShowImageFromDisk(missing, header, index[0], untouched, 0, 0, PartSettings{}, log);
  // The same log has served ReadImage and the successful draw, so comparing the whole list also
  // proves that neither of them wrote a line. The message carries the path just as it was asked
  // for.
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{4, "ShowImageFromDisk: " + missing + " not found!"}}));
  EXPECT_EQ(untouched.pixelsSet, 0);
}

TEST(ShowImageFromDiskTest, RefreshesOnlyATargetThatKeepsItsImage) {
  TempDir dir;
  auto file = C16Builder(true).AddImage(Picture({"ab"}, true)).WriteTo(dir.path() / "a.c16");
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImage(file.string(), header, index, log);
  // The grid counts its refreshes: one draw gives exactly one when the target is persistent, and
  // none otherwise.
  for (bool persistent : {true, false}) {
    PixelGrid grid(2, 1);
    grid.persistent = persistent;
    ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, PartSettings{}, log);
    EXPECT_EQ(grid.refreshes, persistent ? 1 : 0);
  }
}

// Raw run words: colour runs C(n) followed by values, transparent runs T(n), and 0.
uint16_t C(int n) { return static_cast<uint16_t>((n << 1) | 1); }
// The low bit tells the two kinds apart and the rest is the length: T(2) is 4, C(2) is 5, and T(0)
// is the empty tag 0. A length must not pass 32767, as the cast would drop the top bit and
// T(32768) would become 0.
uint16_t T(int n) { return static_cast<uint16_t>(n << 1); }
// Raw words are written as 5-6-5 pixels, so the files built from them need C16Builder(true).
uint16_t P(char letter) { return Pixel(letter, true); }

// The inner lists of `rows` need not match the rows of the picture. The second case below puts
// three picture rows into a single list, and `drawn` states where the pixels must land.
struct RawCase {
  const char* name;
  int16_t width, height;
  std::vector<std::vector<uint16_t>> rows;
  std::vector<std::string> drawn;
};

// Shows that a row ends when its width is used up, not at a 0 word. In the last case, with width
// 3, 'b' from the second list lands at column 1 of row 0. T(4) then takes the last pixel of row 0
// and all of row 1, giving "ab." and "...".
TEST(ShowImageFromDiskTest, RowsChangeByRunLengthsAlone) {
  const RawCase cases[] = {
      {"a transparent run ends the row, the next colour run starts the next", 3, 2,
       {{C(1), P('a'), T(2)}, {C(1), P('b'), T(2)}}, {"a..", "b.."}},
      {"a colour run longer than the row goes on in the next row", 2, 3, {{C(5), P('a'), P('b'), P('c'), P('d'), P('e'), T(1)}},
       {"ab", "cd", "e."}},
      {"a transparent run may skip whole rows", 2, 3, {{C(1), P('a'), T(4), C(1), P('b'), 0}}, {"a.", "..", ".b"}},
      {"empty tags stand anywhere", 2, 2, {{0, 0, C(1), P('a'), 0, T(1), 0, 0}, {0, C(2), P('b'), P('c'), 0}},
       {"a.", "bc"}},
      {"a 1 pixel wide image starts a row with every pixel", 1, 3, {{C(3), P('a'), P('b'), P('c'), 0}},
       {"a", "b", "c"}},
      {"runs past the last row are cut off", 2, 1, {{C(3), P('a'), P('b'), P('c'), 0}}, {"ab"}},
      {"rows short of their width run into the next", 3, 2, {{C(1), P('a'), 0}, {C(1), P('b'), 0}, {T(4), 0}},
       {"ab.", "..."}},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto file = C16Builder(true).AddRawImage(c.width, c.height, c.rows).WriteTo(dir.path() / "a.c16");
    SpriteHeader header;
    SpriteIndex index;
    RecordingLog log;
    ReadImage(file.string(), header, index, log);
    // The grid is larger than every image here, so a pixel drawn beyond the width or below the
    // last row would show up. The cut off 'c' of the 2 by 1 case is one such pixel.
    PixelGrid grid(4, 4);
    ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, PartSettings{}, log);
    ExpectGrid(grid, c.drawn, 0, 0);
    EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
  }
}

TEST(ShowImageFromDiskTest, RunsLongerThanTheImagesUsualSpanAreReadToTheEnd) {
  // Row 0 opens with many empty tags, so the runs reach far past what such an image normally
  // takes; another image follows in the file.
  std::vector<uint16_t> row0(500, 0);
  // The last element is written as uint16_t(0) because a braced list in a range-for needs one
  // common type, and a plain 0 is an int. With the 500 zeros before it, the first colour tag
  // stands 1000 bytes into an image of only four pixels.
  for (uint16_t w : {C(2), P('a'), P('b'), uint16_t(0)}) row0.push_back(w);
  TempDir dir;
  auto file = C16Builder(true)
                  .AddRawImage(2, 2, {row0, {T(1), C(1), P('c'), 0}})
                  .AddImage(Picture({"ffff", "ffff", "ffff", "ffff"}, true))
                  .WriteTo(dir.path() / "a.c16");
  SpriteHeader header;
  SpriteIndex index;
  RecordingLog log;
  ReadImage(file.string(), header, index, log);
  PixelGrid grid(2, 2);
  ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, PartSettings{}, log);
  ExpectGrid(grid, {"ab", ".c"}, 0, 0);
  EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
}

// Each case spoils either the bytes or the index entry, then expects one exact log and the pixels
// that could still be read. An entry with width or height 0 is no error and logs nothing.
TEST(ShowImageFromDiskTest, DamagedImagesAreReportedAndDrawWhatTheyValidlyCan) {
  const std::string eof = "ShowImageFromDisk: Error 62:Input past end of file";
  const std::vector<std::string> lines = {"abc", "def", "fed", "cba"};
  C16Builder builder(true);
  builder.AddImage(Picture(lines, true));
  // The bytes and the layout come from the same builder, so the row starts can be used as cutting
  // points in the bytes.
  const std::string good = builder.Bytes();
  const kavtest::C16Layout layout = builder.Layout();

  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(SpriteIndexEntry&)> damage;  // applied to the index after reading
    std::vector<LogLine> log;
    std::vector<std::string> drawn;
  };
  auto entry = [](auto change) { return std::function<void(SpriteIndexEntry&)>(change); };
  auto none = entry([](SpriteIndexEntry&) {});
  // The cuts count from a row's colour tag. In row 2, 6 bytes are the tag and two pixels, so "fe."
  // remains. In row 1, 5 bytes are the tag, one pixel and half of the next, so only 'd' is drawn
  // and the half value is dropped. Offsets or sizes below zero give error 5, while running out of
  // bytes gives error 62.
  const Case cases[] = {
      {"file ends inside row 2", kavtest::Truncated(good, layout.RowStarts[0][2] + 6), none, {{1, eof}},
       {"abc", "def", "fe.", "..."}},
      {"file ends inside a pixel value", kavtest::Truncated(good, layout.RowStarts[0][1] + 5), none, {{1, eof}},
       {"abc", "d..", "...", "..."}},
      {"data offset past the end", good, entry([&](SpriteIndexEntry& e) { e.DataOffset = 100000; }), {{1, eof}},
       {"...", "...", "...", "..."}},
      {"negative data offset", good, entry([](SpriteIndexEntry& e) { e.DataOffset = -4; }),
       {{1, "ShowImageFromDisk: Error 5:Invalid procedure call or argument"}}, {"...", "...", "...", "..."}},
      {"negative width", good, entry([](SpriteIndexEntry& e) { e.Width = -3; }),
       {{1, "ShowImageFromDisk: Error 5:Invalid procedure call or argument"}}, {"...", "...", "...", "..."}},
      {"negative height", good, entry([](SpriteIndexEntry& e) { e.Height = -32768; }),
       {{1, "ShowImageFromDisk: Error 5:Invalid procedure call or argument"}}, {"...", "...", "...", "..."}},
      {"width 0 draws nothing", good, entry([](SpriteIndexEntry& e) { e.Width = 0; }), {}, {"...", "...", "...", "..."}},
      {"height 0 draws nothing", good, entry([](SpriteIndexEntry& e) { e.Height = 0; }), {}, {"...", "...", "...", "..."}},
      {"more rows than the file holds", good, entry([](SpriteIndexEntry& e) { e.Height = 32767; }), {{1, eof}}, lines},
      {"huge image over a small file", good, entry([](SpriteIndexEntry& e) { e.Width = e.Height = 32767; }),
       {{1, eof}}, {"abcdef"}},  // one long row: the rows of 3 run into it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto file = dir.WriteFile("a.c16", c.bytes);
    SpriteHeader header{1, 1};
    // Header and index are set by hand, with the true offset, width 3 and height 4, so that each
    // case differs only in its bytes and in what `damage` changes.
    SpriteIndex index = {SpriteIndexEntry{static_cast<int32_t>(layout.DataOffsets[0]), 3, 4, {}}};
    c.damage(index[0]);
    RecordingLog log;
    PixelGrid grid(6, 4);
    ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, PartSettings{}, log);
    EXPECT_EQ(log.lines, c.log);
    ExpectGrid(grid, c.drawn, 0, 0);

    // The same image drawn from the bytes in memory reads the same.
    RecordingLog memoryLog;
    PixelGrid memoryGrid(6, 4);
    // The in-memory path takes the pigment list alone instead of whole part settings. It is held
    // to the same log, down to the ShowImageFromDisk prefix of its messages.
    DrawImageFromBytes(kavtest::ByteSpan(c.bytes), header, index[0], memoryGrid, 0, 0, PigmentList{}, memoryLog);
    EXPECT_EQ(memoryLog.lines, c.log);
    ExpectGrid(memoryGrid, c.drawn, 0, 0);
  }
}

TEST(ShowImageFromDiskTest, FaultsInsideTheRunsStopTheDrawingThere) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint16_t>> rows;
    PigmentList pigments;
    std::string error;
    std::vector<std::string> drawn;
  };
  PigmentList overflowOnWhite{};  // a tint that fits every channel but the brightest
  overflowOnWhite[0].Effect = kEffectTint;
  // The tint adds the parameter less 128. For the red 8 of 'e' the sum stays 220 below the 32-bit
  // limit, but the 248 of 'a' passes it by 20.
  overflowOnWhite[0].Param = {std::numeric_limits<int32_t>::max() - 100, 128, 128};
  const Case cases[] = {
      {"colour run of length 0", {{C(2), P('a'), P('b'), 0}, {C(0), P('c'), P('d'), 0}}, PigmentList{},
       "ShowImageFromDisk: Error 9:Subscript out of range", {"ab", ".."}},
      {"pigment step passes the 32-bit range", {{C(2), P('e'), P('a'), 0}, {C(2), P('e'), P('e'), 0}},
       overflowOnWhite, "ShowImageFromDisk: Error 6:Overflow", {"..", ".."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto file = C16Builder(true).AddRawImage(2, 2, c.rows).WriteTo(dir.path() / "a.c16");
    SpriteHeader header;
    SpriteIndex index;
    RecordingLog log;
    ReadImage(file.string(), header, index, log);
    PixelGrid grid(2, 2);
    // Needed for the refresh count at the end, since a target that is not persistent gets no
    // refresh at all.
    grid.persistent = true;
    PartSettings settings;
    settings.Pigments = c.pigments;
    ShowImageFromDisk(file.string(), header, index[0], grid, 0, 0, settings, log);
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{1, c.error}}));
    // ExpectGrid knows only the untinted palette colours, so `drawn` is compared only for the case
    // without an effect.
    if (c.pigments[0].Effect == kEffectNone) {
      ExpectGrid(grid, c.drawn, 0, 0);
    } else {
      // The dark pixel before the fault was drawn, tinted to full red; nothing after it.
      EXPECT_EQ(grid.At(0, 0), ColourValue(255, 16, 24));
      EXPECT_EQ(grid.At(1, 0), std::nullopt);
      EXPECT_EQ(grid.At(0, 1), std::nullopt);
    }
    EXPECT_EQ(grid.refreshes, 1);  // what was drawn is shown
  }
}

// A target that records each span it is given.
class SpanRecorder : public PixelTarget {
 public:
  // Start position and length of one call. The pixel values are not kept, as only the positions
  // matter here.
  struct Span {
    int64_t x, y, count;
  };
  // A single pixel is kept as a span of 1, so pixels sent through either method end up in the same
  // list, in call order.
  void SetPixel(int32_t x, int32_t y, uint32_t) override { spans.push_back({x, y, 1}); }
  void SetPixels(int32_t x, int32_t y, const uint32_t*, int32_t count) override { spans.push_back({x, y, count}); }
  void Refresh() override {}
  bool PersistentImage() const override { return false; }
  void SetPersistentImage(bool) override {}
  std::vector<Span> spans;
};

TEST(DecodeImageRunsTest, PositionsAtTheEdgeOfTheCoordinateRangeAreDropped) {
  std::string bytes;
  for (uint16_t w : {C(4), P('a'), P('b'), P('c'), P('d'), uint16_t(0), C(4), P('a'), P('b'), P('c'), P('d')}) {
    // Words go into the stream low byte first.
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  const int32_t top = std::numeric_limits<int32_t>::max();
  SpanRecorder target;
  // The image is 4 wide and 2 high. Its first row would cover columns top - 1 to top + 2, of which
  // only two fit in 32 bits. Dropped pixels still count as decoded, so the status is Complete.
  EXPECT_EQ(DecodeImageRuns(kavtest::ByteSpan(bytes), 1, 4, 2, target, top - 1, top, PigmentList{}),
            DecodeStatus::Complete);
  // Row 0: only the two pixels up to the last coordinate; row 1 lies past it.
  ASSERT_EQ(target.spans.size(), 1u);
  EXPECT_EQ(target.spans[0].x, top - 1);
  EXPECT_EQ(target.spans[0].y, top);
  EXPECT_EQ(target.spans[0].count, 2);
}

// A sink that writes down every piece it hears of.
class PieceRecorder : public RunSink {
 public:
  // Writes a piece as kind, row, column and content, such as "C1,1:yz". Only the low byte of each
  // 2-byte pixel is kept, which lets the tests use plain characters as pixel values. Returning
  // false asks the walk to stop, and that happens on the piece that brings the list up to
  // stopAfter.
  bool ColourRun(int32_t row, int32_t column, const uint8_t* pixels, int32_t count) override {
    std::string text = "C" + std::to_string(row) + "," + std::to_string(column) + ":";
    for (int32_t i = 0; i < count; ++i) text += static_cast<char>(pixels[2 * i]);
    pieces.push_back(text);
    return pieces.size() < stopAfter;
  }
  // Has no return value, so a transparent piece can't stop the walk, though it does count towards
  // stopAfter.
  void TransparentRun(int32_t row, int32_t column, int32_t count) override {
    pieces.push_back("T" + std::to_string(row) + "," + std::to_string(column) + ":" + std::to_string(count));
  }
  std::vector<std::string> pieces;
  // Only ColourRun looks at this limit, so a walk with thousands of transparent pieces is not cut
  // short by it.
  size_t stopAfter = 1000;
};

// The parameter type converts constants such as 'x' and 0 to 16-bit words, so they can be mixed
// with tags in one list.
std::string Words(std::initializer_list<uint16_t> words) {
  std::string bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  return bytes;
}

TEST(WalkImageRunsTest, ReportsRunsOneRowPieceAtATime) {
  // Width 3, height 3: "x" then a transparent run over the rest of row 0 and 1 pixel of row 1,
  // then a colour run "yzuv" wrapping into row 2, then the rest of row 2 is left undone.
  std::string bytes = Words({C(1), 'x', T(3), C(4), 'y', 'z', 'u', 'v', T(1), 0, 0xFFFF});
  PieceRecorder sink;
  RunWalkResult walk = WalkImageRuns(kavtest::ByteSpan(bytes), 3, 3, sink);
  // T(3) is split into 2 pixels of row 0 and 1 of row 1. C(4) starts at column 1 of row 1, so it
  // is split into "yz" and "uv", and T(1) takes the last column. That is 9 words, hence the 18
  // bytes below.
  EXPECT_EQ(sink.pieces, (std::vector<std::string>{"C0,0:x", "T0,1:2", "T1,0:1", "C1,1:yz", "C2,0:uv", "T2,2:1"}));
  EXPECT_EQ(walk.Status, RunWalkStatus::Complete);
  EXPECT_EQ(walk.BytesUsed, 18u);  // the words after the last row are not read
  EXPECT_EQ(walk.Row, 3);
  EXPECT_EQ(walk.Column, 0);

  PieceRecorder stopping;
  // The fourth piece is the colour piece "yz". The limit has to fall on a colour piece, since only
  // those can stop the walk.
  stopping.stopAfter = 4;
  walk = WalkImageRuns(kavtest::ByteSpan(bytes), 3, 3, stopping);
  EXPECT_EQ(walk.Status, RunWalkStatus::Stopped);
  EXPECT_EQ(stopping.pieces.size(), 4u);

  PieceRecorder cut;
  // Twelve bytes reach to the end of 'z'. The thirteenth is half of 'u', so the walk ends at row
  // 2, column 0, where 'u' would have gone, and no piece is reported for it.
  walk = WalkImageRuns(kavtest::ByteSpan(bytes).first(13), 3, 3, cut);  // ends inside the value 'u'
  EXPECT_EQ(walk.Status, RunWalkStatus::OutOfBytes);
  EXPECT_EQ(cut.pieces, (std::vector<std::string>{"C0,0:x", "T0,1:2", "T1,0:1", "C1,1:yz"}));
  EXPECT_EQ(walk.Row, 2);
  EXPECT_EQ(walk.Column, 0);
}

TEST(WalkImageRunsTest, EndsOnEveryInputWithoutReadingPastIt) {
  // Long transparent runs over a tall, narrow image and a stream of empty tags both end.
  std::string skips = Words({T(32767), T(32767)});
  PieceRecorder sink;
  // With width 1 the first tag alone covers all 32767 rows, one piece for each, and the image is
  // complete without the second tag.
  EXPECT_EQ(WalkImageRuns(kavtest::ByteSpan(skips), 1, 32767, sink).Status, RunWalkStatus::Complete);
  EXPECT_EQ(sink.pieces.size(), 32767u);
  std::string empties(4000, '\0');
  PieceRecorder none;
  // The 4000 bytes are 2000 empty tags. None moves the position, but each uses up 2 bytes, and
  // that is what brings the walk to an end.
  RunWalkResult walk = WalkImageRuns(kavtest::ByteSpan(empties), 5, 5, none);
  EXPECT_EQ(walk.Status, RunWalkStatus::OutOfBytes);
  EXPECT_EQ(walk.BytesUsed, 4000u);
  EXPECT_TRUE(none.pieces.empty());
  // An odd byte at the end is no tag.
  std::string odd = Words({C(1), 'x'}) + std::string(1, '\x02');
  PieceRecorder oddSink;
  // The image still lacks one pixel when the single byte 2 comes up. Taken as a whole word it
  // would be T(1) and complete the row, so the status shows that it was not used, and the count
  // stays at 4.
  walk = WalkImageRuns(kavtest::ByteSpan(odd), 2, 1, oddSink);
  EXPECT_EQ(walk.Status, RunWalkStatus::OutOfBytes);
  EXPECT_EQ(walk.BytesUsed, 4u);
}

}  // namespace
}  // namespace kav

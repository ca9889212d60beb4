/*
 * Tests the image cache against drawing from disk: one sprite goes through ShowImageFromDisk and,
 * separately, through PreloadImage and then DrawImage, and the pixel grids and logs must agree.
 * Helpers build small 16-bit images from text or raw run words and write them to a temporary
 * directory. PreloadImage turns file data into a run list inside a CachedImage; DrawImage works
 * from that list and the index entry, so some tests hand it lists written by hand. The lookup
 * tests delete the file between two calls, so the second result shows whether the record was
 * reused.
 */
#include "render/image_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "render/pigments.h"
#include "render/sprite_decoder.h"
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

// Pixel i of a palette whose first entries are the brightest reds ('a' 248, 'd' 224).
uint16_t P(int i) { return kavtest::Pixel565(248 - 8 * (i % 31), 4 * (i % 63), 8 * ((i / 7) % 31)); }
// The colour value pixel i of a 5-6-5 file decodes to.
uint32_t Colour(int i) {
  // Flag 1 selects the 5-6-5 layout, so expected values from here fit images built with
  // C16Builder(true).
  Rgb c = DecodePixel(P(i), 1);
  return ColourValue(static_cast<uint32_t>(c.R), static_cast<uint32_t>(c.G), static_cast<uint32_t>(c.B));
}

// A run tag keeps its kind in bit 0 and its length in the bits above: C(2) is 5 and is followed by
// two pixel words, T(2) is 4 and skips two pixels without any data. T(0) would be 0, the word that
// ends a row.
uint16_t C(int n) { return static_cast<uint16_t>((n << 1) | 1); }
uint16_t T(int n) { return static_cast<uint16_t>(n << 1); }

// A picture written as text: a letter is a colour pixel, '.' a transparent one.
PixelRows Picture(const std::vector<std::string>& lines) {
  // 'a' becomes P(0), 'b' P(1) and so on, so a letter's expected value is Colour of its distance
  // from 'a': 'c' is Colour(2).
  PixelRows rows;
  for (const std::string& line : lines) {
    std::vector<kavtest::PixelCell> row;
    for (char ch : line) row.push_back(ch == '.' ? kavtest::PixelCell{} : P(ch - 'a'));
    rows.push_back(row);
  }
  return rows;
}

// One image of a sprite file on disk, read as the composition reads it.
struct Sprite {
  // The path must be set before ReadImage can fill header and index from it. Messages from reading
  // go to a log that ends with the constructor, so they cannot mix with the lines a test expects.
  explicit Sprite(const C16Builder& builder, const std::string& name = "a.c16") {
    path = builder.WriteTo(dir.path() / name).string();
    RecordingLog readLog;
    ReadImage(path, header, index, readLog);
  }
  TempDir dir;
  std::string path;
  SpriteHeader header;
  SpriteIndex index;
};

// Both grids must have the same size, because the bounds of the first serve for both. A cell may
// be empty, so a pixel set in one grid and missing in the other counts as a difference. Reporting
// stops after five, which keeps a shifted image from flooding the output.
void ExpectSameGrid(const PixelGrid& a, const PixelGrid& b) {
  int wrong = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.At(x, y) != b.At(x, y) && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
}

// The log lines with the routine's name in front replaced, to compare the cache's messages with
// those of the drawing from disk.
std::vector<LogLine> Renamed(std::vector<LogLine> lines, const std::string& from, const std::string& to) {
  // Searching backwards from position 0 can match at the start and nowhere else, so this is a
  // prefix test. Lines without the prefix stay as they are.
  for (LogLine& line : lines)
    if (line.text.rfind(from, 0) == 0) line.text = to + line.text.substr(from.size());
  return lines;
}

// A tint adds its parameter minus 128 to the channel, so 128 is neutral: Tint(140) adds 12 to red,
// leaves green and takes 28 from blue. The slots after the first stay empty, which ends the list.
PigmentList Tint(int r) {
  PigmentList list{};
  list[0].Effect = kEffectTint;
  list[0].Param = {r, 128, 100};
  return list;
}

// The disk drawing is the expected result here, so no pixel values are written down. Rows need not
// end where runs end: the raw cases let a run cross a row border or go past the last row, and both
// ways must place the pixels alike.
TEST(ImageCacheTest, DrawsFromMemoryWhatTheDiskDrawsEveryRowIncluded) {
  struct Case {
    const char* name;
    C16Builder builder;
    PigmentList pigments;
  };
  // C(20000) is 40001, which is -25535 when taken as a signed 16-bit number; a reader that kept
  // the sign would get both the length and the kind wrong.
  std::vector<uint16_t> longRun = {C(20000)};  // a run over 100 rows whose tag reads negative
  for (int i = 0; i < 20000; ++i) longRun.push_back(P(i));
  longRun.push_back(0);
  // The raw images give width, then height. In the 2 by 3 case C(5) and T(1) together cover the
  // six pixels with no 0 between the rows; in the 2 by 1 case the third pixel of C(3) has no row
  // left.
  const Case cases[] = {
      {"mixed runs, the last row holds pixels",
       C16Builder(true).AddImage(Picture({"ab..c", ".....", "d...e", "fghij"})),
       {}},
      {"one row", C16Builder(true).AddImage(Picture({"a.bcd"})), {}},
      {"one pixel", C16Builder(true).AddImage(Picture({"a"})), {}},
      {"one column", C16Builder(false).AddImage(Picture({"a", ".", "b", "c"})), {}},
      {"5-5-5 with a tint", C16Builder(false).AddImage(Picture({"abc", "d.e"})), Tint(140)},
      {"a colour run goes on in the next row",
       C16Builder(true).AddRawImage(2, 3, {{C(5), P(1), P(2), P(3), P(4), P(5), T(1)}}),
       {}},
      {"a transparent run skips whole rows",
       C16Builder(true).AddRawImage(2, 3, {{C(1), P(1), T(4), C(1), P(2), 0}}),
       {}},
      {"pixels past the last row are dropped", C16Builder(true).AddRawImage(2, 1, {{C(3), P(1), P(2), P(3), 0}}), {}},
      {"a run of 20000 pixels", C16Builder(true).AddRawImage(200, 100, {longRun}), Tint(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite sprite(c.builder);
    PartSettings settings;
    settings.Pigments = c.pigments;
    RecordingLog log;
    // The largest case is 200 by 100 drawn at (3, 2), so it ends inside these grids and no
    // difference can hide behind clipping.
    PixelGrid fromDisk(210, 110), fromCache(210, 110);
    ShowImageFromDisk(sprite.path, sprite.header, sprite.index[0], fromDisk, 3, 2, settings, log);
    CachedImage record;
    // The pigments are applied while the runs are made: DrawImage gets no settings, so the record
    // already has to hold final colours.
    PreloadImage(sprite.path, sprite.header, sprite.index[0], settings, record, log);
    DrawImage(fromCache, 3, 2, record, sprite.index[0], log);
    EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.Texts());
    ExpectSameGrid(fromCache, fromDisk);
    // Two empty grids would also be equal, so this makes sure that something was drawn.
    EXPECT_GT(fromCache.pixelsSet, 0);
    EXPECT_EQ(fromCache.refreshes, 1);
    EXPECT_EQ(record.Runs.back(), 0);
  }
}

TEST(ImageCacheTest, KeepsTheRunsWithOneElementPerByteOfTheImage) {
  // Rows "ab." and "..c": C2 a b T1 0 | T2 C1 c 0. The image is complete after c, so its data is
  // the 8 words up to there (16 bytes), and the list has 17 elements.
  Sprite sprite(C16Builder(true).AddImage(Picture({"ab.", "..c"})));
  CachedImage record;
  RecordingLog log;
  PreloadImage(sprite.path, sprite.header, sprite.index[0], PartSettings{}, record, log);
  // Tags and colours share one list of signed 32-bit elements, so the expected colours are cast to
  // that type.
  auto colour = [](int i) { return static_cast<int32_t>(Colour(i)); };
  std::vector<int32_t> expected = {C(2), colour(0), colour(1), T(1), 0, T(2), C(1), colour(2)};
  // The eight values above are followed by nine zeros, 17 in all. The row end after c is not among
  // the eight, since the image is already complete there.
  expected.resize(17, 0);
  EXPECT_EQ(record.Runs, expected);
  EXPECT_TRUE(log.lines.empty());
}

// Damage is made in two ways: by changing the file's bytes, or by changing the index entry so that
// it no longer fits a good file. In both, the pixels decoded before the error must stay, and the
// error is logged once.
TEST(ImageCacheTest, DamagedImagesKeepWhatDecodedAsTheDiskDrawsIt) {
  C16Builder builder(true);
  builder.AddImage(Picture({"abc", "def", "fed", "cba"}));
  const std::string good = builder.Bytes();
  const kavtest::C16Layout layout = builder.Layout();
  // The tint leaves the 32-bit range on reds above 228: on 'a' but not on 'd'.
  PigmentList overflow{};
  overflow[0].Effect = kEffectTint;
  overflow[0].Param = {std::numeric_limits<int32_t>::max() - 100, 128, 128};
  const std::string brightAt5 = C16Builder(true).AddImage(Picture({"ddd", "dad", "ddd", "ddd"})).Bytes();

  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(SpriteIndexEntry&)> damage;
    PigmentList pigments;
    std::vector<LogLine> log;
  };
  auto none = [](SpriteIndexEntry&) {};
  // The truncated file keeps six bytes of row 2, counted from 0: the tag and two of its three
  // pixels. In brightAt5 the 'a' comes after the four pixels "ddd" and "d", so those four decode
  // before the overflow.
  const Case cases[] = {
      {"file ends inside row 2",
       kavtest::Truncated(good, layout.RowStarts[0][2] + 6),
       none,
       {},
       {{1, "PreloadImage: Error 62:Input past end of file"}}},
      {"more rows than the file holds",
       good,
       [](SpriteIndexEntry& e) { e.Height = 32767; },
       {},
       {{1, "PreloadImage: Error 62:Input past end of file"}}},
      {"data offset past the end",
       good,
       [](SpriteIndexEntry& e) { e.DataOffset = 100000; },
       {},
       {{1, "PreloadImage: Error 62:Input past end of file"}}},
      {"negative width",
       good,
       [](SpriteIndexEntry& e) { e.Width = -3; },
       {},
       {{1, "PreloadImage: Error 5:Invalid procedure call or argument"}}},
      {"height 0 draws nothing", good, [](SpriteIndexEntry& e) { e.Height = 0; }, {}, {}},
      {"a pigment step passes the 32-bit range at the 5th pixel",
       brightAt5,
       none,
       overflow,
       {{1, "PreloadImage: Error 6:Overflow"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.WriteFile("a.c16", c.bytes).string();
    SpriteHeader header{1, 1};
    // The entry is written by hand instead of being read from the file, so that a case can damage
    // it. The offset from the good file also serves brightAt5, as both hold a single 3 by 4 image.
    SpriteIndexEntry entry{static_cast<int32_t>(layout.DataOffsets[0]), 3, 4, {}};
    c.damage(entry);
    PartSettings settings;
    settings.Pigments = c.pigments;

    RecordingLog diskLog, cacheLog;
    PixelGrid fromDisk(6, 4), fromCache(6, 4);
    ShowImageFromDisk(path, header, entry, fromDisk, 0, 0, settings, diskLog);
    CachedImage record;
    PreloadImage(path, header, entry, settings, record, cacheLog);
    DrawImage(fromCache, 0, 0, record, entry, cacheLog);
    // The log is shared by PreloadImage and DrawImage, so this also shows that drawing a partly
    // decoded image adds no message of its own.
    EXPECT_EQ(cacheLog.lines, c.log);
    EXPECT_EQ(Renamed(diskLog.lines, "ShowImageFromDisk: ", "PreloadImage: "), c.log);
    ExpectSameGrid(fromCache, fromDisk);
  }

  // A colour run of length 0 ends the runs there.
  Sprite sprite(C16Builder(true).AddRawImage(2, 2, {{C(2), P(1), P(2), 0}, {C(0), P(3), P(4), 0}}));
  CachedImage record;
  RecordingLog log;
  PreloadImage(sprite.path, sprite.header, sprite.index[0], PartSettings{}, record, log);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{1, "PreloadImage: Error 9:Subscript out of range"}}));
  PixelGrid grid(2, 2);
  DrawImage(grid, 0, 0, record, sprite.index[0], log);
  // The last pixel of row 0 was decoded before the bad tag and is drawn; row 1 starts with that
  // tag and stays empty.
  EXPECT_TRUE(grid.At(1, 0).has_value());
  EXPECT_FALSE(grid.At(0, 1).has_value());
}

TEST(ImageCacheTest, AMissingFileLeavesAnEmptyRunList) {
  TempDir dir;
  const std::string path = (dir.path() / "images" / "x04a.c16").string();
  CachedImage record;
  // The record starts with old runs, so the test shows that a failed load replaces them. Otherwise
  // the next DrawImage would draw the previous image.
  record.Runs = {C(1), 5, 0};
  RecordingLog log;
  SpriteIndexEntry entry{6, 1, 1, {}};
  PreloadImage(path, SpriteHeader{}, entry, PartSettings{}, record, log);
  EXPECT_EQ(record.Runs, std::vector<int32_t>{0});
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{4, "PreloadImage: " + path + " not found!"}}));
}

TEST(DrawImageTest, EndsOnEveryRunListAndAlwaysRefreshes) {
  struct Case {
    const char* name;
    std::vector<int32_t> runs;
    int16_t width;
    std::vector<std::pair<int, int>> drawn;  // pixels set, relative to (1, 1)
    std::vector<LogLine> log;
  };
  // With width 3, T(7) passes two full rows and one pixel, so the colours land at (1, 2) and (2,
  // 2). C(5) with three elements left draws those three, the closing 0 included, and then logs the
  // error. A tag in the last place is not read, so it gives no error.
  const Case cases[] = {
      {"a list of one element draws nothing", {0}, 3, {}, {}},
      {"an empty list draws nothing", {}, 3, {}, {}},
      {"width 0", {T(3), C(1), 7, 0}, 0, {}, {}},
      {"negative width", {T(3), C(1), 7, 0}, -2, {}, {}},
      {"a transparent run over rows", {T(7), C(2), 7, 8, 0}, 3, {{1, 2}, {2, 2}}, {}},
      {"a colour run claiming more than the list holds",
       {C(5), 7, 8, 0},
       2,
       {{0, 0}, {1, 0}, {0, 1}},
       {{1, "DrawImage: Error 9:Subscript out of range"}}},
      {"the last element is never a tag", {C(1), 7, C(1)}, 3, {{0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedImage record;
    record.Runs = c.runs;
    SpriteIndexEntry entry{0, c.width, 9, {}};
    PixelGrid grid(6, 6);
    RecordingLog log;
    DrawImage(grid, 1, 1, record, entry, log);
    EXPECT_EQ(grid.refreshes, 1);
    EXPECT_EQ(log.lines, c.log);
    // The count together with the positions below proves that exactly the listed pixels were set.
    // The positions alone would miss extra ones.
    int set = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) set += grid.At(x, y).has_value();
    EXPECT_EQ(set, static_cast<int>(c.drawn.size()));
    for (auto [x, y] : c.drawn) EXPECT_TRUE(grid.At(1 + x, 1 + y).has_value()) << x << "," << y;
  }
}

// At x = -2 the pixels a and b fall off the left side, so c lands in column 0 and d in column 1.
// The second row would be at y = 3, below the grid, yet it is still handed over as a span.
TEST(DrawImageTest, DropsPixelsOutsideTheTargetAndSetsSpans) {
  Sprite sprite(C16Builder(true).AddImage(Picture({"abcd", "efgh"})));
  CachedImage record;
  RecordingLog log;
  PreloadImage(sprite.path, sprite.header, sprite.index[0], PartSettings{}, record, log);
  PixelGrid grid(3, 3);
  DrawImage(grid, -2, 2, record, sprite.index[0], log);
  EXPECT_EQ(grid.spans, 2);  // one per row
  EXPECT_EQ(grid.At(0, 2), Colour(2));
  EXPECT_FALSE(grid.At(2, 2).has_value());

  // Positions near the end of the coordinate range neither wrap nor fail.
  PixelGrid edge(3, 3);
  DrawImage(edge, std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max(), record, sprite.index[0],
            log);
  // Only a and b have coordinates that fit in 32 bits, x at the maximum minus 1 and at the
  // maximum. For c and d x would pass it, and for the second row y would. The two that fit are
  // counted although they lie outside the grid.
  EXPECT_EQ(edge.pixelsSet, 2);
  EXPECT_TRUE(log.lines.empty());
}

// The lookup for one part: what the image was cached for decides whether it is decoded again.
struct LookupFixture {
  // Two images let the default number 1 prove that the index is used: its first pixel is 'e', not
  // 'a'. The settings get values that differ from those the cases below change them to.
  LookupFixture() : sprite(C16Builder(true).AddImage(Picture({"ab", "cd"})).AddImage(Picture({"ef", "gh"}))) {
    settings.Breed = "B";
    settings.SpeciesGender = 4;
    settings.Pose = 1;
    settings.Pigments[0].Signature = "$";
    globals.Face = 2;
    globals.Pregnancy = 0.5;
  }
  bool Lookup(bool useCache = true, int64_t image = 1) {
    return ImageCacheLookup(record, useCache, path(), sprite.header, sprite.index, image, settings, globals, grid, 0, 0,
                            log);
  }
  // The override lets a test look up another path while the sprite and its file keep their own.
  const std::string& path() const { return pathOverride.empty() ? sprite.path : pathOverride; }

  Sprite sprite;
  std::string pathOverride;
  CachedImage record;
  PartSettings settings;
  GlobalSettings globals;
  PixelGrid grid{4, 4};
  RecordingLog log;
};

TEST(ImageCacheLookupTest, EveryPartOfTheKeyDecidesAHit) {
  struct Case {
    const char* name;
    std::function<void(LookupFixture&)> change;
    bool hit;
  };
  // On a hit the pixel at (0, 0) must be there even with an XOffset of 4 or with Visible false:
  // the lookup draws at the position it is given and does not apply these fields.
  const Case cases[] = {
      {"nothing changed", [](LookupFixture&) {}, true},
      {"the part's offsets and visibility are no part of the key",
       [](LookupFixture& f) { f.settings.XOffset = 4, f.settings.YOffset = 1, f.settings.Visible = false; }, true},
      {"the global offsets neither", [](LookupFixture& f) { f.globals.GlobalXOffset = 3; }, true},
      {"pose", [](LookupFixture& f) { f.settings.Pose = 2; }, false},
      {"species and gender", [](LookupFixture& f) { f.settings.SpeciesGender = 0; }, false},
      {"breed, by exact text", [](LookupFixture& f) { f.settings.Breed = "b"; }, false},
      {"signature", [](LookupFixture& f) { f.settings.Pigments[0].Signature = "$202|0|128|128|$"; }, false},
      {"age", [](LookupFixture& f) { f.globals.Age = 3; }, false},
      {"eyes closed", [](LookupFixture& f) { f.globals.EyesClosed = true; }, false},
      {"face", [](LookupFixture& f) { f.globals.Face = 0; }, false},
      {"hair", [](LookupFixture& f) { f.globals.Hair = 1; }, false},
      {"pregnancy", [](LookupFixture& f) { f.globals.Pregnancy = 0.25; }, false},
      {"the sprite file's path", [](LookupFixture& f) { f.pathOverride = f.sprite.path + "x"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookupFixture f;
    ASSERT_TRUE(f.Lookup());
    // A copy is needed, because a miss in the second lookup overwrites the record's list.
    const std::vector<int32_t> runs = f.record.Runs;
    EXPECT_EQ(f.record.Breed, "B");
    EXPECT_EQ(f.record.Face, 2);
    EXPECT_EQ(f.record.Path, f.sprite.path);

    // The file is gone: a hit draws from memory, a miss reports the file.
    std::filesystem::remove(f.sprite.path);
    c.change(f);
    // A fresh grid makes sure that a pixel found below comes from the second lookup.
    f.grid = PixelGrid(4, 4);
    // The result is true on a miss with the file gone as well, so it says that the image number
    // was valid, not that anything was drawn.
    ASSERT_TRUE(f.Lookup());
    EXPECT_EQ(f.log.CountStartingWith("PreloadImage: "), c.hit ? 0 : 1);
    EXPECT_EQ(f.grid.At(0, 0).has_value(), c.hit);
    EXPECT_EQ(f.record.Runs, c.hit ? runs : std::vector<int32_t>{0});
    // The key is stored even though the decoding failed: the next lookup hits.
    EXPECT_TRUE(ImageCacheHit(f.record, f.path(), f.settings, f.globals));
  }
}

TEST(ImageCacheLookupTest, WithTheCacheOffDrawsFromDiskAndLeavesTheRecord) {
  LookupFixture f;
  ASSERT_TRUE(f.Lookup(false));
  // These are the values of a new record: a list of one 0 and an empty path.
  EXPECT_EQ(f.record.Runs, std::vector<int32_t>{0});
  EXPECT_EQ(f.record.Path, "");
  EXPECT_EQ(f.grid.At(0, 0), Colour('e' - 'a'));
}

TEST(ImageCacheLookupTest, AnImageNumberOutsideTheIndexDrawsNothing) {
  // With two images, 2 is the first number past the end. 1 << 40 would become 0 if it were cut to
  // 32 bits, and image 0 would be drawn.
  for (int64_t image : {int64_t{-1}, int64_t{2}, int64_t{1} << 40}) {
    for (bool cache : {false, true}) {
      LookupFixture f;
      EXPECT_FALSE(f.Lookup(cache, image));
      EXPECT_EQ(f.grid.pixelsSet, 0);
      // This differs from DrawImage, which refreshes even when it draws nothing.
      EXPECT_EQ(f.grid.refreshes, 0);
      EXPECT_EQ(f.record.Path, "");
      EXPECT_TRUE(f.log.lines.empty());
    }
  }
}

}  // namespace
}  // namespace kav

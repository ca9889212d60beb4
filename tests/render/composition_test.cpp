/*
 * Composes a small made-up creature on a test canvas and compares the result with a second, much
 * simpler painting of the same parts as rectangles. A composition walks the z order twice: a
 * layout pass places the parts and measures their extent, then the canvas is sized and a draw pass
 * paints. Most tests change the settings of a CreatureFixture, call Compose and let ExpectPainted
 * judge the canvas. The fixture keeps its tables from one Compose to the next, which the tests of
 * the sprite index and the image cache depend on. The last group checks the reported cache size
 * and what a flush resets.
 */
#include "render/composition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "support/creature_fixture.h"

namespace kav {
namespace {

using namespace kavtest::parts;
using kavtest::CreatureFixture;
using kavtest::CreatureShape;
using kavtest::LogLine;
using kavtest::Point;
using kavtest::StandardCreature;
using kavtest::TestCanvas;

// The layout pass places of the standard creature's parts (creature_fixture.h).
const std::map<int, Point> kLayout = {
    {Body, {0, 0}},          {Head, {2, -6}},     {LeftThigh, {2, 10}}, {RightThigh, {8, 10}}, {LeftHumerus, {0, 3}},
    {RightHumerus, {10, 3}}, {TailRoot, {12, 6}}, {LeftShin, {2, 15}},  {RightShin, {8, 15}},  {LeftRadius, {0, 7}},
    {RightRadius, {10, 7}},  {LeftFoot, {2, 19}}, {RightFoot, {8, 19}}, {TailTip, {16, 6}},    {LeftEar, {1, -8}},
    {RightEar, {9, -8}},     {Hair, {3, -8}},
};

// The order the fixture starts with, in slots 0 to 13. Ears and hair are not in it, so the Head at
// y = -6 is the top of the creature: tests that keep this order expect the origin (0, 6) and a
// height of 27, where UncoveredOrder gives (0, 8) and 29.
const std::vector<int> kDefaultOrder = {TailRoot,    LeftThigh,    LeftHumerus, LeftRadius, Body,
                                        Head,        RightHumerus, RightThigh,  LeftShin,   RightShin,
                                        RightRadius, LeftFoot,     RightFoot,   TailTip};

Point Moved(Point p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// Checks every pixel of the canvas against the parts of `order` painted in turn as rectangles of
// the standard creature (marker in the top left corner) at `places`; parts without a place are not
// drawn. `images` gives the image drawn of a part where it is not image 0.
void ExpectPainted(const CreatureFixture& f, const std::vector<int>& order, const std::map<int, Point>& places,
                   const std::map<int, int32_t>& images = {}, int shade = 0) {
  // Sizes are taken from the standard creature whatever breed a part has. A test may give a part a
  // breed with other attachment lines or fewer images, but one with other image sizes would be
  // compared with the wrong rectangles.
  const CreatureShape shape = StandardCreature();
  // An empty entry means that nothing may have been painted there, which is different from a pixel
  // painted black.
  std::vector<std::optional<uint32_t>> expected(size_t(f.canvas.Width()) * size_t(f.canvas.Height()));
  for (int part : order) {
    auto place = places.find(part);
    if (place == places.end()) continue;
    // Sizes and colours belong to the sprite file's part number, which FilePart finds for the body
    // part.
    const int32_t p = f.FilePart(part);
    const int32_t image = images.count(part) ? images.at(part) : 0;
    for (int r = 0; r < shape.Parts[p].Height; ++r) {
      for (int c = 0; c < shape.Parts[p].Width; ++c) {
        int x = place->second.x + c, y = place->second.y + r;
        // Parts may reach beyond the canvas and are cut off there; the 10 x 12 canvas of the size
        // mode test needs this.
        if (x < 0 || y < 0 || x >= f.canvas.Width() || y >= f.canvas.Height()) continue;
        // Later parts overwrite earlier ones, which is all there is to the z order here.
        expected[size_t(y) * size_t(f.canvas.Width()) + size_t(x)] =
            (r == 0 && c == 0) ? kavtest::MarkerColour(p, image, shade) : kavtest::FillColour(p, image, shade);
      }
    }
  }
  int wrong = 0;
  for (int y = 0; y < f.canvas.Height(); ++y) {
    for (int x = 0; x < f.canvas.Width(); ++x) {
      if (f.canvas.At(x, y) == expected[size_t(y) * size_t(f.canvas.Width()) + size_t(x)]) continue;
      // Each wrong pixel is counted, but only five are described.
      if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The places of `parts` in the layout, moved by the origin.
std::map<int, Point> OnCanvas(Point origin, const std::vector<int>& parts) {
  // A part that kLayout does not know makes at() throw, so a slip in a test's part list cannot
  // pass as a part that is simply not drawn.
  std::map<int, Point> places;
  for (int part : parts) places[part] = Moved(kLayout.at(part), origin.x, origin.y);
  return places;
}

// In these tests level 1 carries the error that ends a composition, level 3 its stages and level 4
// missing files.
std::vector<std::string> LinesAt(const kavtest::RecordingLog& log, int level) {
  std::vector<std::string> texts;
  for (const LogLine& line : log.lines)
    if (line.level == level) texts.push_back(line.text);
  return texts;
}

// Puts the parts in view 0's slots from slot 0 on.
void UseOrder(CreatureFixture& f, const std::vector<int>& order) {
  // Emptied first, because a shorter list would otherwise leave parts of the default order in the
  // slots behind it.
  f.SetOrder(0, {});
  for (size_t slot = 0; slot < order.size(); ++slot) f.state.ZOrderTable[0][slot] = order[slot];
}

// Spells the path the way the log messages and LoadedPath do, since it is compared with them as
// text.
std::string SpritePath(const CreatureFixture& f, const std::string& name) {
  return f.state.C3Dir + f.state.ImagesSubdir + kPathSeparator + name + ".c16";
}

TEST(DrawNornTest, HangsEveryPartOnItsParentsPointsFromTheDiskAndFromTheCache) {
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "disk");
    CreatureFixture f;
    f.useCache = cache;
    // In this order no part hides another's marker pixel, so MarkerOf can find each part below.
    const std::vector<int> order = CreatureFixture::UncoveredOrder();
    UseOrder(f, order);
    f.Compose();

    // The creature reaches from (0,-8) to (19,21); the draw pass moves it down by 8.
    EXPECT_EQ(f.canvas.extent, (std::array<int32_t, 4>{0, -8, 19, 21}));
    // Right and bottom of the extent are exclusive: 19 - 0 = 19 wide and 21 - (-8) = 29 high.
    EXPECT_EQ(f.canvas.Width(), 19);
    EXPECT_EQ(f.canvas.Height(), 29);
    for (const auto& [part, place] : kLayout) EXPECT_EQ(f.MarkerOf(part), Moved(place, 0, 8)) << "part " << part;
    ExpectPainted(f, order, OnCanvas({0, 8}, order));
    EXPECT_TRUE(LinesAt(f.log, 1).empty());
  }
}

TEST(DrawNornTest, APartsOffsetsMoveThatPartOnly) {
  struct Case {
    const char* name;
    int part, dx, dy;
    bool moves;
  };
  const Case cases[] = {
      {"a thigh moves, its shin and foot stay", LeftThigh, 10, 0, true},
      {"the head moves, its ears and hair stay", Head, 5, 0, true},
      {"the tail root moves, the tail tip stays", TailRoot, 0, 2, true},
      {"the Body's own offsets are never applied", Body, 7, 3, false},
  };
  // The moves go right or down only, so the left and top reach stay at 0 and -8 and one origin,
  // (0, 8), serves all cases. A limb hangs on the points its parent had before the parent's own
  // offset, which is why only one entry of the places changes.
  const std::vector<int> order = CreatureFixture::UncoveredOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    UseOrder(f, order);
    f.Settings(c.part).XOffset = c.dx;
    f.Settings(c.part).YOffset = c.dy;
    f.Compose();
    std::map<int, Point> places = OnCanvas({0, 8}, order);
    if (c.moves) places[c.part] = Moved(places[c.part], c.dx, c.dy);
    ExpectPainted(f, order, places);
  }
}

TEST(DrawNornTest, InvisiblePartsArePlacedButNeitherMeasuredNorDrawn) {
  struct Case {
    const char* name;
    std::vector<int> hidden;
    int width, height;  // of the automatic canvas
  };
  const Case cases[] = {
      {"a thigh: its shin and foot hang where they would", {LeftThigh}, 19, 29},
      {"the tail tip: the creature ends with the tail root", {TailTip}, 16, 29},
      {"the head: the ears and hair still hang on its points", {Head}, 19, 29},
      {"the ears and hair: the head is the top", {LeftEar, RightEar, Hair}, 19, 27},
  };
  const std::vector<int> order = CreatureFixture::UncoveredOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    UseOrder(f, order);
    // A hidden part still passes its points on. Below, only its own rectangle leaves the expected
    // places, while the parts hanging on it stay where they were.
    for (int part : c.hidden) f.Settings(part).Visible = false;
    f.Compose();
    EXPECT_EQ(f.canvas.Width(), c.width);
    EXPECT_EQ(f.canvas.Height(), c.height);
    // The origin is the distance the draw pass moves the creature down. With the ears or hair in
    // sight the top is -8; without all three it is the Head's -6, and the canvas is 27 high.
    const Point origin{0, c.height == 29 ? 8 : 6};
    std::map<int, Point> places = OnCanvas(origin, order);
    for (int part : c.hidden) places.erase(part);
    ExpectPainted(f, order, places);
    EXPECT_TRUE(LinesAt(f.log, 1).empty());
  }
}

// The image is the pose plus a frame offset, and the cases fit frames of 16 images. Face 2 gives
// 64 and closed eyes 16 more, so pose 0 shows image 80 and pose 3 image 83. Pregnancy 0.53 gives
// 8.48, rounded to 8, and 3.5 would give 56 but is held at 48.
TEST(DrawNornTest, FrameOffsetsChooseTheImageButNotTheAttachmentLine) {
  struct Case {
    const char* name;
    std::function<void(GlobalSettings&)> set;
    int part;
    int32_t pose, image;
  };
  const Case cases[] = {
      {"eyes closed and a sad face", [](GlobalSettings& g) { g.EyesClosed = true, g.Face = 2; }, Head, 0, 80},
      {"eyes closed and a sad face on pose 3", [](GlobalSettings& g) { g.EyesClosed = true, g.Face = 2; }, Head, 3, 83},
      {"a happy face", [](GlobalSettings& g) { g.Face = 1; }, Head, 0, 32},
      {"very dirty hair", [](GlobalSettings& g) { g.Hair = 2; }, Hair, 0, 32},
      {"pregnancy 1", [](GlobalSettings& g) { g.Pregnancy = 1; }, Body, 0, 16},
      {"pregnancy 3.5 stops at 48", [](GlobalSettings& g) { g.Pregnancy = 3.5; }, Body, 0, 48},
      {"pregnancy 0.53 rounds to 8", [](GlobalSettings& g) { g.Pregnancy = 0.53; }, Body, 0, 8},
      {"a limb has no frames", [](GlobalSettings& g) { g.EyesClosed = true, g.Face = 5, g.Hair = 2, g.Pregnancy = 2; },
       LeftThigh, 2, 2},
  };
  const std::vector<int> order = CreatureFixture::UncoveredOrder();
  for (bool cache : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (cache ? ", cache" : ", disk"));
      CreatureFixture f;
      f.useCache = cache;
      UseOrder(f, order);
      c.set(f.globals);
      // Where the part is the Body the pose is 0, so view 0, the one UseOrder filled, stays in
      // use.
      f.Settings(c.part).Pose = c.pose;
      f.Compose();
      // The attachment files hold lines 0..16 only: a line chosen by the image number would fail.
      EXPECT_TRUE(LinesAt(f.log, 1).empty()) << testing::PrintToString(f.log.Texts());
      // The part of the case shows the image named; the others their frames by the same settings.
      std::map<int, int32_t> images;
      // The other parts have pose 0, so their frame offset alone is the image. For the part under
      // test the next line puts in the number written in the case, so that the result is not
      // checked against FrameOffset itself.
      for (int part : order) images[part] = FrameOffset(f.state.BodyParts[part], f.globals);
      images[c.part] = c.image;
      ExpectPainted(f, order, OnCanvas({0, 8}, order), images);
    }
  }
}

TEST(DrawNornTest, LaterSlotsCoverEarlierOnes) {
  CreatureFixture f;
  // With these two parts nothing reaches above or left of the Body, hence the origin (0, 0).
  f.SetOrder(0, {Body, RightHumerus});
  f.Compose();
  ExpectPainted(f, {Body, RightHumerus}, OnCanvas({0, 0}, {Body, RightHumerus}));
  // (10, 4) lies in both parts, one row below the marker of the humerus at (10, 3), so its fill
  // colour tells which part was painted last.
  EXPECT_EQ(f.canvas.At(10, 4), kavtest::FillColour(f.FilePart(RightHumerus), 0));

  // The humerus now comes before its parent and still lands on the Body's joint. Parts hanging on
  // the Body do not need it in an earlier slot; for a shin and its thigh the order does matter,
  // see APartListedBeforeItsParentHangsOnThePointsOfTheLastPass.
  f.SetOrder(0, {RightHumerus, Body});
  f.Compose();
  ExpectPainted(f, {RightHumerus, Body}, OnCanvas({0, 0}, {Body, RightHumerus}));
  EXPECT_EQ(f.canvas.At(10, 4), kavtest::FillColour(f.FilePart(Body), 0));
}

TEST(DrawNornTest, TheBodysPoseChoosesTheView) {
  CreatureFixture f;
  // View 0 keeps the default order, so a composition that ignored the pose would paint many more
  // parts than these two.
  f.SetOrder(3, {Head, Body});
  f.Settings(Body).Pose = 3;
  f.Compose();
  ExpectPainted(f, {Head, Body}, OnCanvas({0, 6}, {Head, Body}), {{Body, 3}});
}

TEST(DrawNornTest, APartListedBeforeItsParentHangsOnThePointsOfTheLastPass) {
  // The left shin comes before its thigh. In the layout pass the thigh has recorded nothing yet:
  // the shin hangs on (0, 0), at (-1, 0). In the draw pass it hangs on the thigh's point as the
  // layout pass left it, (3, 15), not moved by the origin (1, 0) or the global offset (0, 10).
  CreatureFixture f;
  f.SetOrder(0, {Body, LeftShin, LeftThigh});
  f.globals.GlobalYOffset = 10;
  f.Compose();
  EXPECT_EQ(f.canvas.extent, (std::array<int32_t, 4>{-1, 0, 12, 15}));
  // The Body and the thigh move by the full (1, 10), from (0, 0) and (2, 10). The shin's own point
  // is (1, 0), so hanging on the unmoved (3, 15) puts its corner at (2, 15).
  EXPECT_EQ(f.MarkerOf(Body), (Point{1, 10}));
  EXPECT_EQ(f.MarkerOf(LeftShin), (Point{2, 15}));
  EXPECT_EQ(f.MarkerOf(LeftThigh), (Point{3, 20}));
}

// Global offsets and the reach to the left add up. In the last case the offset of 10 and the 4
// pixels left of the Body put the origin at x = 14, and the width is 19 + 10 + 4 = 33.
TEST(DrawNornTest, TheExtentStartsAtTheGlobalOffset) {
  struct Case {
    const char* name;
    double gx, gy;
    bool humerusFurtherLeft;  // the left humerus hangs by a point 5 px into it, reaching x = -4
    Point origin;             // where the layout's (0, 0) lands
    int width, height;
  };
  const Case cases[] = {
      {"no offsets", 0, 0, false, {0, 8}, 19, 29},
      {"offsets 10, 5 widen the automatic canvas", 10, 5, false, {10, 13}, 29, 34},
      {"a left reach below 0 moves the Body right", 0, 0, true, {4, 8}, 23, 29},
      {"the same with offsets", 10, 5, true, {14, 13}, 33, 34},
  };
  const std::vector<int> order = CreatureFixture::UncoveredOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    UseOrder(f, order);
    std::map<int, Point> layout = kLayout;
    if (c.humerusFurtherLeft) {
      CreatureShape shape = StandardCreature();
      // The first number of a line is the x of the point the part hangs by. The joint is at x = 1,
      // so a value of 5 puts the left edge at 1 - 5 = -4. The radius hangs on the humerus and goes
      // along, from 0 to -4.
      for (auto& line : shape.Parts[f.FilePart(LeftHumerus)].Lines) line[0] = 5;
      f.AddBreed('B', 0, 4, shape);
      f.Settings(LeftHumerus).Breed = "B";
      layout[LeftHumerus] = {-4, 3};
      layout[LeftRadius] = {-4, 7};
    }
    f.globals.GlobalXOffset = c.gx;
    f.globals.GlobalYOffset = c.gy;
    f.Compose();
    EXPECT_EQ(f.canvas.Width(), c.width);
    EXPECT_EQ(f.canvas.Height(), c.height);
    // The canvas is told the global offset as it was set, without the shift for the left reach.
    EXPECT_EQ(f.canvas.offsetX, c.gx);
    EXPECT_EQ(f.canvas.offsetY, c.gy);
    std::map<int, Point> places;
    for (const auto& [part, place] : layout) places[part] = Moved(place, c.origin.x, c.origin.y);
    ExpectPainted(f, order, places);
  }
}

TEST(DrawNornTest, FractionalGlobalOffsetsAreRoundedAtEveryJoint) {
  // Halves go to the even neighbour: the Body at round(2.5) = 2, the Head from its joint at
  // round(6 + 2.5) = 8, the left thigh from round(3 + 2.5) = 6, the tail root from round(12 + 2.5) = 14.
  CreatureFixture f;
  UseOrder(f, CreatureFixture::UncoveredOrder());
  f.globals.GlobalXOffset = 2.5;
  f.Compose();
  EXPECT_EQ(f.canvas.Width(), 22);  // round(19 + 2.5)
  // Rounding each sum makes the parts move by different amounts. In x the Body goes from 0 to 2
  // and the Head from 2 to 4 (joint 8 less its own point 4), but the left thigh goes from 2 to 5
  // (joint 6 less 1). Rounding the offset once, for the whole creature, would move them all by 2.
  EXPECT_EQ(f.MarkerOf(Body), (Point{2, 8}));
  EXPECT_EQ(f.MarkerOf(Head), (Point{4, 2}));
  EXPECT_EQ(f.MarkerOf(LeftThigh), (Point{5, 18}));
  EXPECT_EQ(f.MarkerOf(TailRoot), (Point{14, 14}));
  EXPECT_EQ(f.MarkerOf(LeftEar), (Point{3, 0}));  // the Head's points move with it
}

TEST(DrawNornTest, TheSizeModeSizesTheCanvasAndTheCreatureKeepsItsPlace) {
  struct Case {
    const char* name;
    TestCanvas::Mode mode;
    int width, height;
  };
  const Case cases[] = {
      {"automatic", TestCanvas::Mode::Automatic, 19, 29},
      {"background", TestCanvas::Mode::Background, 40, 30},
      {"custom, smaller than the creature", TestCanvas::Mode::Custom, 10, 12},
  };
  const std::vector<int> order = CreatureFixture::UncoveredOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    UseOrder(f, order);
    f.canvas.mode = c.mode;
    f.canvas.fixedWidth = 40;
    f.canvas.fixedHeight = 30;
    if (c.mode == TestCanvas::Mode::Custom) f.canvas.fixedWidth = 10, f.canvas.fixedHeight = 12;
    f.Compose();
    // The size is asked for once in a composition, not once in each pass.
    EXPECT_EQ(f.canvas.sizings, 1);
    EXPECT_EQ(f.canvas.extent, (std::array<int32_t, 4>{0, -8, 19, 21}));
    EXPECT_EQ(f.canvas.Width(), c.width);
    EXPECT_EQ(f.canvas.Height(), c.height);
    // The origin is the same in each mode: a larger canvas does not centre the creature and a
    // smaller one cuts it at the right and bottom.
    ExpectPainted(f, order, OnCanvas({0, 8}, order));
  }
}

TEST(DrawNornTest, MissingSpriteFilesAreReportedAndDrawNothing) {
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "disk");
    CreatureFixture f;
    f.useCache = cache;
    const std::string path = SpritePath(f, "C04A");  // the left thigh's
    std::filesystem::remove(f.game.ImagesDir() / "C04A.c16");
    f.Compose();
    EXPECT_EQ(f.canvas.Height(), 27);
    std::map<int, Point> places = OnCanvas({0, 6}, kDefaultOrder);
    // Only the thigh disappears. Attachment points do not come from the sprite files, so the shin
    // and foot still hang where they would, and the height stays 27.
    places.erase(LeftThigh);
    ExpectPainted(f, kDefaultOrder, places);
    const std::string drawMessage = (cache ? "PreloadImage: " : "ShowImageFromDisk: ") + path + " not found!";
    // The first composition reports the file twice, once when its index is read for the layout and
    // once when the image is to be drawn.
    EXPECT_EQ(LinesAt(f.log, 4), (std::vector<std::string>{"InitGraph: " + path + " not found", drawMessage}));
    EXPECT_TRUE(f.log.Contains(3, "DrawNorn: Done."));

    // The next composition reads no index; from the cache, the stored key draws nothing without
    // a new message.
    f.log.lines.clear();
    f.Compose();
    EXPECT_EQ(LinesAt(f.log, 4), cache ? std::vector<std::string>{} : std::vector<std::string>{drawMessage});
    ExpectPainted(f, kDefaultOrder, places);
  }
}

// An error ends the composition as long as no visible part has been placed. The tail root is in
// slot 0 of the default order, so its faults strike before that point; the Body's do too, although
// it sits in slot 4. In all cases exactly one error line is logged and no pixel is set.
TEST(DrawNornTest, StrictErrorsEndTheComposition) {
  const std::string outOfRange = "DrawNorn: Error 9:Subscript out of range";
  const std::string invalid = "DrawNorn: Error 5:Invalid procedure call or argument";
  struct Case {
    const char* name;
    std::function<void(CreatureFixture&)> set;
    std::string error;
    // Tells the two stages apart. A bad part or view fails in the layout pass; a refused canvas
    // size fails only after the draw pass has been announced.
    bool drawPassStarted;
  };
  const Case cases[] = {
      {"the Body's breed has no attachment set", [](CreatureFixture& f) { f.Settings(Body).Breed = "B"; }, outOfRange,
       false},
      {"a part in slot 0 whose breed has no attachment set",
       [](CreatureFixture& f) { f.Settings(TailRoot).SpeciesGender = 4; }, outOfRange, false},
      {"a breed letter beyond Z", [](CreatureFixture& f) { f.Settings(TailRoot).Breed = "a"; }, outOfRange, false},
      {"no breed letter", [](CreatureFixture& f) { f.Settings(TailRoot).Breed = ""; }, invalid, false},
      {"an attachment line outside the table", [](CreatureFixture& f) { f.Settings(TailRoot).Pose = 17; }, outOfRange,
       false},
      {"the Body's pose is no view", [](CreatureFixture& f) { f.Settings(Body).Pose = 65; }, outOfRange, false},
      {"every part invisible: nothing measured, the size is refused",
       [](CreatureFixture& f) {
         // With nothing visible the layout pass never turns lenient, so the refused size is an
         // error here. ARefusedCanvasSizeIsSkippedOnceAVisiblePartWasPlaced has the opposite
         // outcome for the same step.
         for (int part = 0; part < kPartCount; ++part) f.Settings(part).Visible = false;
       },
       invalid, true},
      {"every part invisible and a canvas beyond the picture limit",
       [](CreatureFixture& f) {
         for (int part = 0; part < kPartCount; ++part) f.Settings(part).Visible = false;
         f.canvas.mode = TestCanvas::Mode::Custom;
         f.canvas.fixedWidth = 5000;
         f.canvas.fixedHeight = 10;
       },
       "DrawNorn: Error 7:Out of memory", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    c.set(f);
    f.Compose();
    EXPECT_EQ(LinesAt(f.log, 1), std::vector<std::string>{c.error});
    EXPECT_EQ(f.log.Contains(3, "DrawNorn: Iteration: ITER_DRAW"), c.drawPassStarted);
    EXPECT_FALSE(f.log.Contains(3, "DrawNorn: Done."));
    EXPECT_EQ(f.canvas.grid.pixelsSet, 0);
  }
}

TEST(DrawNornTest, ARefusedCanvasSizeIsSkippedOnceAVisiblePartWasPlaced) {
  // The layout pass left the error mode lenient: the size step that fails is skipped, nothing is
  // logged and the parts are drawn on the canvas as it was (here: cut to its 1 x 1 pixel).
  for (const auto& [width, height] : std::vector<std::pair<int32_t, int32_t>>{{5000, 10}, {-3, 10}}) {
    SCOPED_TRACE(std::to_string(width));
    CreatureFixture f;
    // The default order with its visible parts is kept, and that alone makes the difference from
    // the invisible creature in StrictErrorsEndTheComposition, where 5000 x 10 ends in error 7.
    f.canvas.mode = TestCanvas::Mode::Custom;
    f.canvas.fixedWidth = width;
    f.canvas.fixedHeight = height;
    f.Compose();
    EXPECT_EQ(f.canvas.sizings, 1);
    EXPECT_TRUE(f.canvas.lenient);
    EXPECT_EQ(LinesAt(f.log, 1), std::vector<std::string>{});
    EXPECT_TRUE(f.log.Contains(3, "DrawNorn: Done."));
    EXPECT_EQ(f.canvas.Width(), 1);
    EXPECT_EQ(f.progress.advances, 2 * 14) << "every slot of the draw pass was walked";
  }
}

TEST(DrawNornTest, AfterTheFirstVisiblePartTheLayoutPassIsLenient) {
  // The left humerus (slot 2) has no attachment set. In the layout pass it keeps the Body's joint
  // as its place and records no points, so the left radius hangs on (0, 0): at (-1, 0). The draw
  // pass is strict again after the tail root and thigh are drawn, and ends at the humerus.
  CreatureFixture f;
  f.Settings(LeftHumerus).Breed = "B";
  f.Compose();
  EXPECT_EQ(f.canvas.extent, (std::array<int32_t, 4>{-1, -6, 19, 21}));
  EXPECT_EQ(LinesAt(f.log, 1), std::vector<std::string>{"DrawNorn: Error 9:Subscript out of range"});
  EXPECT_TRUE(f.log.Contains(4, "InitGraph: " + SpritePath(f, "I04B") + " not found"));
  EXPECT_FALSE(f.log.Contains(3, "DrawNorn: Done."));
  // The order lists all parts, but only the two with a place are expected: those in the slots
  // before the humerus. They are moved right by 1 because the radius reached x = -1 in the layout
  // pass.
  ExpectPainted(f, kDefaultOrder, OnCanvas({1, 6}, {TailRoot, LeftThigh}));
  // All 14 slots of the layout pass and two of the draw pass. The slot that fails does not advance
  // the progress, so the step comes after the part's work.
  EXPECT_EQ(f.progress.advances, 14 + 2);
}

TEST(DrawNornTest, APartWhoseImageIsNotInItsFileIsNeitherMeasuredNorDrawn) {
  CreatureFixture f;
  CreatureShape shape = StandardCreature();
  // The file holds images 0 and 1 while the pose below asks for 5. The attachment lines do reach
  // pose 5, so placing the part succeeds and only its image is lacking.
  shape.Parts[f.FilePart(TailTip)].Images = 2;
  f.AddBreed('B', 0, 4, shape);
  f.Settings(TailTip).Breed = "B";
  f.Settings(TailTip).Pose = 5;
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "disk");
    f.useCache = cache;
    f.log.lines.clear();
    f.Compose();
    // Without the tail tip the creature ends at the right edge of the tail root, 16 instead of 19.
    EXPECT_EQ(f.canvas.Width(), 16);
    std::map<int, Point> places = OnCanvas({0, 6}, kDefaultOrder);
    places.erase(TailTip);
    ExpectPainted(f, kDefaultOrder, places);
    EXPECT_TRUE(LinesAt(f.log, 1).empty());
    EXPECT_TRUE(f.log.Contains(3, "DrawNorn: Done."));
  }
}

// The maximum is the highest occupied slot, not the number of parts. Slots 3 and 20 give a maximum
// of 20 but two steps in each pass, so the value can end far below it. The maximum does not fall
// below 1, even when slot 0 is the only one in use.
TEST(DrawNornTest, AdvancesTheProgressOncePerOccupiedSlotInEachPass) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> slots;  // slot, part
    int perPass;
    int32_t max;
  };
  const Case cases[] = {
      {"the Body alone in slot 0: the maximum is at least 1", {{0, Body}}, 1, 1},
      {"slots 3 and 20", {{3, Body}, {20, Head}}, 2, 20},
      {"an invisible part counts", {{0, Body}, {5, LeftThigh}, {6, LeftEar}}, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    f.SetOrder(0, {});
    for (auto [slot, part] : c.slots) f.state.ZOrderTable[0][slot] = part;
    f.Settings(LeftEar).Visible = false;
    f.progress.value = 77;  // what an earlier run left
    f.Compose();
    EXPECT_EQ(f.progress.advances, 2 * c.perPass);
    EXPECT_EQ(f.progress.value, c.perPass);  // the draw pass starts from 0
    EXPECT_EQ(f.progress.max, c.max);
    // Events are handled once for each step of the progress.
    EXPECT_EQ(f.services.eventRounds, 2 * c.perPass);
  }

  // The default order: 14 occupied slots 0..13 against a maximum of 13.
  CreatureFixture f;
  f.Compose();
  EXPECT_EQ(f.progress.advances, 28);
  EXPECT_EQ(f.progress.value, 14);
  EXPECT_EQ(f.progress.max, 13);
}

TEST(DrawNornTest, LogsItsStages) {
  CreatureFixture f;
  f.Compose();
  // Compares the whole log, so an ordinary composition may write nothing but these four lines, in
  // this order.
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{3, "DrawNorn: Drawing"},
                                               {3, "DrawNorn: Iteration: ITER_RANGE"},
                                               {3, "DrawNorn: Iteration: ITER_DRAW"},
                                               {3, "DrawNorn: Done."}}));
}

TEST(DrawNornTest, ReadsASpriteIndexAgainOnlyWhenTheFileOrTheAgeChanged) {
  CreatureFixture f;
  f.useCache = true;
  f.Compose();
  EXPECT_EQ(f.canvas.Width(), 19);

  // Wider Body images: unseen while the file and the age stay.
  CreatureShape wide = StandardCreature();
  // The Body starts at x = 0, so a width of 20 passes the tail tip's right edge at 19 and shows in
  // the canvas width as soon as the new index is read.
  wide.Parts[f.FilePart(Body)].Width = 20;
  CreatureFixture::WriteSprites(f.game, 'A', 0, 4, wide);
  f.Compose();
  EXPECT_EQ(f.canvas.Width(), 19);

  // Age 5 has no files of its own: the same files stand in, read again for the new age.
  f.globals.Age = 5;
  f.Compose();
  EXPECT_EQ(f.canvas.Width(), 20);
  // The path is the one loaded before, so the new age alone caused the reading. Path and age are
  // both kept, and a change of either makes the index stale.
  EXPECT_EQ(f.tables.SpriteFiles[f.FilePart(Body)].LoadedAge, 5);
  EXPECT_EQ(f.tables.SpriteFiles[f.FilePart(Body)].LoadedPath, SpritePath(f, "B04A"));
  EXPECT_TRUE(LinesAt(f.log, 1).empty());
}

// The cache at work in compositions: once the sprite files are gone, a part drawn from memory
// still shows, and a part that has to be decoded again reports its missing file.
TEST(DrawNornTest, TheCacheDecodesAgainOnlyThePartsWhoseKeyChanged) {
  struct Case {
    const char* name;
    std::function<void(CreatureFixture&)> change;
    std::vector<int> decoded;
  };
  // Face, hair and pregnancy belong to the key of all parts, not just of the part they show on.
  // Pregnancy 0.01 still rounds to frame 0 (0.01 x 16 = 0.16), yet everything is decoded again:
  // the key holds the setting itself, not the image it leads to.
  const Case cases[] = {
      {"nothing changed", [](CreatureFixture&) {}, {}},
      {"one part's pigments",
       [](CreatureFixture& f) {
         f.Settings(LeftThigh).Pigments[0].Effect = kEffectTint;
         f.Settings(LeftThigh).Pigments[0].Param = {130, 128, 128};
         f.Settings(LeftThigh).Pigments[0].Signature = "$200|130|128|128|0|0|0|0|0|0|0|0|0|$";
       },
       {LeftThigh}},
      {"the face", [](CreatureFixture& f) { f.globals.Face = 1; }, kDefaultOrder},
      {"the hair", [](CreatureFixture& f) { f.globals.Hair = 1; }, kDefaultOrder},
      {"the pregnancy", [](CreatureFixture& f) { f.globals.Pregnancy = 0.01; }, kDefaultOrder},
      {"a flush", [](CreatureFixture& f) { FlushImageCache(f.tables); }, kDefaultOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatureFixture f;
    f.useCache = true;
    f.Compose();
    // The files go only after the first composition has filled the cache. From then on each
    // attempt to decode fails and logs one line, which turns the number of messages into the
    // number of parts decoded. The folder is put back empty, so that only the files are missing.
    std::filesystem::remove_all(f.game.ImagesDir());
    std::filesystem::create_directories(f.game.ImagesDir());
    c.change(f);
    f.log.lines.clear();
    f.Compose();
    EXPECT_EQ(f.log.CountStartingWith("PreloadImage: "), static_cast<int>(c.decoded.size()));
    std::map<int, Point> places = OnCanvas({0, 6}, kDefaultOrder);
    for (int part : c.decoded) {
      EXPECT_TRUE(f.log.Contains(
          4, "PreloadImage: " + SpritePath(f, SpriteBaseName(f.FilePart(part), 4, 0, 0)) + " not found!"))
          << "part " << part;
      places.erase(part);
    }
    // When the whole order had to be decoded again no part is left to compare, and the messages
    // above are the whole check.
    if (c.decoded.size() != kDefaultOrder.size()) ExpectPainted(f, kDefaultOrder, places);
  }
}

TEST(DrawNornTest, SwitchingTheCacheOffAndOnKeepsItsImages) {
  CreatureFixture f;
  f.useCache = true;
  f.Compose();

  // Drawn from the disk with another pigment list: the cache is not touched.
  f.useCache = false;
  PigmentSlot& tint = f.Settings(LeftThigh).Pigments[0];
  tint.Effect = kEffectTint;
  tint.Param = {136, 128, 128};
  tint.Signature = "$200|136|128|128|0|0|0|0|0|0|0|0|0|$";
  f.Compose();
  const uint32_t fill = kavtest::FillColour(f.FilePart(LeftThigh), 0);
  // (3, 17) is one pixel right of and below the thigh's corner at (2, 16), so it has the fill
  // colour. A red setting of 136 is 8 above the neutral 128 and adds 8 to red, the lowest byte of
  // a colour value.
  EXPECT_EQ(f.canvas.At(3, 17), ColourValue((fill & 0xFF) + 8, (fill >> 8) & 0xFF, fill >> 16));

  // Back to the old list, cache on, files gone: every part is still in the cache.
  f.Settings(LeftThigh).Pigments[0] = PigmentSlot{};
  // The pigment slot is now as it was when the cache was filled. Had drawing from the disk
  // replaced the thigh's image or key, the thigh would have to be decoded now, and without files
  // that would log a message.
  f.useCache = true;
  std::filesystem::remove_all(f.game.ImagesDir());
  f.log.lines.clear();
  f.Compose();
  EXPECT_EQ(f.log.CountStartingWith("PreloadImage: "), 0);
  ExpectPainted(f, kDefaultOrder, OnCanvas({0, 6}, kDefaultOrder));
}

TEST(DrawNornTest, AnotherGameFolderNeverDrawsPartsCachedFromTheOldOne) {
  CreatureFixture f;
  f.useCache = true;
  f.Compose();
  ExpectPainted(f, kDefaultOrder, OnCanvas({0, 6}, kDefaultOrder));

  // The same breed in another game folder, drawn in another shade.
  kavtest::GameFolderBuilder other(f.dir.path() / "Other C3");
  CreatureShape shaded = StandardCreature();
  shaded.Shade = 1;
  CreatureFixture::WriteSprites(other, 'A', 0, 4, shaded);
  // Breed, age, poses and pigments all stay the same, so the folder is the only thing that
  // separates the new images from the cached ones. The last argument of ExpectPainted asks for the
  // colours of shade 1, which the old folder's images do not have.
  f.state.C3Dir = other.Root().string();
  f.Compose();
  ExpectPainted(f, kDefaultOrder, OnCanvas({0, 6}, kDefaultOrder), {}, 1);
}

TEST(ImageCacheSizeTest, CountsRunsAndIndexEntries) {
  RenderTables tables;
  ResetRenderTables(tables);
  // After a reset each of the 17 parts has one blank index entry of 12 bytes, 17 x 12 = 204, and a
  // run list with a single element that counts as 0.
  EXPECT_EQ(ImageCacheSize(tables), 204);
  FlushImageCache(tables);
  EXPECT_EQ(ImageCacheSize(tables), 204);
  EXPECT_EQ(ImageCacheSizeText(ImageCacheSize(tables)), "0.20Kb");

  tables.ImageCache[3].Runs.assign(101, 0);  // 4 x 100
  SpriteIndexEntry tall;
  tall.RowOffsets.assign(40, 0);                                                 // 12 + 39
  tables.SpriteFiles[5].Index = {tall, SpriteIndexEntry{}, SpriteIndexEntry{}};  // 51 + 12 + 12
  tables.SpriteFiles[6].Index.clear();
  tables.ImageCache[6].Runs.clear();
  // One of the two 12s taken off is the blank entry that file 5 held before, the other is the
  // cleared index of file 6. The cleared run list takes nothing off: the size is 4 x (elements -
  // 1), but an empty list counts as 0 rather than -4.
  EXPECT_EQ(ImageCacheSize(tables), 204 + 400 + 51 + 24 - 12 - 12);
}

TEST(ImageCacheSizeTest, ShowsKilobytesWithTwoDecimals) {
  // The value is bytes / 1024, rounded: 1023 bytes already show as 1.00Kb. Large sizes stay in Kb,
  // so 10485760 bytes read 10240.00Kb.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.00Kb"}, {204, "0.20Kb"}, {1024, "1.00Kb"}, {1536, "1.50Kb"}, {1023, "1.00Kb"}, {10485760, "10240.00Kb"},
  };
  for (auto [bytes, text] : cases) EXPECT_EQ(ImageCacheSizeText(bytes), text) << bytes;
}

TEST(ImageCacheSizeTest, AFlushForgetsImagesAndIndexes) {
  CreatureFixture f;
  f.useCache = true;
  f.Compose();
  EXPECT_GT(ImageCacheSize(f.tables), 204);
  // A copy taken before the flush, so that the last check compares the header with its earlier
  // state.
  const SpriteHeader header = f.tables.SpriteHeaders[1];
  FlushImageCache(f.tables);
  EXPECT_EQ(ImageCacheSize(f.tables), 204);
  for (int p = 0; p < kPartCount; ++p) {
    // A flush leaves one element in each run list and one entry in each index instead of empty
    // lists, the same state ResetRenderTables gives, so the size is 204 in both cases.
    EXPECT_EQ(f.tables.ImageCache[p].Runs, std::vector<int32_t>{0});
    // Only part of the key is reset. That is enough, as one differing field makes the part be
    // decoded again; the flush case of TheCacheDecodesAgainOnlyThePartsWhoseKeyChanged shows it
    // for the whole order.
    EXPECT_EQ(f.tables.ImageCache[p].Pose, -1);
    EXPECT_EQ(f.tables.ImageCache[p].SpeciesGender, -1);
    EXPECT_EQ(f.tables.ImageCache[p].Breed, "");
    EXPECT_EQ(f.tables.SpriteFiles[p].LoadedPath, "");
    EXPECT_EQ(f.tables.SpriteFiles[p].Index.size(), 1u);
  }
  EXPECT_EQ(f.tables.ImageCache[1].Age, 4);  // the rest of the key stays
  EXPECT_EQ(f.tables.SpriteHeaders[1].ImageCount, header.ImageCount);
}

}  // namespace
}  // namespace kav

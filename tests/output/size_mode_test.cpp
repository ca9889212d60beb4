// The size mode rule: the canvas's size per mode (rounded half to even), its "WxH" tool tip
// with the numbers as computed, and the scroll maxima against the viewport, rounded half to
// even and never below 0.
#include "output/size_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace kav {
namespace {

// Fills the fields of every mode at once, so a rule that reads the wrong source gives a visibly
// wrong size: 120 x 95 from the extent, 640 x 480 from the picture, 300 x 200 from the texts.
// Cases change only the fields they are about.
SizeModeInput Input(SizeMode mode) {
  SizeModeInput input;
  input.Mode = mode;
  input.Extent = CanvasExtent{-20, -35, 100, 60};  // 120 x 95
  input.bgXSize = 640;
  input.bgYSize = 480;
  input.CustomXText = "300";
  input.CustomYText = "200";
  input.ViewportWidth = 221;
  input.ViewportHeight = 260;
  return input;
}

// The scroll maxima expected here are the size before rounding less the viewport, which is 221 x
// 260 unless a case sets its own.
TEST(SizeModeRuleTest, EachModeGivesSizeToolTipAndScrollMaxima) {
  struct Case {
    const char* what;
    SizeModeInput input;
    int32_t width, height;
    const char* toolTip;
    ScrollMaxima scroll;
  };
  std::vector<Case> cases;
  cases.push_back({"automatic: the extent", Input(SizeMode::Automatic), 120, 95, "120x95", {0, 0}});
  {
    SizeModeInput in = Input(SizeMode::Automatic);
    in.GlobalXOffset = 10;
    in.GlobalYOffset = 5;
    cases.push_back({"automatic: 10 wider and 5 taller by the offsets", in, 130, 100, "130x100", {0, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Automatic);
    // 120 + 200 = 320 leaves 320 - 221 = 99 to scroll. 95 - 100 = -5 stays negative as a size,
    // while its maximum is held at 0.
    in.GlobalXOffset = 200;
    in.GlobalYOffset = -100;
    cases.push_back({"automatic: offsets may push past the viewport or below 0", in, 320, -5, "320x-5", {99, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Automatic);
    // The left and top edges lie beyond the right and bottom ones, so each side is -16777214 -
    // 16777215 = -33554429. The size is passed on negative; only the maxima stop at 0.
    in.Extent = CanvasExtent{16777215, 16777215, -16777214, -16777214};
    cases.push_back({"automatic: nothing measured", in, -33554429, -33554429, "-33554429x-33554429", {0, 0}});
  }
  cases.push_back({"background: the picture's size", Input(SizeMode::Background), 640, 480, "640x480", {419, 220}});
  cases.push_back({"custom 300 x 200", Input(SizeMode::Custom), 300, 200, "300x200", {79, 0}});
  {
    SizeModeInput in = Input(SizeMode::Custom);
    in.CustomXText = "wide";
    in.CustomYText = " 12px";
    cases.push_back({"custom: no number reads 0, blanks and trailing text are skipped", in, 0, 12, "0x12", {0, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Custom);
    // Rounding halves up would turn 12.5 into 13, and cutting the fraction would turn 13.5 into
    // 13, so the pair rules out both.
    in.CustomXText = "12.5";
    in.CustomYText = "13.5";
    cases.push_back({"custom: halves round to even; the tool tip shows the numbers as typed", in, 12, 14,
                     "12.5x13.5", {0, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Custom);
    in.CustomXText = "21.5";
    in.CustomYText = "40";
    // 21.5 - 10 = 11.5 rounds to 12. The viewport height stays 260, so a height of 40 leaves
    // nothing to scroll.
    in.ViewportWidth = 10;
    cases.push_back({"custom: the maximum comes from the size as computed", in, 22, 40, "21.5x40", {12, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Automatic);
    in.GlobalXOffset = 0.5;
    in.GlobalYOffset = 1.5;
    cases.push_back({"automatic: fractional offsets", in, 120, 96, "120.5x96.5", {0, 0}});
  }
  {
    SizeModeInput in = Input(SizeMode::Custom);
    // Width and scroll maximum both stop at INT32_MAX, while the tool tip keeps the number as
    // typed.
    in.CustomXText = "99999999999";
    in.CustomYText = "-7";
    cases.push_back({"custom: held to the 32-bit range", in, INT32_MAX, -7, "99999999999x-7", {INT32_MAX, 0}});
  }
  for (const Case& c : cases) {
    const CanvasSizing sizing = SizeModeRule(c.input);
    EXPECT_EQ(sizing.Width, c.width) << c.what;
    EXPECT_EQ(sizing.Height, c.height) << c.what;
    EXPECT_EQ(sizing.ToolTip, c.toolTip) << c.what;
    EXPECT_EQ(sizing.Scroll, c.scroll) << c.what;
  }
}

TEST(SizeModeRuleTest, BackgroundModeWithoutPictureIsZero) {
  SizeModeInput in = Input(SizeMode::Background);
  in.bgXSize = 0;
  in.bgYSize = 0;
  const CanvasSizing sizing = SizeModeRule(in);
  EXPECT_EQ(sizing.Width, 0);
  EXPECT_EQ(sizing.Height, 0);
  EXPECT_EQ(sizing.ToolTip, "0x0");
}

TEST(ScrollMaximaTest, AfterLoadAndInGeneral) {
  EXPECT_EQ(ScrollMaximaAfterLoad(640, 480, 221, 260), (ScrollMaxima{419, 220}));
  EXPECT_EQ(ScrollMaximaAfterLoad(100, 50, 300, 260), (ScrollMaxima{0, 0})) << "smaller than the viewport";
  EXPECT_EQ(ScrollMaximaAfterLoad(300, 260, 300, 260), (ScrollMaxima{0, 0}));
  EXPECT_EQ(ScrollMaximaAfterLoad(0, 0, 300, 260), (ScrollMaxima{0, 0}));
  // With a viewport of 0 the result shows the rounding and the upper limit alone.
  EXPECT_EQ(ScrollMaximum(10.5, 0), 10);
  EXPECT_EQ(ScrollMaximum(11.5, 0), 12);
  EXPECT_EQ(ScrollMaximum(1e12, 0), INT32_MAX);
}

TEST(ScrollMaximaTest, ZoomedEveryCanvasPixelCanBeScrolledIntoView) {
  struct Case {
    double width, height;
    int32_t viewportWidth, viewportHeight, zoom;
    ScrollMaxima maxima;
  };
  const Case cases[] = {
      {106, 121, 300, 260, 1, {0, 0}},     // as without zoom
      {640, 480, 221, 260, 1, {419, 220}},
      {21.5, 40, 10, 10, 1, {12, 30}},     // a typed size is rounded as without zoom
      {106, 121, 300, 260, 8, {69, 89}},   // the viewport shows 37 x 32 canvas pixels
      {106, 121, 300, 260, 2, {0, 0}},     // 150 x 130 canvas pixels: all of it
      {106, 121, 300, 260, 3, {6, 35}},    // 100 x 86
      {0, 0, 300, 260, 8, {0, 0}},
      {106, 121, 5, 5, 8, {106, 121}},     // a viewport narrower than one zoomed pixel
  };
  // The viewport is divided by the zoom and the fraction dropped before it is subtracted: at 8,
  // 300 / 8 gives 37 and 106 - 37 = 69. Counting the partly shown pixel as visible would leave the
  // last column out of reach. 5 / 8 gives 0, so the whole size remains as the maximum.
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomedScrollMaxima(c.width, c.height, c.viewportWidth, c.viewportHeight, c.zoom), c.maxima)
        << c.width << "x" << c.height << " at " << c.zoom;
  }
  // At 1x the maxima are those of a composition and of a loaded background.
  SizeModeInput in = Input(SizeMode::Custom);
  // 21.5 - 7 = 14.5 rounds to 14, whereas rounding the size first would give 22 - 7 = 15. The
  // height keeps its 200 from Input, so its maximum is 200 - 9 = 191.
  in.CustomXText = "21.5";
  in.ViewportWidth = 7;
  in.ViewportHeight = 9;
  const CanvasSizing sizing = SizeModeRule(in);
  EXPECT_EQ(ZoomedScrollMaxima(sizing.W, sizing.H, 7, 9, 1), sizing.Scroll);
  EXPECT_EQ(ZoomedScrollMaxima(640, 480, 221, 260, 1), ScrollMaximaAfterLoad(640, 480, 221, 260));
}

}  // namespace
}  // namespace kav

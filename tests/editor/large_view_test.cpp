#include "editor/large_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace kav {
namespace {

TEST(LargeViewTest, FitFactorIsTheLargestWholeFactorThatFits) {
  struct Case {
    int pictureWidth, pictureHeight, roomWidth, roomHeight, factor;
  };
  const Case cases[] = {
      {100, 150, 1184, 830, 5},    // the height decides: 830 / 150 = 5.5
      {300, 100, 1184, 830, 3},    // the width decides
      {296, 166, 1184, 830, 4},    // exactly 4x in both directions
      {297, 166, 1184, 830, 3},    // one pixel too wide for 4x
      {1500, 200, 1184, 830, 1},   // larger than the room: 1x, scrolled
      {1, 1, 1184, 830, 16},       // a tiny picture stops at the largest factor
      {0, 0, 1184, 830, 1},        // a canvas without pixels
      {100, 100, 0, 0, 1},         // a room without pixels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitFactor(c.pictureWidth, c.pictureHeight, c.roomWidth, c.roomHeight, LargeViewZoom::kSmallest,
                        LargeViewZoom::kLargest),
              c.factor)
        << c.pictureWidth << "x" << c.pictureHeight << " in " << c.roomWidth << "x" << c.roomHeight;
  }
}

TEST(LargeViewTest, TheZoomFitsUntilTheUserZoomsAndFitsAgainOnRequest) {
  LargeViewZoom zoom;
  EXPECT_TRUE(zoom.SetSizes(100, 150, 1184, 830));
  EXPECT_EQ(zoom.Factor(), 5);
  EXPECT_EQ(zoom.StatusText(), "Picture 100 \u00D7 150 \u00B7 Zoom 5\u00D7 (fit)");
  // While fitting, the factor follows the window and the picture.
  EXPECT_TRUE(zoom.SetSizes(100, 150, 600, 400));
  EXPECT_EQ(zoom.Factor(), 2);
  EXPECT_FALSE(zoom.SetSizes(100, 150, 650, 420)) << "still 2x";
  EXPECT_FALSE(zoom.Fit()) << "already fitting";

  // Zooming steps from the factor shown and stops following the window.
  EXPECT_TRUE(zoom.In());
  EXPECT_EQ(zoom.Factor(), 3);
  EXPECT_FALSE(zoom.Fitting());
  EXPECT_FALSE(zoom.SetSizes(100, 150, 1184, 830));
  EXPECT_EQ(zoom.Factor(), 3);
  EXPECT_EQ(zoom.StatusText(), "Picture 100 \u00D7 150 \u00B7 Zoom 3\u00D7");
  EXPECT_TRUE(zoom.Wheel(-120));
  EXPECT_TRUE(zoom.Out());
  EXPECT_FALSE(zoom.Out()) << "nothing below 1x";
  EXPECT_FALSE(zoom.Wheel(0));
  EXPECT_EQ(zoom.Factor(), 1);
  EXPECT_TRUE(zoom.Fit());
  EXPECT_EQ(zoom.Factor(), 5);
  EXPECT_TRUE(zoom.Fitting());

  // Zooming in from a fit at the largest factor leaves fitting, the factor stays.
  EXPECT_TRUE(zoom.SetSizes(2, 2, 1184, 830));
  EXPECT_EQ(zoom.Factor(), LargeViewZoom::kLargest);
  EXPECT_TRUE(zoom.In());
  EXPECT_EQ(zoom.Factor(), LargeViewZoom::kLargest);
  EXPECT_FALSE(zoom.Fitting());
  EXPECT_FALSE(zoom.In());
}

TEST(LargeViewTest, ZoomingKeepsThePicturePointUnderTheAnchor) {
  struct Case {
    int pictureLeft, anchor, oldFactor, newFactor, scroll;
  };
  const Case cases[] = {
      {0, 100, 2, 4, 100},      // picture pixel 50 stays under x 100: 50 x 4 - 100
      {-40, 60, 2, 3, 90},      // scrolled by 40, pixel 50: 150 - 60
      {-300, 200, 5, 4, 200},   // zooming out, pixel 100: 400 - 200
      {250, 400, 2, 4, -100},   // a centred picture, pixel 75: 300 - 400 (the view clamps it)
      {-7, 100, 0, 4, 7},       // no old factor: the scroll stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollToKeep(c.pictureLeft, c.anchor, c.oldFactor, c.newFactor), c.scroll)
        << c.pictureLeft << " " << c.anchor << " " << c.oldFactor << "->" << c.newFactor;
  }
}

TEST(LargeViewTest, TheSettingsKeepThePlaceAndTheOpenState) {
  MemorySettingsStore store;
  EXPECT_FALSE(ReadLargeViewSettings(store).Place) << "nothing saved yet";
  EXPECT_FALSE(ReadLargeViewSettings(store).Open);

  SaveLargeViewSettings(store, LargeViewSettings{WindowPlace{-40, 25, 1210, 905}, true});
  const LargeViewSettings read = ReadLargeViewSettings(store);
  EXPECT_EQ(read.Place, (WindowPlace{-40, 25, 1210, 905}));
  EXPECT_TRUE(read.Open);
  EXPECT_EQ(store.GetSetting(kLargeViewSection, "Width", ""), "1210");

  // A damaged or partial place is no place; the open state is read on its own.
  const std::pair<const char*, const char*> damages[] = {
      {"Width", "0"}, {"Height", "-3"}, {"Left", "12px"}, {"Top", ""}, {"Width", "99999999999"}};
  for (const auto& [key, value] : damages) {
    MemorySettingsStore damaged = store;
    damaged.SaveSetting(kLargeViewSection, key, value);
    EXPECT_FALSE(ReadLargeViewSettings(damaged).Place) << key << "=" << value;
    EXPECT_TRUE(ReadLargeViewSettings(damaged).Open);
  }
}

TEST(LargeViewTest, TheWindowOpensWhereItWasWhenThatIsStillOnAScreen) {
  const WindowPlace primary{0, 0, 1920, 1050};
  const WindowPlace second{1920, 0, 1280, 1024};
  const WindowPlace small{0, 0, 1024, 740};
  struct Case {
    const char* what;
    std::optional<WindowPlace> saved;
    std::vector<WindowPlace> screens;
    WindowPlace place;
  };
  const Case cases[] = {
      {"first time", std::nullopt, {primary}, {360, 75, 1200, 900}},
      {"first time, small screen", std::nullopt, {small}, {51, 37, 921, 666}},
      {"saved on the primary screen", WindowPlace{100, 50, 800, 600}, {primary, second}, {100, 50, 800, 600}},
      {"saved on the second screen", WindowPlace{2000, 10, 900, 700}, {primary, second}, {2000, 10, 900, 700}},
      {"its screen is gone", WindowPlace{2000, 10, 900, 700}, {primary}, {360, 75, 1200, 900}},
      {"title bar above the screen", WindowPlace{100, -20, 800, 600}, {primary}, {360, 75, 1200, 900}},
      {"only a sliver on the screen", WindowPlace{1850, 50, 800, 600}, {primary}, {360, 75, 1200, 900}},
      {"larger than its screen", WindowPlace{0, 0, 3000, 2000}, {primary}, {0, 0, 1920, 1050}},
      {"smaller than the smallest", WindowPlace{10, 10, 50, 40}, {primary}, {10, 10, 240, 180}},
  };
  for (const Case& c : cases) EXPECT_EQ(LargeViewPlace(c.saved, c.screens), c.place) << c.what;
}

}  // namespace
}  // namespace kav

/*
 * Drives one Zoom through its whole factors 1 to 8 and checks that a call returns true exactly
 * when it changed the factor.
 */
#include "editor/zoom.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ZoomTest, WholeFactorsFromOneToEight) {
  Zoom zoom;
  EXPECT_EQ(zoom.Factor(), 1);
  EXPECT_EQ(zoom.StatusText(), "Zoom 1\u00D7");
  EXPECT_FALSE(zoom.Out()) << "nothing below 1x";
  for (int factor = 2; factor <= 8; ++factor) {
    EXPECT_TRUE(zoom.In());
    EXPECT_EQ(zoom.Factor(), factor);
  }
  EXPECT_FALSE(zoom.In()) << "nothing above 8x";
  EXPECT_EQ(zoom.StatusText(), "Zoom 8\u00D7");
  // The size of the wheel delta does not matter here: -120 moves 8 to 7, and 15 moves 7 back to 8.
  EXPECT_TRUE(zoom.Wheel(-120));
  EXPECT_EQ(zoom.Factor(), 7);
  EXPECT_FALSE(zoom.Wheel(0));
  EXPECT_TRUE(zoom.Wheel(15)) << "a fine wheel step counts";
  EXPECT_EQ(zoom.Factor(), 8);
  EXPECT_TRUE(zoom.Reset());
  EXPECT_EQ(zoom.Factor(), 1);
  EXPECT_FALSE(zoom.Reset());
}

}  // namespace
}  // namespace kav

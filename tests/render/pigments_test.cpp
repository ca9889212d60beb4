#include "render/pigments.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "render/pixel_target.h"

namespace kav {
namespace {

struct Effect {
  int32_t code;
  std::vector<int32_t> params;  // Param1 onward; the rest are 0
};

PigmentList List(const std::vector<Effect>& effects) {
  PigmentList list{};
  for (size_t s = 0; s < effects.size(); ++s) {
    list[s].Effect = effects[s].code;
    for (size_t p = 0; p < effects[s].params.size(); ++p) list[s].Param[p] = effects[s].params[p];
  }
  return list;
}

Effect Box(int32_t code, int32_t lo, int32_t hi) { return {code, {lo, lo, lo, hi, hi, hi}}; }

TEST(DecodePixelTest, BothFormatsLeaveTheLowBitsEmpty) {
  struct Case {
    uint16_t v;
    uint32_t flags;
    int32_t r, g, b;
  };
  const Case cases[] = {
      {0xFFFF, 1, 248, 252, 248},
      {0x7FFF, 0, 248, 248, 248},
      {0xFFFF, 0, 248, 248, 248},   // bit 15 of a 5-5-5 pixel is ignored
      {0x1234, 1, 16, 68, 160},
      {0x1234, 0xFFFFFFFF, 16, 68, 160},  // only bit 0 of the flags counts
      {0x1234, 2, 32, 136, 160},
      {0xF800, 1, 248, 0, 0},
      {0x07E0, 1, 0, 252, 0},
      {0x7C00, 0, 248, 0, 0},
      {0x03E0, 0, 0, 248, 0},
      {0x001F, 0, 0, 0, 248},
      {0x0000, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Rgb rgb = DecodePixel(c.v, c.flags);
    EXPECT_EQ(rgb.R, c.r) << std::hex << c.v << " flags " << c.flags;
    EXPECT_EQ(rgb.G, c.g) << std::hex << c.v << " flags " << c.flags;
    EXPECT_EQ(rgb.B, c.b) << std::hex << c.v << " flags " << c.flags;
  }
  Rgb rgb = DecodePixel(0x1234, 1);
  EXPECT_EQ(ApplyPigments(rgb.R, rgb.G, rgb.B, PigmentList{}), 0xA04410u);
}

struct PigmentCase {
  const char* name;
  std::vector<Effect> effects;
  int32_t r, g, b;
  int32_t er, eg, eb;
};

TEST(ApplyPigmentsTest, EffectsAndArithmetic) {
  const PigmentCase cases[] = {
      {"empty list", {}, 12, 34, 56, 12, 34, 56},
      {"rotation 128 scales by 127/256", {{100, {128}}}, 200, 100, 50, 99, 50, 25},
      {"rotation 255", {{100, {255}}}, 200, 100, 50, 25, 99, 50},
      {"rotation 1 turns the same way", {{100, {1}}}, 200, 100, 50, 25, 99, 50},
      {"rotation 129 rounds half to even", {{100, {129}}}, 0, 0, 128, 0, 0, 63},
      {"rotation 0: negative weight", {{100, {0}}}, 10, 20, 30, 15, 5, 10},
      {"negative halves go to the even neighbour: -0.5", {{100, {0}}, {200, {131, 128, 128}}}, 128, 0, 0, 3, 64, 0},
      {"negative halves go to the even neighbour: -1.5",
       {{200, {384, 128, 128}}, {100, {0}}, {200, {131, 128, 128}}}, 128, 0, 0, 1, 192, 0},
      {"swap 255 takes the new red", {{101, {255}}}, 200, 100, 50, 25, 100, 12},
      {"swap 0: negative weight", {{101, {0}}}, 10, 20, 30, 15, 20, 7},
      {"tint clamps at the end", {{200, {100, 128, 228}}}, 10, 20, 250, 0, 20, 255},
      {"two tints clamp only once", {{200, {200, 128, 128}}, {200, {200, 128, 128}}, {200, {0, 128, 128}}},
       200, 0, 0, 216, 0, 0},
      {"range maps the box", {{201, {0, 0, 0, 255, 255, 255, 0, 0, 0, 127, 127, 127}}}, 200, 100, 50, 100, 50, 25},
      {"range outside its box does nothing", {{201, {0, 0, 0, 100, 255, 255, 0, 0, 0, 127, 127, 127}}},
       200, 100, 50, 200, 100, 50},
      {"range with equal bounds gives the new low bound",
       {{201, {50, 0, 0, 50, 255, 255, 30, 0, 0, 90, 255, 255}}}, 50, 100, 7, 30, 100, 7},
      {"range rounds the stretch and the result", {{201, {10, 10, 10, 20, 20, 20, 0, 0, 0, 255, 100, 3}}},
       15, 11, 19, 128, 10, 3},
      {"invert where the amount is not 128", {{202, {0, 128, 255}}}, 10, 20, 30, 245, 20, 225},
      {"mask lets the next effects act inside", {Box(203, 0, 100), {200, {228, 128, 128}}}, 50, 50, 50, 150, 50, 50},
      {"mask stops outside", {Box(203, 0, 100), {200, {228, 128, 128}}}, 150, 50, 50, 150, 50, 50},
      {"mask box is inclusive", {Box(203, 0, 100), {200, {228, 128, 128}}}, 100, 0, 100, 200, 0, 100},
      {"mask (exclude) stops inside", {Box(204, 0, 100), {200, {228, 128, 128}}}, 50, 50, 50, 50, 50, 50},
      {"mask (exclude) lets the outside through", {Box(204, 0, 100), {200, {228, 128, 128}}}, 150, 50, 50, 250, 50, 50},
      {"effects before a mask still count", {{200, {138, 128, 128}}, Box(203, 0, 5)}, 0, 0, 0, 10, 0, 0},
      {"unknown code does nothing", {{999, {1, 2, 3}}, {200, {129, 128, 128}}}, 1, 2, 3, 2, 2, 3},
      {"the list ends at the first empty slot", {{200, {129, 128, 128}}, {0, {}}, {200, {228, 128, 128}}},
       1, 2, 3, 2, 2, 3},
  };
  for (const PigmentCase& c : cases) {
    bool overflow = false;
    uint32_t colour = ApplyPigments(c.r, c.g, c.b, List(c.effects), &overflow);
    EXPECT_EQ(colour, ColourValue(c.er, c.eg, c.eb)) << c.name;
    EXPECT_FALSE(overflow) << c.name;
  }
}

TEST(ApplyPigmentsTest, AllThirtyTwoSlotsApply) {
  std::vector<Effect> effects(kPigmentSlots, Effect{200, {129, 128, 128}});
  EXPECT_EQ(ApplyPigments(0, 0, 0, List(effects)), ColourValue(32, 0, 0));
}

TEST(ApplyPigmentsTest, StepsThatLeaveThe32BitRangeReportAnOverflow) {
  const int32_t big = std::numeric_limits<int32_t>::max();
  const std::vector<Effect> cases[] = {
      {{200, {big, 128, 128}}},                       // red + Param1 passes the top
      {{100, {big}}},                                 // |P1 - 128| times a channel
      {{101, {std::numeric_limits<int32_t>::min()}}},  // P1 - 128 passes the bottom
      {{200, {big - 300, 128, 128}}, {200, {big - 300, 128, 128}}},  // only the second passes the top
  };
  for (const auto& effects : cases) {
    bool overflow = false;
    ApplyPigments(200, 100, 50, List(effects), &overflow);
    EXPECT_TRUE(overflow);
  }
  // Large values that stay inside the range are plain arithmetic.
  bool overflow = false;
  EXPECT_EQ(ApplyPigments(200, 100, 50, List({{200, {big - 255, 128, 128}}, {200, {-(big - 255), 128, 128}}}), &overflow),
            ColourValue(0, 100, 50));
  EXPECT_FALSE(overflow);
}

TEST(DecodeColoursTest, DecodesRunsInBothFormatsWithAndWithoutPigments) {
  const uint8_t bytes[] = {0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x34, 0x12};
  const PigmentList none{};
  const PigmentList invertRed = List({{202, {0, 128, 128}}});
  for (uint32_t flags : {0u, 1u}) {
    for (const PigmentList* list : {&none, &invertRed}) {
      uint32_t colours[4] = {};
      ASSERT_EQ(DecodeColours(bytes, 4, flags, *list, colours), 4);
      for (int i = 0; i < 4; ++i) {
        Rgb rgb = DecodePixel(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)), flags);
        EXPECT_EQ(colours[i], ApplyPigments(rgb.R, rgb.G, rgb.B, *list)) << i << " flags " << flags;
      }
    }
  }
  // An overflow ends the run at the pixel that caused it.
  uint32_t colours[4] = {};
  const PigmentList huge = List({{200, {std::numeric_limits<int32_t>::max() - 100, 128, 128}}});
  EXPECT_EQ(DecodeColours(bytes, 4, 1, huge, colours), 2);  // red 16 and 0 fit; red 248 passes the top
}

}  // namespace
}  // namespace kav

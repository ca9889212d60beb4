/*
 * Tests how a 16-bit sprite pixel becomes a colour: DecodePixel splits it into three channels, the
 * effects of a PigmentList change them in slot order, and the result is clamped to 0..255 and
 * packed. Tables with worked numbers fix the arithmetic and the point where a step leaves the
 * 32-bit range. The later tests then take PreparedPigments::ApplyPlain as the reference and demand
 * the same result from Apply and from PixelColourer, over random lists, full parameter sweeps and
 * colourers that follow or overlap each other.
 */
#include "render/pigments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/pixel_target.h"

namespace kav {
namespace {

struct Effect {
  int32_t code;
  std::vector<int32_t> params;  // Param1 onward; the rest are 0
};

// Slots and parameters that are not given stay 0, and a slot with effect 0 ends the list. Callers
// must stay within kPigmentSlots effects and the number of parameters a slot holds.
PigmentList List(const std::vector<Effect>& effects) {
  PigmentList list{};
  for (size_t s = 0; s < effects.size(); ++s) {
    list[s].Effect = effects[s].code;
    for (size_t p = 0; p < effects[s].params.size(); ++p) list[s].Param[p] = effects[s].params[p];
  }
  return list;
}

// The box is a cube with the same bounds for red, green and blue, in the order the masks read
// them: three low bounds, then three high ones.
Effect Box(int32_t code, int32_t lo, int32_t hi) { return {code, {lo, lo, lo, hi, hi, hi}}; }

TEST(DecodePixelTest, BothFormatsLeaveTheLowBitsEmpty) {
  struct Case {
    uint16_t v;
    uint32_t flags;
    int32_t r, g, b;
  };
  // 0x1234 shows the difference between the formats. As 5-6-5 its fields are 2, 17 and 20, which
  // give 16, 68 and 160; as 5-5-5 they are 4, 17 and 20, which give 32, 136 and 160.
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
  // Red sits in the lowest byte of the packed colour: 160, 68 and 16 for blue, green and red make
  // 0xA04410.
  EXPECT_EQ(ApplyPigments(rgb.R, rgb.G, rgb.B, PigmentList{}), 0xA04410u);
}

// The expected channels are those after the clamp, while the effects may take the channels outside
// 0..255 on the way.
struct PigmentCase {
  const char* name;
  std::vector<Effect> effects;
  int32_t r, g, b;
  int32_t er, eg, eb;
};

// Rotation and swap weigh with w = |P1 - 128|: a channel becomes (own * (127 - w) + other * w) /
// 256, rounded half to even. In a rotation red takes from blue, green from red and blue from
// green. Amount 0 makes w 128 and the own weight -1, so (10, 20, 30) gives a red of (30 * 128 -
// 10) / 256 = 14.96, rounded to 15.
TEST(ApplyPigmentsTest, EffectsAndArithmetic) {
  // Swap works in order, so blue uses the red just made: 50 * 127 / 256 gives red 25, and 25 * 127
  // / 256 gives blue 12. The clamp waits for the end of the list: 200 + 72 + 72 - 128 is 216,
  // where a clamp after each tint would leave 127. A range changes nothing unless all channels lie
  // in its box. An effect of 0 ends the list, while an unknown code is passed over.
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
    // Colours that need clamping are no overflow; the flag is for steps that leave the 32-bit
    // range.
    EXPECT_FALSE(overflow) << c.name;
  }
}

TEST(ApplyPigmentsTest, AllThirtyTwoSlotsApply) {
  // With no empty slot to end the list, the loop has to stop at the slot count. Each tint adds 1
  // to red, so a slot left out would show as a value below 32.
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
  // The colour is not checked here, because the tests fix no value for it once a step has
  // overflowed.
  for (const auto& effects : cases) {
    bool overflow = false;
    ApplyPigments(200, 100, 50, List(effects), &overflow);
    EXPECT_TRUE(overflow);
  }
  // Large values that stay inside the range are plain arithmetic.
  bool overflow = false;
  // Red goes to the maximum minus 183 after the first tint and to -56 after the second, and the
  // clamp makes that 0. Both steps fit, so the flag must stay clear.
  EXPECT_EQ(ApplyPigments(200, 100, 50, List({{200, {big - 255, 128, 128}}, {200, {-(big - 255), 128, 128}}}), &overflow),
            ColourValue(0, 100, 50));
  EXPECT_FALSE(overflow);
}

TEST(DecodeColoursTest, DecodesRunsInBothFormatsWithAndWithoutPigments) {
  // The low byte of a pixel comes first, so 0x34, 0x12 is the pixel 0x1234.
  const uint8_t bytes[] = {0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x34, 0x12};
  const PigmentList none{};
  const PigmentList invertRed = List({{202, {0, 128, 128}}});
  for (uint32_t flags : {0u, 1u}) {
    for (const PigmentList* list : {&none, &invertRed}) {
      uint32_t colours[4] = {};
      // The return value is the number of colours made, which equals the count asked for unless a
      // pixel overflows.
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
  // The tint adds the maximum minus 228. The third pixel's red of 248 would end 20 above the
  // range, so two colours are made.
  EXPECT_EQ(DecodeColours(bytes, 4, 1, huge, colours), 2);  // red 16 and 0 fit; red 248 passes the top
}

// ---- The cheaper arithmetic against the plain one ----

// Small deterministic random numbers (the same cases on every run).
class Numbers {
 public:
  explicit Numbers(uint64_t seed) : state_(seed) {}
  // The multiplication wraps at 64 bits, as unsigned arithmetic is defined to do. Only the top 31
  // bits are returned, because the low bits of such a generator repeat after short periods.
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1, so n must be above 0.
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
  // A parameter: mostly what the pigment editor gives, sometimes the edges of the 32-bit range
  // and numbers between, which make steps overflow or rule the cheaper way out.
  int32_t Param() {
    const int32_t big = std::numeric_limits<int32_t>::max();
    // One draw in ten takes an edge value and one a number from -1000 to 1000; the other eight
    // stay within a byte, so that many lists keep to the cheaper way.
    switch (Below(10)) {
      case 0: {
        const int32_t edges[] = {0, 1, 127, 128, 129, 254, 255, 256, -1, -255, big, -big, big - 300,
                                 std::numeric_limits<int32_t>::min(), 1 << 20, -(1 << 24)};
        return edges[Below(static_cast<int32_t>(std::size(edges)))];
      }
      case 1: return Below(2001) - 1000;
      default: return Below(256);
    }
  }

 private:
  uint64_t state_;
};

// Gives a failing random list as text, up to the first empty slot, so that the case can be rebuilt
// by hand.
std::string Describe(const PigmentList& list) {
  std::string text;
  for (const PigmentSlot& slot : list) {
    if (slot.Effect == kEffectNone) break;
    text += std::to_string(slot.Effect) + ":";
    for (int32_t p : slot.Param) text += std::to_string(p) + ",";
    text += " ";
  }
  return text;
}

// Every pixel value of a sprite file (a stride through them, both formats) and a few channels no
// sprite pixel has, through Apply and ApplyPlain.
void ExpectSameAsPlain(const PigmentList& list, int stride, int& overflows) {
  const PreparedPigments prepared(list);
  for (uint32_t flags : {0u, 1u}) {
    // A stride of 97 tries 676 values in each format. It is odd, so the low bits of the pixel vary
    // along with the high ones.
    for (uint32_t v = 0; v < 65536; v += static_cast<uint32_t>(stride)) {
      const Rgb rgb = DecodePixel(static_cast<uint16_t>(v), flags);
      const std::optional<uint32_t> fast = prepared.Apply(rgb.R, rgb.G, rgb.B);
      const std::optional<uint32_t> plain = prepared.ApplyPlain(rgb.R, rgb.G, rgb.B);
      if (!plain) ++overflows;
      // An empty result means an overflow, so the two ways must agree on which pixels overflow as
      // well as on the colours.
      if (fast != plain) {
        ADD_FAILURE() << Describe(list) << "pixel " << v << " flags " << flags << ": " << fast.value_or(~0u)
                      << " instead of " << plain.value_or(~0u);
        // The first difference ends the check, as a wrong list would otherwise fail for thousands
        // of pixels.
        return;
      }
    }
  }
  // Channels outside 0..255 can also reach the arithmetic, and shortcuts that count on byte-sized
  // input must not change their result. Overflows found here are not added to the counter.
  for (const Rgb& rgb : {Rgb{-1, 0, 0}, Rgb{256, 300, 1000}, Rgb{std::numeric_limits<int32_t>::max(), 0, 5}}) {
    EXPECT_EQ(prepared.Apply(rgb.R, rgb.G, rgb.B), prepared.ApplyPlain(rgb.R, rgb.G, rgb.B)) << Describe(list);
  }
}

TEST(GenomeTintTest, TheGameTintOfA565Pixel) {
  struct Case {
    const char* name;
    uint16_t pixel;
    GenomeTintColours colours;
    uint16_t tinted;
  };
  // In the first case red 128 + 72 is 200, which is 25 in five bits, and blue 128 - 28 is 100,
  // which is 12 with the rest cut off; green keeps its 32, and together they make 0xCC0C.
  const Case cases[] = {
      {"red up, blue down", 0x8410, {200, 128, 100, 128, 128}, 0xCC0C},
      {"rotation below 128", 0x8410, {128, 128, 128, 64, 128}, 0x7C0F},
      {"everything at once", 0xFA60, {128, 160, 90, 191, 191}, 0x91B2},
      {"neutral colours leave the pixel", 0x1234, {128, 128, 128, 128, 128}, 0x1234},
      {"the pixel 0 stays 0", 0x0000, {255, 0, 0, 0, 255}, 0x0000},
      {"a result of 0 becomes 1", 0x0841, {0, 0, 0, 128, 128}, 0x0001},
      {"rotation 0: the weight 128 leaves 65535 to the other side", 0x8410, {128, 128, 128, 0, 128}, 0xFFFF},
      {"swap 0", 0x8410, {128, 128, 128, 128, 0}, 0xFC1F},
      {"rotation and swap 0: the sums wrap as 32-bit numbers", 0xFA60, {128, 128, 128, 0, 0}, 0x07FF},
      {"rotation and swap 255", 0xFA60, {128, 128, 128, 255, 255}, 0xF009},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GenomeTintPixel(c.pixel, c.colours), c.tinted) << c.name << ": " << std::hex << GenomeTintPixel(c.pixel, c.colours);
  }
}

TEST(GenomeTintTest, AsTheOnlyEffectItGivesTheGamesColoursOfEverySpritePixel) {
  const GenomeTintColours colours{200, 90, 140, 40, 220};
  const PigmentList list = List({{kEffectGenomeTint, {200, 90, 140, 40, 220}}});
  // Widens the fields of a 5-6-5 pixel with empty low bits, as DecodePixel does, so the expected
  // colour does not depend on the code under test.
  auto decoded565 = [](uint32_t q) { return ColourValue((q & 0xF800) >> 8, (q & 0x07E0) >> 3, (q & 0x001F) << 3); };
  for (uint32_t v = 0; v <= 0xFFFF; ++v) {
    // The game turns a 5-5-5 pixel into 5-6-5 when it loads the file, green's low bit empty.
    const uint32_t as565 = ((v & 0x7FE0) << 1) | (v & 0x001F);
    // Both formats are tried for the same 16 bits. As 5-5-5, 0x7FFF becomes 0xFFDF, and the effect
    // must pack the decoded channels back to just that pixel.
    for (const auto& [flags, pixel] : {std::pair{1u, v}, std::pair{0u, as565}}) {
      const Rgb rgb = DecodePixel(static_cast<uint16_t>(v), flags);
      const uint32_t expected = decoded565(GenomeTintPixel(static_cast<uint16_t>(pixel), colours));
      ASSERT_EQ(ApplyPigments(rgb.R, rgb.G, rgb.B, list), expected) << std::hex << v << " flags " << flags;
    }
  }
}

// With neutral colours the effect must leave the channels alone instead of packing them: blue 10
// plus 10 gives 20, where a blue cut to five bits would be 8 and give 18.
TEST(GenomeTintTest, AfterOtherEffectsAndWithParametersBeyondAByte) {
  // The colour so far is taken to 0..255 before it is packed: (300, -20, 10) is packed as
  // 0xF801, which the tint makes 0xF800.
  EXPECT_EQ(ApplyPigments(300, -20, 10, List({{kEffectGenomeTint, {200, 128, 100, 128, 128}}})), ColourValue(248, 0, 0));
  // Neutral colours change nothing; the clamp at the end still comes.
  EXPECT_EQ(ApplyPigments(300, -20, 10, List({{kEffectGenomeTint, {128, 128, 128, 128, 128}}, {kEffectTint, {128, 128, 138}}})),
            ColourValue(255, 0, 20));
  // Parameters beyond 0..255 count as the nearest end; the seven after the fifth are not used.
  for (int32_t v = 0; v < 0x10000; v += 97) {
    const Rgb rgb = DecodePixel(static_cast<uint16_t>(v), 1);
    // 1000 and 300 count as 255 and -5 as 0, so both lists describe the same tint.
    EXPECT_EQ(ApplyPigments(rgb.R, rgb.G, rgb.B, List({{kEffectGenomeTint, {1000, -5, 128, 300, 7, 1, 2, 3}}})),
              ApplyPigments(rgb.R, rgb.G, rgb.B, List({{kEffectGenomeTint, {255, 0, 128, 255, 7}}})));
  }
}

TEST(PreparedPigmentsTest, TheCheaperWayGivesWhatThePlainArithmeticGivesForManyLists) {
  Numbers numbers(11);
  const int32_t codes[] = {kEffectRotation,    kEffectSwap, kEffectTint,       kEffectRange, kEffectInvert,
                           kEffectMaskExclude, kEffectMask, kEffectGenomeTint, 999};
  // These counters guard the test itself: without them it could pass although the random lists had
  // stopped reaching one of the two ways.
  int unchecked = 0, checked = 0, overflows = 0;
  for (int n = 0; n < 3000; ++n) {
    PigmentList list{};
    const int effects = 1 + numbers.Below(5);
    for (int s = 0; s < effects; ++s) {
      list[s].Effect = codes[numbers.Below(static_cast<int32_t>(std::size(codes)))];
      for (int32_t& p : list[s].Param) p = numbers.Param();
      // Bounds drawn freely seldom form a box that pixels fall into. Half of the ranges therefore
      // get a low bound from 0 to 63 and a width from 0 to 299.
      if (list[s].Effect == kEffectRange && numbers.Below(2) == 0) {
        // A box of every width from a point up, the new bounds either way round.
        for (int c = 0; c < 3; ++c) {
          list[s].Param[c] = numbers.Below(64);
          list[s].Param[c + 3] = list[s].Param[c] + numbers.Below(300);
        }
      }
      // The same is done for masks. Low bounds under 128 and high bounds from 128 up give a box
      // that is never empty, so that pixels are found on both sides of it.
      if ((list[s].Effect == kEffectMask || list[s].Effect == kEffectMaskExclude) && numbers.Below(2) == 0) {
        for (int c = 0; c < 3; ++c) {
          list[s].Param[c] = numbers.Below(128);
          list[s].Param[c + 3] = 128 + numbers.Below(128);
        }
      }
    }
    (PreparedPigments(list).Unchecked() ? unchecked : checked)++;
    ExpectSameAsPlain(list, 97, overflows);
    if (HasFailure()) return;
  }
  // The lists took both ways, and some pixels overflowed.
  EXPECT_GT(unchecked, 500);
  EXPECT_GT(checked, 300);
  EXPECT_GT(overflows, 0);
}

TEST(PreparedPigmentsTest, EveryAmountOfRotationAndSwapAndEveryBoxWidthOfRange) {
  int overflows = 0;
  // The sweep goes two or three steps past the byte range at both ends. The swap is paired with
  // the opposite rotation, so the second effect gets channels that are no longer multiples of 8.
  for (int32_t amount = -2; amount <= 258; ++amount) {
    ExpectSameAsPlain(List({{kEffectRotation, {amount}}}), 7, overflows);
    ExpectSameAsPlain(List({{kEffectSwap, {amount}}, {kEffectRotation, {255 - amount}}}), 7, overflows);
  }
  // Boxes of widths 0..300 (the stretch 255 / width is exact for some and not for others, and
  // lands halfway between two whole numbers for some distances), new bounds up and down.
  for (int32_t width = 0; width <= 300; ++width) {
    // The pairs stretch upward, turn the order round, leave 0..255 on both sides and shrink to one
    // value. The tint in front takes 28 from red, so distances such as 4 and 12 occur, which no
    // decoded pixel has by itself.
    for (const auto& [low, high] : {std::pair{0, 255}, std::pair{255, 0}, std::pair{-40, 1000}, std::pair{7, 7}}) {
      ExpectSameAsPlain(
          List({{kEffectTint, {100, 128, 160}},
                {kEffectRange, {0, 10, 20, width, 10 + width, 20 + width, low, low, low, high, high, high}}}),
          13, overflows);
    }
  }
  // No pixel overflowed, so the comparisons above were between real colours and not between two
  // empty results.
  EXPECT_EQ(overflows, 0);
}

TEST(PixelColourerTest, ColoursEachValueAsThePlainArithmeticDoesHoweverTheColourersFollowEachOther) {
  // Pixels with values that repeat, in both formats.
  std::vector<uint8_t> bytes;
  Numbers numbers(5);
  for (int i = 0; i < 3000; ++i) {
    // Six pixels in seven come from 40 values and so repeat often, which makes the colourer meet
    // values it has seen; each seventh can be any 16-bit value.
    const uint32_t v = i % 7 == 0 ? numbers.Next() & 0xFFFF : (numbers.Below(40) * 1601) & 0xFFFF;
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  const int32_t count = static_cast<int32_t>(bytes.size() / 2);
  // An ASSERT in a lambda leaves the lambda and not the test, which is why the loop below asks for
  // a fatal failure after the call.
  auto expectPlain = [&](const PigmentList& list, uint32_t flags, const std::vector<uint32_t>& colours, int32_t made) {
    const PreparedPigments prepared(list);
    for (int32_t i = 0; i < made; ++i) {
      const Rgb rgb = DecodePixel(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)), flags);
      ASSERT_EQ(colours[static_cast<size_t>(i)], prepared.ApplyPlain(rgb.R, rgb.G, rgb.B)) << i;
    }
  };
  const PigmentList lists[] = {List({{kEffectInvert, {0, 0, 0}}}), List({{kEffectRotation, {200}}}),
                               List({{kEffectTint, {200, 100, 128}},
                                     {kEffectRange, {0, 0, 0, 255, 255, 255, 255, 0, 9, 0, 255, 200}}})};
  std::vector<uint32_t> colours(static_cast<size_t>(count));
  // Many colourers one after the other (their memo's tags run out and start again), each over the
  // pixels in pieces, as the runs of an image come.
  for (int n = 0; n < 300; ++n) {
    // Neighbouring colourers differ in both list and format, so a colour left in the memo by the
    // one before would come out wrong. The pairs repeat after six rounds.
    const PigmentList& list = lists[n % 3];
    const uint32_t flags = static_cast<uint32_t>(n % 2);
    PixelColourer colourer(list, flags);
    // 3000 pixels make 81 pieces of 37 and a last one of 3.
    for (int32_t from = 0; from < count; from += 37) {
      const int32_t piece = std::min(37, count - from);
      ASSERT_EQ(colourer.Decode(bytes.data() + 2 * from, piece, colours.data() + from), piece);
    }
    expectPlain(list, flags, colours, count);
    if (HasFatalFailure()) return;
  }
  // A colourer made while another one is in use (which holds the memo) colours the same.
  PixelColourer outer(lists[1], 1);
  {
    // This one is made while the outer colourer exists, and it uses another list and format, so
    // any sharing between the two would show.
    PixelColourer inner(lists[2], 0);
    ASSERT_EQ(inner.Decode(bytes.data(), count, colours.data()), count);
    expectPlain(lists[2], 0, colours, count);
  }
  // The outer colourer is first used after the inner one is gone, and it must not have picked up
  // anything from it.
  ASSERT_EQ(outer.Decode(bytes.data(), count, colours.data()), count);
  expectPlain(lists[1], 1, colours, count);
}

TEST(PixelColourerTest, AnOverflowEndsTheRunAtThePixelThatCausedIt) {
  // red 16, 0, 248, 16 in 5-6-5
  const uint8_t bytes[] = {0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x34, 0x12};
  const PigmentList huge = List({{200, {std::numeric_limits<int32_t>::max() - 100, 128, 128}}});
  // The second round meets pixel values that an earlier colourer has already handled; the overflow
  // must be reported again and not be hidden by remembered results.
  for (int repeat = 0; repeat < 2; ++repeat) {
    PixelColourer colourer(huge, 1);
    uint32_t colours[4] = {};
    EXPECT_EQ(colourer.Decode(bytes, 4, colours), 2);
    // A colourer stays usable after an overflow: the first two pixels decode again, while a run
    // that starts at the overflowing pixel makes none.
    EXPECT_EQ(colourer.Decode(bytes, 2, colours), 2) << "the colours made before are kept";
    EXPECT_EQ(colourer.Decode(bytes + 4, 2, colours), 0);
  }
}

}  // namespace
}  // namespace kav

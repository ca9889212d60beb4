#include "core/numbers.h"

#include <gtest/gtest.h>

#include "core/settings_store.h"

namespace kav {
namespace {

TEST(LeadingNumberTest, ReadsTheNumberATextBeginsWith) {
  const std::pair<const char*, double> cases[] = {
      {"12px", 12},  {"", 0},        {"abc", 0},     {"  -3.5x", -3.5}, {"+7", 7},
      {".5", 0.5},   {"007", 7},     {"1.5", 1.5},   {"-", 0},          {"12 34", 12},
      {"\t42", 42},  {"3.", 3},      {"x12", 0},     {"-0.25", -0.25},  {"128", 128},
  };
  for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), expected) << '"' << text << '"';
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {8.48, 8}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}, {3, 3},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(RoundToIntTest, RefusesValuesThatDoNotFit) {
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(-2147483648.0), INT32_MIN);
  EXPECT_FALSE(RoundToInt32(2147483648.0).has_value());
  EXPECT_EQ(RoundToInt16(32767.4), 32767);
  EXPECT_FALSE(RoundToInt16(32767.5).has_value());  // halves to 32768
  EXPECT_EQ(RoundToInt16(-32768.5), -32768);
  EXPECT_FALSE(RoundToInt16(-32769).has_value());
}

TEST(LeadingInt32Test, RoundsAndSaturates) {
  EXPECT_EQ(LeadingInt32("2.5"), 2);
  EXPECT_EQ(LeadingInt32("3.5 apples"), 4);
  EXPECT_EQ(LeadingInt32("none"), 0);
  EXPECT_EQ(LeadingInt32("99999999999"), INT32_MAX);
  EXPECT_EQ(LeadingInt32("-99999999999"), INT32_MIN);
}

TEST(NumberTextTest, WholeNumbersHaveNoPoint) {
  EXPECT_EQ(NumberText(7), "7");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(1.5), "1.5");
  EXPECT_EQ(NumberText(0), "0");
}

TEST(SettingToBoolTest, ReadsStoredCheckBoxTexts) {
  EXPECT_TRUE(SettingToBool("1", false));
  EXPECT_FALSE(SettingToBool("0", true));
  EXPECT_TRUE(SettingToBool("True", false));
  EXPECT_FALSE(SettingToBool("False", true));
  EXPECT_TRUE(SettingToBool("-1", false));
  EXPECT_TRUE(SettingToBool("", true));
  EXPECT_FALSE(SettingToBool("garbage", false));
  EXPECT_EQ(BoolSetting01(true), "1");
  EXPECT_EQ(BoolSettingTrueFalse(false), "False");
}

}  // namespace
}  // namespace kav

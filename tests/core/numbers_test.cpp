/*
 * Checks the helpers that turn text into numbers and back, mostly with tables of inputs and once
 * as a round trip. Reading takes the decimal number a text begins with and gives 0 where there is
 * none; the integer forms round halves to the even neighbour, then either saturate or return no
 * value when the result does not fit. Writing has to produce plain decimals, because reading stops
 * at an exponent. Stored check box texts are covered last.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/settings_store.h"

namespace kav {
namespace {

// Leading blanks and tabs are skipped and one sign is accepted, so "+-5" gives 0. Reading stops at
// the first character that does not fit: "1e5" gives 1, "0x12" gives 0 and "1.2.3" gives 1.2.
TEST(LeadingNumberTest, ReadsTheNumberATextBeginsWith) {
  const std::pair<const char*, double> cases[] = {
      {"12px", 12},  {"", 0},        {"abc", 0},     {"  -3.5x", -3.5}, {"+7", 7},
      {".5", 0.5},   {"007", 7},     {"1.5", 1.5},   {"-", 0},          {"12 34", 12},
      {"\t42", 42},  {"3.", 3},      {"x12", 0},     {"-0.25", -0.25},  {"128", 128},
      {".", 0},      {"-.5", -0.5},  {"+-5", 0},     {"1e5", 1},        {"0x12", 0},
      {"inf", 0},    {"nan", 0},     {"1.2.3", 1.2}, {"..5", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(LeadingNumber(text), expected) << '"' << text << '"';
}

// EXPECT_EQ compares doubles exactly, so an error in the last bit fails. 9007199254740993 is 2^53
// + 1, midway between two doubles that are 2 apart.
TEST(LeadingNumberTest, IsTheCorrectlyRoundedValueOfTheDigits) {
  // Each is the double nearest to the decimal number; adding up rounded tenths, hundredths, ...
  // misses some of them by one unit in the last place.
  const std::pair<const char*, double> cases[] = {
      {"0.15625", 0.15625}, {"0.65625", 0.65625}, {"1.15625", 1.15625}, {"1.78125", 1.78125},
      {"0.1", 0.1},         {"0.3", 0.3},         {"-2.675", -2.675},   {"123456.789", 123456.789},
      {"0.0000001", 1e-7},  {"9007199254740993", 9007199254740992.0},  // halfway: to the even one
      {"3.14159265358979323846264338327950288", 3.141592653589793},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(LeadingNumber(text), expected) << '"' << text << '"';
}

TEST(LeadingNumberTest, NumbersBeyondADoubleGoToInfinityOrZero) {
  // 10^400 lies above the largest double, about 1.8e308, and 10^-401 below the smallest, about
  // 4.9e-324.
  const std::string huge = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(LeadingNumber(huge), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber("-" + huge + ".5x"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber(tiny), 0.0);
  EXPECT_EQ(LeadingInt32(huge), INT32_MAX);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {8.48, 8}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}, {3, 3},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

// Rounding comes before the range check: 32767.4 becomes 32767 and fits, and -32768.5 goes to the
// even -32768 and fits, while 32767.5 becomes 32768 and yields no value.
TEST(RoundToIntTest, RefusesValuesThatDoNotFit) {
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(-2147483648.0), INT32_MIN);
  EXPECT_FALSE(RoundToInt32(2147483648.0).has_value());
  EXPECT_EQ(RoundToInt16(32767.4), 32767);
  EXPECT_FALSE(RoundToInt16(32767.5).has_value());  // halves to 32768
  EXPECT_EQ(RoundToInt16(-32768.5), -32768);
  EXPECT_FALSE(RoundToInt16(-32769).has_value());
}

// Unlike RoundToInt32, a value out of range is clamped to the nearer limit instead of being
// refused.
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

// A number written back from a typed text reads back, by the leading-number rule, as what was
// typed: never an exponent (which the rule stops at) or "inf".
TEST(NumberTextTest, WritesPlainDecimalThatReadsBackAsTyped) {
  // Sixteen nines are midway between two doubles and read as 10^16, which is why the written text
  // has a 1 and sixteen zeros. Four hundred nines read as infinity.
  const std::string nines16(16, '9');
  const std::string nines400(400, '9');
  const struct {
    std::string typed;
    std::string written;  // empty: only the read-back is checked
    int32_t param;
  } cases[] = {
      {"0.00005", "0.00005", 0},
      {"0.0000001", "0.0000001", 0},
      {"1000000000000000", "1000000000000000", INT32_MAX},
      {"-1000000000000000000000", "-1000000000000000000000", INT32_MIN},
      {nines16, "10000000000000000", INT32_MAX},
      {nines400, "", INT32_MAX},
      {"-" + nines400, "", INT32_MIN},
      {"-0", "0", 0},
      {"1.5", "1.5", 2},
      {"007", "7", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 30));
    const double typedValue = LeadingNumber(c.typed);
    const std::string text = NumberText(typedValue);
    if (!c.written.empty()) EXPECT_EQ(text, c.written);
    EXPECT_EQ(text.find_first_of("eEin"), std::string::npos) << text;
    // This holds for infinity too: its text must be digits long enough to overflow again when
    // read.
    EXPECT_EQ(LeadingNumber(text), typedValue);
    EXPECT_EQ(LeadingInt32(text), c.param);
  }
}

// The second argument is the fallback for text that cannot be read, as with "garbage". Rows with a
// number or True/False pass the opposite of the expected result, so the fallback cannot pass for a
// parsed value.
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

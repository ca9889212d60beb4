#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace kav {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Digits with at most one point, read as the double nearest to the decimal number they
  // spell: "0.15625" is exactly 0.15625, not a sum of rounded tenths. No exponent, and no
  // "inf" or "nan": the number is what the digits say.
  const std::string_view digits = text.substr(i);
  if (digits.empty() || !(IsDigit(digits[0]) || (digits[0] == '.' && digits.size() > 1 && IsDigit(digits[1]))))
    return 0.0;
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  if (read.ec == std::errc::result_out_of_range) {
    // Too long a number for a double: beyond its largest value when a digit before the point is
    // not 0, else below its smallest.
    const std::string_view whole = digits.substr(0, digits.find('.'));
    const bool huge = whole.find_first_not_of('0') != std::string_view::npos;
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (read.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floorValue = std::floor(value);
  double diff = value - floorValue;
  if (diff > 0.5) return floorValue + 1.0;
  if (diff < 0.5) return floorValue;
  return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

std::optional<int32_t> RoundToInt32(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<int16_t> RoundToInt16(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
    return std::nullopt;
  return static_cast<int16_t>(r);
}

int32_t LeadingInt32(std::string_view text) {
  double r = RoundHalfEven(LeadingNumber(text));
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) {
    // A number too long for a double reads as infinity; a one with more zeros than the largest
    // double has digits reads back as the same infinity.
    return std::string(value < 0 ? "-1" : "1") + std::string(std::numeric_limits<double>::max_exponent10 + 1, '0');
  }
  // The shortest plain decimal that reads back as the same double: never an exponent, which
  // the leading-number rule would stop at.
  char buffer[400];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

}  // namespace kav

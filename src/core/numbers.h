// The one rule for numbers typed by users or read from texts: the decimal number a text
// begins with (leading blanks skipped, 0 when there is none), and rounding to whole numbers
// with halves going to the even neighbour. Every layer reads numbers through these helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// "12px" -> 12, "  -3.5x" -> -3.5, "" -> 0, "abc" -> 0, ".5" -> 0.5, "+7" -> 7.
double LeadingNumber(std::string_view text);

// Nearest integer, halves to the even one: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2.
double RoundHalfEven(double value);

// RoundHalfEven into a signed 32-bit integer; nothing when the value does not fit.
std::optional<int32_t> RoundToInt32(double value);

// RoundHalfEven into a signed 16-bit integer; nothing when the value does not fit.
std::optional<int16_t> RoundToInt16(double value);

// RoundToInt32 of LeadingNumber, limited to the 32-bit range.
int32_t LeadingInt32(std::string_view text);

// Decimal text of a number without blanks: 7 -> "7", 1.5 -> "1.5", -3 -> "-3".
std::string NumberText(double value);

}  // namespace kav

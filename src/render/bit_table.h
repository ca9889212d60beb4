// The table of powers of two with a bit test and a bit set, as the program has always kept it:
// entry i is 2 to the power i for i = 0..30, and entry 31 is 0 (2 to the power 31 does not fit a
// signed 32-bit number), so a test of bit 31 is true for every value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kav {

constexpr int kBitTableSize = 32;

struct BitTable {
  std::array<int32_t, kBitTableSize> Entries{};
};

// Fills the table; done once at start-up, before anything is decoded.
void InitBitTable(BitTable& table);

// True when every bit of entry i is set in value; nothing for an index outside 0..31.
std::optional<bool> BitTest(const BitTable& table, int32_t value, int32_t i);

// value OR entry i when state is true, value XOR entry i (a toggle) when false; the low 16 bits
// of the result as a 16-bit integer. Nothing for an index outside 0..31.
std::optional<int16_t> BitSet(const BitTable& table, int32_t value, int32_t i, bool state);

}  // namespace kav

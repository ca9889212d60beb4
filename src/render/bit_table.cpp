/*
 * Uses powers of two as bit masks, looked up by index. The table must be filled first: a zero
 * entry makes every test true and leaves the value's bits unchanged by a set.
 */
#include "render/bit_table.h"

namespace kav {

void InitBitTable(BitTable& table) {
  table.Entries[0] = 1;
  for (int i = 1; i <= 30; ++i) table.Entries[i] = table.Entries[i - 1] * 2;
  table.Entries[31] = 0;  // 2 to the power 31 does not fit; the entry stays unset
}

std::optional<bool> BitTest(const BitTable& table, int32_t value, int32_t i) {
  if (i < 0 || i >= kBitTableSize) return std::nullopt;
  int32_t bit = table.Entries[static_cast<size_t>(i)];
  return (value & bit) == bit;
}

std::optional<int16_t> BitSet(const BitTable& table, int32_t value, int32_t i, bool state) {
  if (i < 0 || i >= kBitTableSize) return std::nullopt;
  int32_t bit = table.Entries[static_cast<size_t>(i)];
  uint32_t result = static_cast<uint32_t>(state ? (value | bit) : (value ^ bit));
  // Setting bit 15 of 0 gives 0x8000, returned as -32768.
  return static_cast<int16_t>(static_cast<uint16_t>(result & 0xFFFFu));
}

}  // namespace kav

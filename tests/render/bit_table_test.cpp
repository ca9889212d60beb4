/*
 * Checks a table of bit masks and the two functions that look masks up in it by index, including
 * the odd results for entry 31, which stays 0, and the empty result for an index outside 0 to 31.
 */
#include "render/bit_table.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

BitTable Filled() {
  BitTable table;
  InitBitTable(table);
  return table;
}

TEST(BitTableTest, PowersOfTwoWithTheTopEntryLeftUnset) {
  BitTable table = Filled();
  EXPECT_EQ(table.Entries[0], 1);
  EXPECT_EQ(table.Entries[1], 2);
  EXPECT_EQ(table.Entries[15], 32768);
  EXPECT_EQ(table.Entries[30], 1073741824);
  EXPECT_EQ(table.Entries[31], 0);
}

TEST(BitTableTest, BitTest) {
  BitTable table = Filled();
  struct Case {
    int32_t value, i;
    bool set;
  };
  const Case cases[] = {
      {0b101, 0, true}, {0b101, 1, false}, {0b101, 2, true}, {-1, 30, true}, {0x3FFFFFFF, 30, false},
      {0, 31, true},    {-1, 31, true},    {12345, 31, true},  // entry 31 is 0: every value passes
  };
  // Comparing with a filled optional keeps a false answer apart from the empty one that a bad
  // index gives.
  for (const Case& c : cases) EXPECT_EQ(BitTest(table, c.value, c.i), std::optional<bool>(c.set)) << c.value << " " << c.i;
}

TEST(BitTableTest, BitSetSetsOrTogglesAndKeepsTheLow16Bits) {
  BitTable table = Filled();
  struct Case {
    int32_t value, i;
    bool state;
    int16_t result;
  };
  const Case cases[] = {
      {0, 3, true, 8},
      {8, 3, true, 8},
      {8, 3, false, 0},       // a set bit is cleared ...
      {0, 3, false, 8},       // ... but a clear one is set: the bit is toggled
      {0, 15, true, -32768},  // bit 15 is the sign of the 16-bit result
      {0x12345, 16, true, 0x2345},
      {0x7FFF, 31, false, 0x7FFF},
  };
  // Setting ORs the mask in and clearing XORs it: 0x12345 already has bit 16, and cutting to 16
  // bits leaves 0x2345.
  for (const Case& c : cases)
    EXPECT_EQ(BitSet(table, c.value, c.i, c.state), std::optional<int16_t>(c.result)) << c.value << " " << c.i;
}

TEST(BitTableTest, IndexOutsideTheTableIsAnError) {
  BitTable table = Filled();
  // -1 and 32 are the nearest indexes outside the table.
  for (int32_t i : {-1, 32, 1000}) {
    EXPECT_FALSE(BitTest(table, 1, i).has_value()) << i;
    EXPECT_FALSE(BitSet(table, 1, i, true).has_value()) << i;
  }
}

}  // namespace
}  // namespace kav

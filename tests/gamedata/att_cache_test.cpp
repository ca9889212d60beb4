/*
 * Checks the three cache files kept for ATT data: a fixed-size index table, a four-dimensional
 * table with its bounds in a header, and a list of load failures. The tests build the expected
 * bytes by hand, compare them with what the savers write, and then load them back. Damaged files
 * must make a loader return false and leave its target as it was. For the two formats that
 * announce their own sizes, the replaced operator new also measures the largest block requested,
 * which shows that sizes are checked before memory is taken.
 */
#include "gamedata/att_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "support/temp_dir.h"

// The replacement pair below hands malloc's blocks to free; the compiler sees both and would
// warn about the mix when it inlines them into the test code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this test program passes here, so a test can see the largest block a call
// asked for: a loader must not allocate what a damaged header announces before checking it.
namespace {
// Both are atomic because any thread of the program may allocate while a test is measuring.
std::atomic<bool> g_watchAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
}  // namespace

// Array new and the standard containers reach this function by default, so their blocks are
// counted too. It must take its memory from malloc, as using new here would call itself again.
void* operator new(std::size_t size) {
  if (g_watchAllocations.load(std::memory_order_relaxed)) {
    size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // A failed exchange reloads seen with the current maximum. If seen is 100 and size 500 but
    // another thread has just stored 800, seen becomes 800 and the loop ends without lowering it.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  // malloc(0) may return null, which would look like a lack of memory, so an empty request takes
  // one byte.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

// Returns the size of the largest single block, not the sum. Calls must not be nested: an inner
// one would reset the maximum and switch the watch off for the outer one.
size_t kavtest::LargestAllocationDuring(const std::function<void()>& call) {
  g_largestAllocation = 0;
  g_watchAllocations = true;
  call();
  g_watchAllocations = false;
  return g_largestAllocation;
}

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::LargestAllocationDuring;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// Lowest byte first, whatever the machine's own order: 2 gives 02 00 00 00. The shift works on the
// unsigned value, so -1 gives four FF bytes.
std::string Int32Bytes(int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
  return bytes;
}

// Lowest byte first as well: 0x1234 gives 34 12.
std::string Int16Bytes(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

// The four numbers are the highest index of each dimension, not its length: a bound of 16 means 17
// elements.
std::string Header(int32_t b1, int32_t b2, int32_t b3, int32_t b4) {
  return Int32Bytes(b1) + Int32Bytes(b2) + Int32Bytes(b3) + Int32Bytes(b4);
}

// Gives each of the 2600 entries its own value, from -1300 to 1299, so exchanged dimensions or a
// lost sign would show. Before 1300 is taken off, the sum is also the entry's position in the
// file.
int16_t IndexValue(int breed, int digit, int age) {
  return static_cast<int16_t>(breed + 26 * digit + 260 * age - 1300);
}

ATTIndexTable DistinctIndex() {
  ATTIndexTable index;
  for (int l = 0; l < 26; ++l)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) index[l][j][k] = IndexValue(l, j, k);
  return index;
}

TEST(ATTIndexCacheTest, WritesEveryEntryAtItsPlaceAndReadsItBack) {
  TempDir dir;
  const fs::path file = dir.path() / "ATTIndex.DAT";
  dir.WriteFile("ATTIndex.DAT", std::string(9000, 'x'));  // a longer old file is replaced whole
  ASSERT_TRUE(SaveArray(file, DistinctIndex()));

  std::string expected(5200, '\0');
  // The first index runs fastest. Entry [1][2][3] is number 1 + 52 + 780 = 833, so it stands at
  // byte 1666 and holds -467.
  for (int l = 0; l < 26; ++l)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) expected.replace(2 * (l + 26 * j + 260 * k), 2, Int16Bytes(IndexValue(l, j, k)));
  EXPECT_EQ(ReadWholeFile(file), expected);

  ATTIndexTable loaded;
  FillATTIndex(loaded, -1);
  ASSERT_TRUE(LoadArray(file, loaded));
  EXPECT_EQ(loaded, DistinctIndex());
}

TEST(ATTIndexCacheTest, NeedsAllOfItsBytesAndIgnoresMore) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    size_t size;
    bool loads;
  };
  const std::string whole = ATTIndexBytes(DistinctIndex());
  const Case cases[] = {
      {"no file", nullptr, 0, false},
      {"empty", "", 0, false},
      {"one byte short", whole.c_str(), 5199, false},
      {"exactly", whole.c_str(), 5200, true},
      {"with bytes after it", nullptr, 5300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "ATTIndex.DAT";
    // Here content just marks that a file is wanted; the bytes come from whole, cut to size. A
    // null content with a size means whole plus extra bytes, 100 in this case, and a null content
    // with size 0 means no file.
    if (c.content) dir.WriteFile("ATTIndex.DAT", std::string(whole, 0, c.size));
    if (!c.content && c.size) dir.WriteFile("ATTIndex.DAT", whole + std::string(c.size - 5200, '\x7f'));
    ATTIndexTable index;
    FillATTIndex(index, 3);
    const ATTIndexTable before = index;
    EXPECT_EQ(LoadArray(file, index), c.loads);
    EXPECT_EQ(index, c.loads ? DistinctIndex() : before);
  }
}

TEST(ATTIndexCacheTest, WriteIntoAMissingFolderFails) {
  TempDir dir;
  EXPECT_FALSE(SaveArray(dir.path() / "data" / "ATTIndex.DAT", DistinctIndex()));
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
}

// Sets 0..2 with a few distinct values, one of them the very last element.
ATTTable SmallATTs() {
  ATTTable atts;
  // Redim takes the highest set number, so 2 gives three sets; the other dimensions run from 0 to
  // 16.
  atts.Redim(2);
  atts.Set(1, 2, 3, 4, 0x1234);
  atts.Set(0, 0, 0, 0, -1);
  atts.Set(2, 16, 16, 16, -2);
  atts.Set(2, 5, 0, 16, 32767);
  return atts;
}

TEST(ATTsCacheTest, WritesHeaderAndElementsSetFastestAndReadsThemBack) {
  TempDir dir;
  const fs::path file = dir.path() / "ATTs.DAT";
  dir.WriteFile("ATTs.DAT", std::string(100000, 'x'));
  ASSERT_TRUE(SaveArray4D(file, SmallATTs()));

  const std::string bytes = ReadWholeFile(file);
  ASSERT_EQ(bytes.size(), 16u + 2u * 3 * 17 * 17 * 17);
  EXPECT_EQ(bytes.substr(0, 16), Header(2, 16, 16, 16));
  // Byte offset of an element after the 16-byte header, with the set running fastest. For (1, 2,
  // 3, 4): 3 + 17 * 4 = 71, 2 + 17 * 71 = 1209, 1 + 3 * 1209 = 3628, so 16 + 2 * 3628 = 7272.
  auto at = [](int s, int p, int n, int k) { return 16 + 2 * (s + 3 * (p + 17 * (n + 17 * k))); };
  EXPECT_EQ(bytes.substr(at(1, 2, 3, 4), 2), Int16Bytes(0x1234));
  EXPECT_EQ(bytes.substr(at(0, 0, 0, 0), 2), Int16Bytes(-1));
  EXPECT_EQ(bytes.substr(at(2, 5, 0, 16), 2), Int16Bytes(32767));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), Int16Bytes(-2));
  // Each of the four stored values has two non-zero bytes, so a total of 8 proves that the other
  // elements were written as zero.
  size_t nonZero = 0;
  for (size_t i = 16; i < bytes.size(); ++i) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 2u + 2 + 2 + 2);

  ATTTable loaded;
  // Starts with more sets than the file has, so the load must also bring the bound down to 2.
  loaded.Redim(7);
  ASSERT_TRUE(LoadArray4D(file, loaded));
  EXPECT_EQ(loaded.Bound(0), 2);
  EXPECT_EQ(loaded.Values(), SmallATTs().Values());

  // Saved again, the file is the same to the byte.
  const fs::path again = dir.path() / "again.DAT";
  ASSERT_TRUE(SaveArray4D(again, loaded));
  EXPECT_EQ(ReadWholeFile(again), bytes);
}

TEST(ATTsCacheTest, TakesTheBoundsTheFileAnnouncesAndIgnoresWhatFollows) {
  // Bounds (1, 2, 0, 3): 2 x 3 x 1 x 4 = 24 elements, numbered in file order.
  std::string content = Header(1, 2, 0, 3);
  for (int i = 0; i < 24; ++i) content += Int16Bytes(static_cast<int16_t>(100 + i));
  content += "trailing bytes";
  TempDir dir;
  const fs::path file = dir.WriteFile("ATTs.DAT", content);
  ATTTable atts;
  ASSERT_TRUE(LoadArray4D(file, atts));
  EXPECT_EQ(atts.Bound(0), 1);
  EXPECT_EQ(atts.Bound(1), 2);
  EXPECT_EQ(atts.Bound(2), 0);
  EXPECT_EQ(atts.Bound(3), 3);
  // The values are 100 plus the file position: (1, 0, 0, 0) is element 1, (0, 1, 0, 0) element 2,
  // and (1, 2, 0, 3) is 1 + 2 * (2 + 3 * 3) = 23, the last one.
  EXPECT_EQ(atts.Get(1, 0, 0, 0), 101);
  EXPECT_EQ(atts.Get(0, 1, 0, 0), 102);
  EXPECT_EQ(atts.Get(1, 2, 0, 3), 123);

  ATTTable fromBytes;
  ASSERT_TRUE(ATTsFromBytes(content, fromBytes));
  EXPECT_EQ(fromBytes.Values(), atts.Values());
}

TEST(ATTsCacheTest, DamagedOrHostileFilesFailWithoutAllocatingAndLeaveTheTable) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Exactly the 9826 bytes that bounds (0, 16, 16, 16) call for, so dropping one byte is enough to
  // make that file too short.
  const std::string oneSet(2 * 17 * 17 * 17, '\x01');
  struct Case {
    const char* name;
    std::string content;
  };
  // The header with 50000 would need about 491 MB of elements though the file has 16 bytes. With
  // four huge bounds the element count is near 2 to the power 124, beyond 64 bits, so a plain
  // product could wrap to a small number.
  const Case cases[] = {
      {"empty", ""},
      {"short header", Header(0, 16, 16, 16).substr(0, 10)},
      {"negative set bound", Header(-1, 16, 16, 16) + oneSet},
      {"negative inner bound", Header(0, -5, 16, 16) + oneSet},
      {"bounds the allocator would grant, a header alone", Header(50000, 16, 16, 16)},
      {"huge set bound", Header(kMax, 16, 16, 16) + oneSet},
      {"every bound huge", Header(kMax, kMax, kMax, kMax) + oneSet},
      {"one byte short", Header(0, 16, 16, 16) + oneSet.substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.WriteFile("ATTs.DAT", c.content);
    ATTTable atts;
    atts.Redim(1);
    atts.Set(1, 3, 3, 3, 77);
    const ATTTable before = atts;

    bool loaded = true;
    // The largest of these files has 16 + 9826 = 9842 bytes, so reading one whole stays under the
    // limit, while a block sized from a huge header would not.
    EXPECT_LT(LargestAllocationDuring([&] { loaded = LoadArray4D(file, atts); }), 64u * 1024);
    EXPECT_FALSE(loaded);
    EXPECT_LT(LargestAllocationDuring([&] { loaded = ATTsFromBytes(c.content, atts); }), 64u * 1024);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(atts.Bound(0), 1);
    EXPECT_EQ(atts.Values(), before.Values());
  }
  ATTTable atts;
  EXPECT_FALSE(LoadArray4D("/no/such/folder/ATTs.DAT", atts));
  EXPECT_TRUE(atts.Empty());
}

TEST(ATTsCacheTest, ATableNeverDimensionedIsNotWritten) {
  TempDir dir;
  EXPECT_FALSE(SaveArray4D(dir.path() / "ATTs.DAT", ATTTable{}));
  EXPECT_FALSE(fs::exists(dir.path() / "ATTs.DAT"));
  EXPECT_FALSE(SaveArray4D(dir.path() / "missing" / "ATTs.DAT", SmallATTs()));
}

// Lengths and counts are stored as unsigned 32-bit numbers; the cast to int32_t just lets
// Int32Bytes write the same bits.
std::string Length32(size_t length) { return Int32Bytes(static_cast<int32_t>(static_cast<uint32_t>(length))); }

const std::vector<ATTFileFailure> kTwoFailures = {
    {"/games/Créatures 3/Body Data/a04a.att", "is damaged: line 1 holds \"The\", which is no number"},
    {"/games/Créatures 3/Body Data/d04a.att", "could not be read (NewLoadATT: Error 6:Overflow)"},
};

TEST(ATTFailuresCacheTest, WritesTheMarkAndEveryEntryAndReadsThemBack) {
  TempDir dir;
  const fs::path file = dir.path() / kATTFailuresCacheFile;
  ASSERT_TRUE(SaveATTFailures(file, kTwoFailures));
  const std::string& a = kTwoFailures[0].Path;
  const std::string& why = kTwoFailures[0].Problem;
  const std::string content = ReadWholeFile(file);
  // The layout is an 8-byte mark, a 4-byte count, then for each entry the path and the problem,
  // each after its own length in bytes. The 12 covers mark and count.
  EXPECT_EQ(content.substr(0, 12 + 4 + a.size() + 4 + why.size()),
            "KavATTF1" + Length32(2) + Length32(a.size()) + a + Length32(why.size()) + why);
  EXPECT_EQ(content, ATTFailuresBytes(kTwoFailures));

  // The old entry must disappear: a load replaces the list and does not append to it.
  std::vector<ATTFileFailure> loaded = {{"old", "entry"}};
  ASSERT_TRUE(LoadATTFailures(file, loaded));
  EXPECT_EQ(loaded, kTwoFailures);

  // No failure at all is a file too, and reads back as an empty list.
  ASSERT_TRUE(SaveATTFailures(file, {}));
  EXPECT_EQ(ReadWholeFile(file), "KavATTF1" + Length32(0));
  ASSERT_TRUE(LoadATTFailures(file, loaded));
  EXPECT_TRUE(loaded.empty());
  EXPECT_FALSE(SaveATTFailures(dir.path() / "missing" / kATTFailuresCacheFile, kTwoFailures));
}

TEST(ATTFailuresCacheTest, DamagedOrHostileFilesFailWithoutAllocatingAndLeaveTheList) {
  const std::string whole = ATTFailuresBytes(kTwoFailures);
  struct Case {
    const char* name;
    std::string content;
  };
  // Unlike the two table formats, this one must end exactly after its last entry, so one extra
  // byte fails. Int32Bytes(-1) reads as 4294967295 when unsigned, a count or length far beyond the
  // bytes that follow.
  const Case cases[] = {
      {"empty", ""},
      {"the mark alone", "KavATTF1"},
      {"another mark", "KavATTF2" + whole.substr(8)},
      {"one byte short", whole.substr(0, whole.size() - 1)},
      {"one byte more", whole + "x"},
      {"a count the bytes cannot hold", "KavATTF1" + Int32Bytes(-1) + whole.substr(12)},
      {"a length beyond the end", "KavATTF1" + Length32(1) + Int32Bytes(-1) + "abc" + Length32(0)},
      {"a path without its problem", "KavATTF1" + Length32(1) + Length32(3) + "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.WriteFile(kATTFailuresCacheFile, c.content);
    std::vector<ATTFileFailure> list = {{"kept", "as it was"}};
    bool loaded = true;
    EXPECT_LT(LargestAllocationDuring([&] { loaded = LoadATTFailures(file, list); }), 64u * 1024);
    EXPECT_FALSE(loaded);
    EXPECT_LT(LargestAllocationDuring([&] { loaded = ATTFailuresFromBytes(c.content, list); }), 64u * 1024);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(list, (std::vector<ATTFileFailure>{{"kept", "as it was"}}));
  }

  // A file beyond the limit (sparse, so it takes no room) is not read at all.
  TempDir dir;
  const fs::path large = dir.WriteFile(kATTFailuresCacheFile, whole);
  // The file begins with valid entries and is stretched to one byte over the limit.
  fs::resize_file(large, kMaxATTFailuresFileBytes + 1);
  std::vector<ATTFileFailure> list;
  bool loaded = true;
  EXPECT_LT(LargestAllocationDuring([&] { loaded = LoadATTFailures(large, list); }), 64u * 1024);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(LoadATTFailures(dir.path() / "missing.DAT", list));
}

}  // namespace
}  // namespace kav

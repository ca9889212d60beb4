/*
 * Builds PRAY containers in memory and reads them in the two steps callers use: ReadPrayIndex
 * walks the block headers, then PrayBlockData takes the bytes of one block from the same file
 * text, unpacked if need be and within the caller's cap. Damage in the structure ends the walk
 * with an error in the index, while damage inside a compressed stream shows up when that block is
 * unpacked. UnwrapCreaturesArchive and ReadPrayFile are tested beside them. The program's operator
 * new is replaced here to measure how much memory a refusal costs.
 */
#include "datafiles/pray_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "allocation_watch.h"
#include "datafiles/creatures_archive.h"
#include "support/pray_writer.h"
#include "support/temp_dir.h"

// Every allocation of this test program passes here, so a test can see the largest block a call
// asked for: a reader must not allocate what a hostile size field announces, nor let a stream
// inflate beyond its cap.
namespace {
// Both values are atomic because operator new can be called from any thread.
std::atomic<bool> g_watchAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
}  // namespace

// Gives the largest single request made during the call, not the sum. Calls must not be nested:
// the inner one would reset the peak and switch the watch off for the outer one.
size_t kavtest::LargestAllocationDuring(const std::function<void()>& call) {
  g_largestAllocation = 0;
  g_watchAllocations = true;
  call();
  g_watchAllocations = false;
  return g_largestAllocation;
}

// Replaces the global operator new for the whole program; the default array form ends up here as
// well. Memory that a C library takes straight from malloc is not counted.
void* operator new(std::size_t size) {
  if (g_watchAllocations.load(std::memory_order_relaxed)) {
    size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // Raises the peak without a lock. When the exchange fails it puts the current peak into seen,
    // so the loop ends as soon as another thread has recorded a size at least as large.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  // malloc may return null for 0 bytes, but operator new has to return a real pointer, so 1 byte
  // is asked for.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Blocks come from malloc, so they must go back through free. The sized form below is replaced
// too, because the compiler may call either one.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace kav {
namespace {

using kavtest::LargestAllocationDuring;
using kavtest::PrayWriter;
using kavtest::RawBlock;
using kavtest::U32;
using kavtest::Zlib;

TEST(PrayFileTest, BlocksComeInFileOrderAndUnpackToTheirData) {
  // 700 equal letters compress well, so the stored and unpacked sizes differ and the check for 700
  // cannot pass on the stored size.
  const std::string glist(700, 'g');
  const std::string file = PrayWriter()
                               .Block("GLST", "m.glist.creature", glist, true)
                               .Block("EXPC", "m", "tags", false)
                               .Block("warp", std::string(128, 'n'), "", false)  // a name with no NUL
                               .Data();
  const PrayIndex index = ReadPrayIndex(file);
  ASSERT_TRUE(index.error.empty()) << index.error;
  ASSERT_EQ(index.Blocks.size(), 3u);
  EXPECT_EQ(index.Blocks[0].Type, "GLST");
  EXPECT_EQ(index.Blocks[0].Name, "m.glist.creature");
  EXPECT_TRUE(index.Blocks[0].Compressed());
  EXPECT_EQ(index.Blocks[0].Unpacked, 700u);
  EXPECT_EQ(index.Blocks[1].Name, "m");
  EXPECT_EQ(index.Blocks[2].Type, "warp");
  EXPECT_EQ(index.Blocks[2].Name, std::string(128, 'n'));
  std::string error;
  // The cap of 1 << 20 is 1 MiB, far above these sizes, so it plays no part here.
  EXPECT_EQ(PrayBlockData(file, index.Blocks[0], 1 << 20, error), glist) << error;
  EXPECT_EQ(PrayBlockData(file, index.Blocks[1], 1 << 20, error), "tags") << error;
  // A block without data gives an empty string, which is not the same as the empty optional of a
  // failure.
  EXPECT_EQ(PrayBlockData(file, index.Blocks[2], 1 << 20, error), "") << error;
}

// The engine compresses data that is already compressed, so a stored size above the unpacked one
// is normal.
TEST(PrayFileTest, AStoredSizeAboveTheUnpackedOneIsFine) {
  // This is already a zlib stream. Compressing it once more gains nothing and adds another header
  // and checksum.
  const std::string random = Zlib(std::string(3000, 'x') + "tail");
  const std::string file = PrayWriter().Block("GLST", "m.glist.creature", random, true).Data();
  const PrayIndex index = ReadPrayIndex(file);
  ASSERT_EQ(index.Blocks.size(), 1u);
  EXPECT_GT(index.Blocks[0].Stored, index.Blocks[0].Unpacked);
  std::string error;
  // One layer is removed: the result is the inner stream, not the text inside it.
  EXPECT_EQ(PrayBlockData(file, index.Blocks[0], 1 << 20, error), random) << error;
}

TEST(PrayFileTest, DamagedContainersStopTheWalkAndKeepTheBlocksBefore) {
  // Cutting off the four bytes "PRAY" leaves a bare block that can be joined to another mark or
  // followed by a damaged tail.
  const std::string good = PrayWriter().Block("EXPC", "m", "tags", false).Data().substr(4);
  // A header takes 144 bytes: 4 for the type, 128 for the name and three 32-bit numbers, so 143
  // bytes fall one short. In the Raw blocks the last three values are the unpacked size, the flags
  // and a stored size that replaces the true one: 5000 is claimed where 4 bytes follow. The block
  // declaring 0xFFFFFFF0 bytes is refused during the walk, before anything is unpacked.
  struct Case {
    const char* what;
    std::string tail;
    const char* error;
  } cases[] = {
      {"a header cut short", std::string(143, 'h'), "cut short at byte"},
      {"one byte of header", "G", "cut short at byte"},
      {"data past the end", PrayWriter().Raw({"GENE", "m.genetics", "dna3", 4, 0, 5000}).Data().substr(4),
       "run past the end"},
      {"two sizes uncompressed", PrayWriter().Raw({"GENE", "m.genetics", "dna3", 9, 0, std::nullopt}).Data().substr(4),
       "not compressed but gives two sizes"},
      {"4 GB declared", PrayWriter().Raw({"GENE", "m.genetics", Zlib("x"), 0xFFFFFFF0u, 1, std::nullopt}).Data().substr(4),
       "more than 16 MiB"},
  };
  for (const Case& c : cases) {
    const PrayIndex index = ReadPrayIndex("PRAY" + good + c.tail);
    EXPECT_TRUE(index.IsPray) << c.what;
    // Just the good block is listed; the damaged one is left out.
    ASSERT_EQ(index.Blocks.size(), 1u) << c.what;
    EXPECT_EQ(index.Blocks[0].Type, "EXPC") << c.what;
    EXPECT_NE(index.error.find(c.error), std::string::npos) << c.what << ": " << index.error;
  }
  const PrayIndex notPray = ReadPrayIndex("PRAX" + good);
  EXPECT_FALSE(notPray.IsPray);
  EXPECT_TRUE(notPray.Blocks.empty());
  EXPECT_NE(notPray.error.find("\"PRAY\""), std::string::npos);
  // A container with its mark and no blocks is valid.
  EXPECT_TRUE(ReadPrayIndex("PRAY").error.empty());
}

// Flags other than 0 and 1 say nothing of the block's place: its stored size does. The block is
// given as it stands and stepped over; its data is not unpacked, and the blocks after it are read.
TEST(PrayFileTest, ABlockOfUnknownFlagsIsSteppedOver) {
  // The value 3 has the lowest bit set, like a compressed block, and must still count as unknown:
  // the whole number is judged, not single bits.
  for (const uint32_t flags : {2u, 3u, 0x80000000u}) {
    const std::string file = PrayWriter()
                                 .Block("EXPC", "m", "tags", false)
                                 .Raw({"GENE", "m.genetics", Zlib("dna3"), 0xFFFFFFF0u, flags, std::nullopt})
                                 .Block("GLST", "m.glist.creature", "history", true)
                                 .Data();
    const PrayIndex index = ReadPrayIndex(file);
    EXPECT_TRUE(index.error.empty()) << flags << ": " << index.error;
    ASSERT_EQ(index.Blocks.size(), 3u) << flags;
    EXPECT_FALSE(index.Blocks[1].KnownFlags());
    EXPECT_EQ(index.Blocks[1].Name, "m.genetics");
    std::string error;
    EXPECT_FALSE(PrayBlockData(file, index.Blocks[1], 1 << 20, error)) << flags;
    // The flags are printed in decimal, so 0x80000000 appears as 2147483648.
    EXPECT_EQ(error, "it has unknown flags " + std::to_string(flags));
    // The last block can be read just if the walk moved on by the stored size. The declared
    // 0xFFFFFFF0 would have ended the walk for a block with flags 1, but is not judged here.
    EXPECT_EQ(PrayBlockData(file, index.Blocks[2], 1 << 20, error), "history") << error;
  }
  // Its stored size must still lie inside the file.
  const PrayIndex cut = ReadPrayIndex(PrayWriter().Raw({"GENE", "m.genetics", "dna3", 4, 2, 5000}).Data());
  // With the size past the end there is no next block to step to, so even the block itself is not
  // listed.
  EXPECT_TRUE(cut.Blocks.empty());
  EXPECT_NE(cut.error.find("run past the end"), std::string::npos) << cut.error;
}

TEST(PrayFileTest, CompressedDataMustBeOneWholeStreamOfTheDeclaredSize) {
  const std::string data(5000, 'd');
  const std::string stream = Zlib(data);
  // A zlib header is two bytes that, read as one big-endian number, divide by 31: 0x789C is 30876,
  // or 31 times 996, while 0x789D leaves 1. The damaged stream keeps its header, but its first FF
  // byte announces a deflate block type that does not exist. The declared sizes 6000 and 4999 lie
  // on either side of the true 5000, so one byte too many is enough for a refusal.
  struct Case {
    const char* what;
    std::string stored;
    uint32_t unpacked;
    const char* error;
  } cases[] = {
      {"raw deflate, no zlib header", stream.substr(2), 5000, "no zlib header"},
      {"a header that does not divide by 31", std::string("\x78\x9d") + stream.substr(2), 5000, "no zlib header"},
      {"a damaged stream", stream.substr(0, 2) + std::string(stream.size() - 2, '\xff'), 5000, "damaged"},
      {"a stream cut short", stream.substr(0, stream.size() / 2), 5000, "ends before its stream does"},
      {"shorter than declared", stream, 6000, "not the declared 6000"},
      {"longer than declared", stream, 4999, "more than its declared size"},
      {"empty", "", 10, "no zlib header"},
  };
  for (const Case& c : cases) {
    const std::string file = PrayWriter().Raw({"GENE", "m.genetics", c.stored, c.unpacked, 1, std::nullopt}).Data();
    const PrayIndex index = ReadPrayIndex(file);
    // The walk does not look inside streams, so each of these blocks is listed without complaint
    // and the fault appears on unpacking.
    ASSERT_EQ(index.Blocks.size(), 1u) << c.what;
    std::string error;
    EXPECT_FALSE(PrayBlockData(file, index.Blocks[0], 1 << 20, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// A zlib bomb: a few kilobytes that inflate to 64 MiB, declared as 1000 bytes, or as more than the
// caller's cap. Refused without taking more memory than the declared size.
TEST(PrayFileTest, AStreamThatInflatesPastItsSizeIsRefusedInBoundedMemory) {
  const std::string bomb = Zlib(std::string(64u << 20, '\0'));
  // Makes sure the input itself is small, so that a large request can come just from inflating it.
  ASSERT_LT(bomb.size(), 100u * 1024);
  const std::string file = PrayWriter().Raw({"GENE", "m.genetics", bomb, 1000, 1, std::nullopt}).Data();
  const PrayIndex index = ReadPrayIndex(file);
  ASSERT_EQ(index.Blocks.size(), 1u);
  std::string error;
  // Declared outside the lambda so that the result can be checked after the measured call.
  std::optional<std::string> data;
  // The limit leaves room for small buffers and messages, but inflating even a small part of the
  // 64 MiB into one growing string would break it.
  EXPECT_LT(LargestAllocationDuring([&] { data = PrayBlockData(file, index.Blocks[0], 1 << 20, error); }), 64u * 1024);
  EXPECT_FALSE(data);
  EXPECT_NE(error.find("more than its declared size"), std::string::npos) << error;

  // Declared honestly but above what the caller takes: refused before anything is unpacked.
  const std::string honest = PrayWriter().Raw({"GENE", "m.genetics", bomb, 8u << 20, 1, std::nullopt}).Data();
  const PrayIndex big = ReadPrayIndex(honest);
  // 8 MiB is below the 16 MiB the walk accepts, so the block is listed, and it is the caller's cap
  // of 4 MiB, or 4194304 bytes, that refuses it.
  ASSERT_EQ(big.Blocks.size(), 1u);
  EXPECT_LT(LargestAllocationDuring([&] { data = PrayBlockData(honest, big.Blocks[0], 4u << 20, error); }), 64u * 1024);
  EXPECT_FALSE(data);
  EXPECT_NE(error.find("more than the 4194304"), std::string::npos) << error;

  // The archive wrapper gives no size: its stream is inflated up to the cap and no further.
  const std::string wrapped = std::string(kCreaturesArchivePrefix) + bomb;
  // One buffer as large as the cap is allowed here, with 4096 bytes to spare, since there is no
  // declared size to compare with first.
  EXPECT_LT(LargestAllocationDuring([&] { data = UnwrapCreaturesArchive(wrapped, error, 1 << 20); }), (1u << 20) + 4096);
  EXPECT_FALSE(data);
  EXPECT_NE(error.find("more than 1048576 bytes"), std::string::npos) << error;
}

TEST(PrayFileTest, TheArchiveWrapperUnpacksItsStreamAndChecksItsText) {
  std::string error;
  const std::string inner(20000, 'i');
  EXPECT_EQ(UnwrapCreaturesArchive(kavtest::ArchiveWrap(inner), error), inner) << error;
  std::string wrongText = kavtest::ArchiveWrap(inner);
  wrongText[60] = 'X';  // "zLib 1.13" read as a version would not notice this
  EXPECT_FALSE(UnwrapCreaturesArchive(wrongText, error));
  EXPECT_NE(error.find("archive text"), std::string::npos) << error;
  const std::string cut = kavtest::ArchiveWrap(inner);
  // A zlib stream ends in a four-byte checksum, so losing six bytes also takes the end of the
  // compressed data.
  EXPECT_FALSE(UnwrapCreaturesArchive(cut.substr(0, cut.size() - 6), error));
  EXPECT_NE(error.find("ends before its stream does"), std::string::npos) << error;
}

TEST(PrayFileTest, WholeFilesAreReadUpToTheirLimitAndFoundInAnyCase) {
  kavtest::TempDir dir;
  std::string error;
  // The content is 14 bytes long: within the limit of 64 and above the limit of 10 used further
  // down.
  const auto file = dir.WriteFile("lilo.creature", "PRAY0123456789");
  EXPECT_EQ(ReadPrayFile(file, 64, error), "PRAY0123456789") << error;
  // The name differs from the file's in letter case, so the file must be found even where the file
  // system tells cases apart.
  EXPECT_EQ(ReadPrayFile(dir.path() / "Lilo.CREATURE", 64, error), "PRAY0123456789") << error;
  EXPECT_FALSE(ReadPrayFile(file, 10, error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(ReadPrayFile(dir.path() / "missing.creature", 64, error));
  EXPECT_NE(error.find("missing.creature"), std::string::npos) << error;
  // A folder exists under its path but cannot be read as a file, so it gets its own message
  // instead of the one for a missing file.
  EXPECT_FALSE(ReadPrayFile(dir.path(), 64, error));
  EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

}  // namespace
}  // namespace kav

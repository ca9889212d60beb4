// PRAY files, the game's container of exported creatures (and agents): the magic "PRAY", then
// blocks one after another to the end of the file, each a 144-byte header (type, name, stored
// size, unpacked size, flags) and its data, zlib-compressed when bit 0 of the flags is set.
// Outside bytes: every size is checked against what is left and against a cap before anything is
// allocated, and a compressed block is inflated into exactly its unpacked size, never beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kPrayMagic = "PRAY";
inline constexpr size_t kPrayHeaderBytes = 144;
inline constexpr size_t kPrayNameBytes = 128;
// No real file comes near these: a file above the first is not read, and no block is unpacked
// above the second (checked before anything is allocated).
inline constexpr uint64_t kPrayFileMaxBytes = 64u << 20;
inline constexpr uint32_t kPrayBlockMaxBytes = 16u << 20;
inline constexpr uint32_t kPrayCompressed = 1;

struct PrayBlock {
  std::string Type;     // four bytes, case-sensitive ("EXPC", "GLST", "warp")
  std::string Name;     // the bytes before the first NUL of the name field, as stored
  uint32_t Stored = 0;  // data bytes in the file
  uint32_t Unpacked = 0;
  uint32_t Flags = 0;
  size_t DataOffset = 0;  // where the data starts in the file
  bool Compressed() const { return (Flags & kPrayCompressed) != 0; }
  bool KnownFlags() const { return Flags <= kPrayCompressed; }
};

// The blocks of a PRAY file's bytes, in file order. A block whose flags are unknown (any but 0 and
// 1) is given as it stands and stepped over: its size says where the next block starts, but its
// data cannot be unpacked (PrayBlockData says why, KnownFlags is false). The walk stops at the
// first damage that leaves the rest of the file unplaced or unreadable (a header cut short, data
// running past the end of the file, an uncompressed block whose two sizes differ, an unpacked size
// above the cap); the blocks before it are given all the same, and `error` says what stopped it.
// A file that does not start with "PRAY" gives no block.
struct PrayIndex {
  std::vector<PrayBlock> Blocks;
  std::string error;  // one line; empty when the whole file was read
  bool IsPray = false;
};
PrayIndex ReadPrayIndex(std::string_view file);

// The data of one block, unpacked; at most `cap` bytes (the block's own unpacked size is checked
// against it before anything is allocated). A compressed block must be one zlib stream that ends
// and gives exactly the unpacked size. Nothing, with the reason in `error`, otherwise (also for a
// block of unknown flags).
std::optional<std::string> PrayBlockData(std::string_view file, const PrayBlock& block, uint32_t cap,
                                         std::string& error);

// A zlib stream (RFC 1950) of unknown unpacked size inflated into at most `cap` bytes: the stream
// must end within them. Bytes after the stream's end are ignored.
std::optional<std::string> InflateUpTo(std::string_view stream, size_t cap, std::string& error);

// The bytes of a file no larger than `limit`, or nothing with a one-line reason in `error` (a
// file that is missing, unreadable, not a regular file or too large).
std::optional<std::string> ReadPrayFile(const std::filesystem::path& file, uint64_t limit, std::string& error);

}  // namespace kav

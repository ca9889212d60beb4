#include "datafiles/pray_file.h"

#include "core/file_read.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/file_lookup.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "datafiles/byte_cursor.h"
#include "datafiles/game_text.h"

namespace kav {

namespace {

std::string MiB(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The two header bytes of a zlib stream: deflate, and a check sum that divides by 31.
bool ZlibHeaderOk(std::string_view stream) {
  if (stream.size() < 2) return false;
  const auto cmf = static_cast<uint8_t>(stream[0]);
  const auto flg = static_cast<uint8_t>(stream[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

// How an inflation into a room of fixed size ended.
enum class Inflation {
  Ended,      // the stream ended within the room
  TooLong,    // the room is full and the stream gives more
  CutShort,   // the data ends before the stream does
  Damaged,    // no zlib header, or deflate data that does not decode
};

struct InflateResult {
  Inflation status = Inflation::Damaged;
  size_t produced = 0;  // bytes written into the room
  bool noHeader = false;
};

// Inflates `stream` into `out` (sized to the most it may give; at most 64 MiB) and says how it
// ended.
InflateResult Inflate(std::string_view stream, std::string& out) {
  InflateResult result;
  if (!ZlibHeaderOk(stream)) {
    result.noHeader = true;
    return result;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return result;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = Z_OK;
  do {
    status = inflate(&z, Z_NO_FLUSH);
  } while (status == Z_OK && z.avail_out > 0 && z.avail_in > 0);
  result.produced = out.size() - z.avail_out;
  bool overflow = false;
  if ((status == Z_OK || status == Z_BUF_ERROR) && z.avail_out == 0) {
    // The room is used up: the stream must end here, giving no byte more.
    char spare = 0;
    z.next_out = reinterpret_cast<Bytef*>(&spare);
    z.avail_out = 1;
    status = inflate(&z, Z_NO_FLUSH);
    overflow = z.avail_out == 0;
  }
  inflateEnd(&z);
  if (overflow) {
    result.status = Inflation::TooLong;
  } else if (status == Z_STREAM_END) {
    result.status = Inflation::Ended;
  } else if (status == Z_OK || status == Z_BUF_ERROR) {
    result.status = Inflation::CutShort;
  }
  return result;
}

// The reason of an inflation that did not end within its room.
std::string InflationError(const InflateResult& result) {
  if (result.noHeader) return "the compressed data has no zlib header";
  return result.status == Inflation::CutShort ? "the compressed data ends before its stream does"
                                              : "the compressed data is damaged";
}

}  // namespace

PrayIndex ReadPrayIndex(std::string_view file) {
  PrayIndex index;
  if (!file.starts_with(kPrayMagic)) {
    index.error = "Not an exported creature: the file does not start with \"PRAY\"";
    return index;
  }
  index.IsPray = true;
  size_t at = kPrayMagic.size();
  while (at < file.size()) {
    const size_t left = file.size() - at;
    if (left < kPrayHeaderBytes) {
      index.error = "the file is cut short at byte " + std::to_string(at) + " (a block header of " +
                    std::to_string(left) + " of 144 bytes)";
      return index;
    }
    PrayBlock block;
    block.Type = std::string(file.substr(at, 4));
    const std::string_view name = file.substr(at + 4, kPrayNameBytes);
    block.Name = std::string(name.substr(0, name.find('\0')));
    ByteCursor sizes(file.substr(at + 4 + kPrayNameBytes, 12));
    block.Stored = *sizes.U32();
    block.Unpacked = *sizes.U32();
    block.Flags = *sizes.U32();
    block.DataOffset = at + kPrayHeaderBytes;
    const std::string where = "block " + std::to_string(index.Blocks.size() + 1) + " (" + OneLineText(block.Type) + ")";
    if (block.Stored > file.size() - block.DataOffset) {
      index.error = "the file is cut short in " + where + ": its " + std::to_string(block.Stored) +
                    " bytes of data run past the end of the file";
      return index;
    }
    if (!block.KnownFlags()) {
      // Its size is intact, so the next block is found all the same; its data is not unpacked.
      index.Blocks.push_back(std::move(block));
      at = index.Blocks.back().DataOffset + index.Blocks.back().Stored;
      continue;
    }
    if (!block.Compressed() && block.Stored != block.Unpacked) {
      index.error = where + " is not compressed but gives two sizes";
      return index;
    }
    if (block.Unpacked > kPrayBlockMaxBytes) {
      index.error = where + " declares " + std::to_string(block.Unpacked) + " bytes, more than " +
                    MiB(kPrayBlockMaxBytes);
      return index;
    }
    index.Blocks.push_back(std::move(block));
    at = index.Blocks.back().DataOffset + index.Blocks.back().Stored;
  }
  return index;
}

std::optional<std::string> PrayBlockData(std::string_view file, const PrayBlock& block, uint32_t cap,
                                         std::string& error) {
  if (!block.KnownFlags()) {
    error = "it has unknown flags " + std::to_string(block.Flags);
    return std::nullopt;
  }
  if (block.Unpacked > cap || block.Unpacked > kPrayBlockMaxBytes) {
    error = "it declares " + std::to_string(block.Unpacked) + " bytes, more than the " +
            std::to_string(std::min(cap, kPrayBlockMaxBytes)) + " such a block may hold";
    return std::nullopt;
  }
  if (block.DataOffset > file.size() || block.Stored > file.size() - block.DataOffset) {
    error = "its data runs past the end of the file";
    return std::nullopt;
  }
  const std::string_view data = file.substr(block.DataOffset, block.Stored);
  if (!block.Compressed()) {
    if (block.Stored != block.Unpacked) {
      error = "it is not compressed but gives two sizes";
      return std::nullopt;
    }
    return std::string(data);
  }
  std::string out(block.Unpacked, '\0');
  const InflateResult inflated = Inflate(data, out);
  if (inflated.status == Inflation::TooLong) {
    error = "the compressed data unpacks to more than its declared size";
    return std::nullopt;
  }
  if (inflated.status != Inflation::Ended) {
    error = InflationError(inflated);
    return std::nullopt;
  }
  if (inflated.produced != out.size()) {
    error = "the compressed data unpacks to " + std::to_string(inflated.produced) + " bytes, not the declared " +
            std::to_string(out.size());
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> InflateUpTo(std::string_view stream, size_t cap, std::string& error) {
  // Tried with a small room first and a larger one while the stream needs it, so that a short
  // stream takes little memory whatever the cap.
  size_t size = std::min<size_t>(cap, std::max<size_t>(stream.size() * 8, 4096));
  while (true) {
    std::string out(size, '\0');
    const InflateResult inflated = Inflate(stream, out);
    if (inflated.status == Inflation::Ended) {
      out.resize(inflated.produced);
      return out;
    }
    if (inflated.status != Inflation::TooLong) {
      error = InflationError(inflated);
      return std::nullopt;
    }
    if (size == cap) {
      error = "the compressed data unpacks to more than " + std::to_string(cap) + " bytes";
      return std::nullopt;
    }
    size = std::min(cap, size * 4);
  }
}

std::optional<std::string> ReadPrayFile(const std::filesystem::path& file, uint64_t limit, std::string& error) {
  std::error_code code;
  // The path as written first (a listing gives it so); looked up without regard to case only when
  // it is not there.
  std::optional<std::string> bytes = ReadWholeFile(file, limit, code);
  if (!bytes && code == std::errc::no_such_file_or_directory) {
    if (const std::optional<std::filesystem::path> found = ResolvePath(file); found && *found != file) {
      bytes = ReadWholeFile(*found, limit, code);
    }
  }
  if (bytes) return bytes;
  const std::string name = Utf8FromPath(file.filename());
  if (code == FileTooLargeError()) {
    error = "Could not read " + name + ": the file is larger than " + MiB(limit);
  } else if (code == platform::NotAFileError()) {
    error = "Could not read " + name + ": not a file";
  } else {
    error = "Could not read " + name + ": " + code.message();
  }
  return std::nullopt;
}

}  // namespace kav

#include "render/c16_reader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/file_read.h"
#include "core/picture_limits.h"
#include "render/file_bytes.h"
#include "core/path_text.h"

namespace kav {

namespace {


uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The error, with what was wrong in words when there is more to say than its number.
void LogError(LogSink& log, ErrorCode code, const std::string& path, const std::string& why = {}) {
  log.dLog(1, ErrorMessage("InitGraph", code, false) + (why.empty() ? std::string() : ": " + why));
  log.dLog(1, "InitGraph: I was working with " + path);
}

// Reads one index record at `pos` into `entry`, advancing `pos`. The error when the file ends
// inside the record, or when the image is larger than any picture the program makes.
std::optional<ErrorCode> ReadRecord(std::span<const uint8_t> bytes, size_t& pos, SpriteIndexEntry& entry) {
  if (bytes.size() - pos < kC16RecordFixedSize) return ErrorCode::InputPastEndOfFile;
  entry.DataOffset = static_cast<int32_t>(U32(bytes, pos));
  entry.Width = static_cast<int16_t>(U16(bytes, pos + 4));
  entry.Height = static_cast<int16_t>(U16(bytes, pos + 6));
  pos += kC16RecordFixedSize;
  if (!PictureWithinLimit(entry.Width, entry.Height)) return ErrorCode::OutOfMemory;
  if (entry.Height > 1) {
    // The row table is sized by the bytes that are really there before anything is allocated.
    size_t rows = static_cast<size_t>(entry.Height) - 1;
    if ((bytes.size() - pos) / 4 < rows) return ErrorCode::InputPastEndOfFile;
    entry.RowOffsets.resize(rows);
    for (size_t k = 0; k < rows; ++k, pos += 4) entry.RowOffsets[k] = static_cast<int32_t>(U32(bytes, pos));
  }
  return std::nullopt;
}

std::string UpperHex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

void ReadImageFromBytes(std::span<const uint8_t> bytes, const std::string& path, SpriteHeader& header,
                        SpriteIndex& index, LogSink& log) {
  if (bytes.size() < kC16HeaderSize) {
    LogError(log, ErrorCode::InputPastEndOfFile, path);
    return;
  }
  header.Flags = U32(bytes, 0);
  header.ImageCount = static_cast<int16_t>(U16(bytes, 4));
  if (header.ImageCount < 0) {
    LogError(log, ErrorCode::SubscriptOutOfRange, path);
    return;
  }

  index.assign(static_cast<size_t>(header.ImageCount), SpriteIndexEntry{});
  size_t pos = kC16HeaderSize;
  for (SpriteIndexEntry& slot : index) {
    SpriteIndexEntry entry;
    if (std::optional<ErrorCode> fault = ReadRecord(bytes, pos, entry)) {
      LogError(log, *fault, path);
      return;
    }
    slot = std::move(entry);
  }

  uint16_t terminator = U16(bytes, bytes.size() - 2);
  if (terminator != 0) {
    log.dLog(1, "ReadImage: Wrong terminator! Should be zero. Value: 0x" + UpperHex(terminator));
    log.dLog(1, "ReadImage: I was working with " + path);
  }
}

std::vector<uint8_t> ReadSpriteFile(const std::string& path, SpriteHeader& header, SpriteIndex& index, LogSink& log) {
  std::optional<std::filesystem::path> file = ResolvePath(PathFromUtf8(path));
  if (!file) {
    log.dLog(4, "InitGraph: " + path + " not found");
    return {};
  }
  // Something of that name that is no file (a folder, a pipe) is named as what it is, and so is
  // a file larger than any sprite file; neither is read.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(*file, ec);
  const std::string onDisk = Utf8FromPath(*file);
  if (!std::filesystem::is_regular_file(status)) {
    LogError(log, ErrorCode::PathFileAccessError, onDisk, onDisk + " is not a file");
    return {};
  }
  const uintmax_t size = std::filesystem::file_size(*file, ec);
  if (!ec && size > kSpriteFileMaxBytes) {
    LogError(log, ErrorCode::OutOfMemory, onDisk,
             onDisk + " is larger than " + SizeText(kSpriteFileMaxBytes) + ", more than any sprite file holds");
    return {};
  }
  ErrorCode error = ErrorCode::PathFileAccessError;
  std::optional<FileBytes> read = ReadFileBytes(*file, 0, std::numeric_limits<uint64_t>::max(), error);
  if (!read) {
    LogError(log, error, onDisk);
    return {};
  }
  ReadImageFromBytes(read->Bytes, path, header, index, log);
  return std::move(read->Bytes);
}

int32_t ReadImageCount(const std::string& path) {
  std::optional<std::filesystem::path> file = ResolvePath(PathFromUtf8(path));
  ErrorCode error = ErrorCode::PathFileAccessError;
  std::optional<FileBytes> read;
  if (file) read = ReadFileBytes(*file, 0, kC16HeaderSize, error);
  if (!read || read->Bytes.size() < kC16HeaderSize) return 0;
  return std::max<int32_t>(static_cast<int16_t>(U16(read->Bytes, 4)), 0);
}

void ReadImage(const std::string& path, SpriteHeader& header, SpriteIndex& index, LogSink& log) {
  ReadSpriteFile(path, header, index, log);
}

}  // namespace kav

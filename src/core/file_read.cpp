/*
 * Both readers go through one template, which opens the file, checks through the open handle that
 * it is a regular file, holds its size against the limit and only then allocates and reads. An
 * empty optional means failure, with the reason in `error`; otherwise the value is the file's
 * size, so an empty file gives 0 and not an empty optional.
 */
#include "core/file_read.h"

#include <algorithm>
#include <new>

#include "core/platform_files.h"

namespace kav {

namespace {

// Reads into `bytes` (a byte string or vector) as ReadFileStretch describes; the file's size.
template <class Bytes>
std::optional<uint64_t> ReadInto(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                 uint64_t fileLimit, Bytes& bytes, std::error_code& error) {
  platform::InputFile in = platform::InputFile::Open(file, error);
  if (!in.IsOpen()) return std::nullopt;
  const std::optional<uint64_t> size = in.RegularFileSize();
  if (!size) {
    error = platform::NotAFileError();
    return std::nullopt;
  }
  if (*size > fileLimit) {
    error = FileTooLargeError();
    return std::nullopt;
  }
  // Leaves `bytes` untouched, and keeps the subtraction below from wrapping round. With size 100,
  // offset 90 and maxBytes 64, the length is min(64, 10) = 10.
  if (offset >= *size) return size;
  const uint64_t length = std::min(maxBytes, *size - offset);
  try {
    bytes.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
    return std::nullopt;
  }
  if (offset > 0 && !in.Seek(offset, error)) return std::nullopt;
  size_t filled = 0;
  // One read may deliver fewer bytes than asked for, so reading goes on until the buffer is full
  // or a read of 0 marks the end.
  while (filled < bytes.size()) {
    char* into = reinterpret_cast<char*>(bytes.data()) + filled;
    const std::optional<size_t> read = in.Read(into, bytes.size() - filled, error);
    if (!read) return std::nullopt;
    if (*read == 0) break;
    filled += *read;
  }
  // The file may have shrunk since its size was taken: keep what was there, and its new end.
  if (filled < bytes.size()) {
    bytes.resize(filled);
    // With offset 40 and 25 bytes read, the new size is 65.
    return offset + filled;
  }
  return size;
}

}  // namespace

std::error_code FileTooLargeError() { return std::make_error_code(std::errc::file_too_large); }

std::optional<FileStretch> ReadFileStretch(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                           uint64_t fileLimit, std::error_code& error) {
  FileStretch stretch;
  const std::optional<uint64_t> size = ReadInto(file, offset, maxBytes, fileLimit, stretch.bytes, error);
  if (!size) return std::nullopt;
  stretch.fileSize = *size;
  return stretch;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, uint64_t fileLimit,
                                         std::error_code& error) {
  std::string bytes;
  if (!ReadInto(file, 0, fileLimit, fileLimit, bytes, error)) return std::nullopt;
  return bytes;
}

std::string SizeText(uint64_t bytes) {
  // Only exact multiples take the larger unit: 1536 stays "1536 bytes". The lower bounds keep 0, a
  // multiple of everything, at "0 bytes".
  if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace kav

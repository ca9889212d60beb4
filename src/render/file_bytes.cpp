#include "render/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <system_error>

namespace kav {

std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                       ErrorCode& error) {
  std::error_code ec;
  FileBytes result;
  result.FileSize = std::filesystem::file_size(file, ec);
  if (ec) {
    error = ErrorFromSystem(ec);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = ErrorCode::PathFileAccessError;
    return std::nullopt;
  }
  if (offset >= result.FileSize) return result;
  uint64_t length = std::min<uint64_t>(maxBytes, result.FileSize - offset);
  try {
    result.Bytes.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    error = ErrorCode::OutOfMemory;
    return std::nullopt;
  }
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(result.Bytes.data()), static_cast<std::streamsize>(length));
  // The file may have shrunk since its size was taken: keep what was there, and its new end.
  uint64_t got = static_cast<uint64_t>(std::max<std::streamsize>(in.gcount(), 0));
  if (got < length) {
    result.Bytes.resize(static_cast<size_t>(got));
    result.FileSize = offset + got;
  }
  if (in.bad()) {
    error = ErrorCode::PathFileAccessError;
    return std::nullopt;
  }
  return result;
}

}  // namespace kav

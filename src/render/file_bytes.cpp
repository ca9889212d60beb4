/*
 * Wraps the core file reader with the sprite size cap and turns its system errors into ErrorCode
 * values.
 */
#include "render/file_bytes.h"

#include "core/file_read.h"

namespace kav {

std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                       ErrorCode& error) {
  std::error_code ec;
  std::optional<FileStretch> stretch = ReadFileStretch(file, offset, maxBytes, kSpriteFileMaxBytes, ec);
  if (!stretch) {
    // Written only on failure; a successful read leaves the caller's value untouched.
    error = ErrorFromSystem(ec);
    return std::nullopt;
  }
  return FileBytes{std::move(stretch->bytes), stretch->fileSize};
}

}  // namespace kav

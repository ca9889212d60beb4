// Reading a stretch of a file's bytes into memory in one go, for the sprite reader and decoder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/errors.h"

namespace kav {

// No sprite file of the game comes near this (the largest are a few MB); a larger one is refused
// before anything of it is read, as "Out of memory".
inline constexpr uint64_t kSpriteFileMaxBytes = uint64_t{64} << 20;

struct FileBytes {
  std::vector<uint8_t> Bytes;  // the bytes read, starting at the asked offset
  uint64_t FileSize = 0;       // size of the whole file
};

// Reads at most `maxBytes` bytes from `offset` on (fewer where the file ends first; none when
// the offset lies at or past the end). Nothing, with `error` set, when the file cannot be
// opened or read, is no regular file, or is larger than kSpriteFileMaxBytes (OutOfMemory).
std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                       ErrorCode& error);

}  // namespace kav

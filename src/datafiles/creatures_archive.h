// The game's archive wrapper around the history (GLST) and engine state (CREA) blocks of an
// exported creature: a fixed 79-byte text prefix, then a zlib stream with no size given, which
// runs to the end of the block. Inflated into a buffer with a hard cap; the stream must end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// "Creatures Evolution Engine - Archived information file. zLib 1.13 compressed." and 1A 04.
extern const std::string_view kCreaturesArchivePrefix;
// The most an archive is unpacked to.
inline constexpr size_t kCreaturesArchiveMaxBytes = 16u << 20;

// Whether `data` starts with the archive's prefix.
bool IsCreaturesArchive(std::string_view data);

// The archive's contents, at most `cap` bytes; nothing with the reason in `error` when the prefix
// does not match, or the stream is damaged, does not end or unpacks past the cap.
std::optional<std::string> UnwrapCreaturesArchive(std::string_view data, std::string& error,
                                                  size_t cap = kCreaturesArchiveMaxBytes);

}  // namespace kav

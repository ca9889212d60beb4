// Reading a whole file, or a stretch of it, that the program takes from outside: only a regular
// file is read (a pipe or a device is refused at once instead of waiting for a writer), and never
// more than a limit fitting what such files really are, so no file can make the program swell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kav {

// The error of a file larger than the limit of its kind ("File too large").
std::error_code FileTooLargeError();

// The bytes of `file` from `offset` on, at most `maxBytes` of them (fewer where the file ends
// first; none when the offset lies at or past the end), with the size of the whole file. Nothing,
// with the reason in `error`, when the file cannot be opened or read, is no regular file
// (platform::NotAFileError()), or is larger than `fileLimit` bytes (FileTooLargeError(); nothing
// of it is read then).
struct FileStretch {
  std::vector<uint8_t> bytes;
  uint64_t fileSize = 0;
};
std::optional<FileStretch> ReadFileStretch(const std::filesystem::path& file, uint64_t offset, uint64_t maxBytes,
                                           uint64_t fileLimit, std::error_code& error);

// The whole file, at most `fileLimit` bytes, as ReadFileStretch reads it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, uint64_t fileLimit,
                                         std::error_code& error);

// "64 MiB", "2 KiB" or "100 bytes": a limit as the messages name it.
std::string SizeText(uint64_t bytes);

}  // namespace kav

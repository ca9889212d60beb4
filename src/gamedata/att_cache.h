// The binary caches of the attachment data in the program's "data" folder, so that a start with
// an unchanged game folder need not read every attachment file again:
//   "ATTIndex.DAT":    the 2,600 ATTIndex entries as little-endian signed 16-bit numbers, 5,200
//                      bytes, entry (letter L, digit j, age k) at byte 2 x (L + 26 j + 260 k);
//   "ATTs.DAT":        the four upper bounds of ATTs as little-endian signed 32-bit numbers, then
//                      every element as a little-endian signed 16-bit number, dimension 1 (the
//                      set) varying fastest;
//   "ATTFailures.DAT": the attachment files the read that made the other two named as unreadable
//                      or damaged (ATTFileFailure), so that a start from the cache names them
//                      again: the 8 bytes "KavATTF1", the count as a little-endian unsigned 32-bit
//                      number, then for each file its path and its problem, each as a
//                      little-endian unsigned 32-bit length and that many bytes of UTF-8 text.
// Files are written whole or not at all. A loader trusts nothing in the file: it fails (and
// leaves the table as it was) on a short file or on bounds the file's length cannot hold, before
// anything is allocated for them. Bytes after the announced data are ignored, except in the
// failures file, which must end with its last entry. Nothing here logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/att_table.h"
#include "gamedata/att_files.h"

namespace kav {

// The cache folder below the program folder and the two file names in it.
inline constexpr const char* kATTCacheFolder = "data";
inline constexpr const char* kATTIndexCacheFile = "ATTIndex.DAT";
inline constexpr const char* kATTsCacheFile = "ATTs.DAT";
inline constexpr const char* kATTFailuresCacheFile = "ATTFailures.DAT";

inline constexpr size_t kATTIndexFileSize = 2 * kBreedLetters * kSpeciesDigits * kAgeDigits;  // 5,200
inline constexpr size_t kATTsHeaderSize = 16;

// The cache file's bytes of an index, and the index read back from them (false, and the index
// unchanged, when there are fewer than 5,200 bytes).
std::string ATTIndexBytes(const ATTIndexTable& index);
bool ATTIndexFromBytes(std::string_view bytes, ATTIndexTable& index);

// The cache file's bytes of ATTs; nothing for a table that was never dimensioned.
std::optional<std::string> ATTsBytes(const ATTTable& atts);
// Re-dimensions `atts` to the bounds the bytes announce and fills it from them. False, with the
// table unchanged, when the header is short, a bound is negative, or the bytes cannot hold the
// announced elements (checked before the table is re-dimensioned).
bool ATTsFromBytes(std::string_view bytes, ATTTable& atts);

// The element count of the bounds in a 16-byte header when every bound is at least 0 and
// `available` bytes can hold that many elements; nothing otherwise. Never overflows.
std::optional<size_t> ATTsElementCount(std::string_view header, uint64_t available);

// The failures file's bytes of a list, and the list read back from them: false, with the list
// unchanged, unless the bytes are exactly such a file (its mark, then whole entries to the end).
// Every length is checked against the bytes left before anything is allocated for it.
std::string ATTFailuresBytes(const std::vector<ATTFileFailure>& failures);
bool ATTFailuresFromBytes(std::string_view bytes, std::vector<ATTFileFailure>& failures);

// The most bytes a failures file may hold; a longer list is not written, a longer file not read.
inline constexpr size_t kMaxATTFailuresFileBytes = size_t{16} << 20;

bool SaveArray(const std::filesystem::path& file, const ATTIndexTable& index);
bool LoadArray(const std::filesystem::path& file, ATTIndexTable& index);
bool SaveArray4D(const std::filesystem::path& file, const ATTTable& atts);
bool LoadArray4D(const std::filesystem::path& file, ATTTable& atts);
// False when the file is missing, cannot be read, is longer than kMaxATTFailuresFileBytes or is
// no failures file (ATTFailuresFromBytes); the list is then unchanged.
bool SaveATTFailures(const std::filesystem::path& file, const std::vector<ATTFileFailure>& failures);
bool LoadATTFailures(const std::filesystem::path& file, std::vector<ATTFileFailure>& failures);

}  // namespace kav

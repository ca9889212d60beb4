// The header and image index of a sprite file (the game's C16 format): the flag word that
// picks the pixel format, the number of images, and per image where its run data starts, its
// size and where each of its rows starts. The pixels themselves are decoded elsewhere
// (sprite_decoder.h).
//
// File layout, little-endian: u32 flags, i16 image count, then one record per image
// (i32 data offset, i16 width, i16 height, then height - 1 i32 row offsets when height > 0),
// the run data of every image, and a closing 16-bit zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/services.h"

namespace kav {

struct SpriteHeader {
  uint32_t Flags = 0;      // bit 0 set: 5-6-5 pixels, clear: 5-5-5
  int16_t ImageCount = 0;
};

struct SpriteIndexEntry {
  int32_t DataOffset = 0;            // file offset of the first byte of row 0
  int16_t Width = 0;
  int16_t Height = 0;
  std::vector<int32_t> RowOffsets;   // element k: file offset of row k + 1
};

using SpriteIndex = std::vector<SpriteIndexEntry>;

// The file's header (flag word and image count) and the fixed part of an index record (offset of
// row 0, width, height), in bytes.
inline constexpr size_t kC16HeaderSize = 6;
inline constexpr size_t kC16RecordFixedSize = 8;

// The most bytes the runs of a sensibly written image take: per row at most one tag and one value
// per pixel plus the row's closing tag.
inline uint64_t UsualRunBytes(const SpriteIndexEntry& entry) {
  return static_cast<uint64_t>(entry.Height) * (4u * static_cast<uint64_t>(entry.Width) + 2u) + 2u;
}

// Reads the header and index of the sprite file at `path` (found without regard to case).
// A missing file logs "InitGraph: <path> not found" at level 4 and changes nothing. A file
// that ends inside the header or the index, has a negative image count, or lists an image larger
// than any picture the program makes (core/picture_limits.h; "Error 7:Out of memory"), logs
// "InitGraph: Error N:description" and "InitGraph: I was working with <path>" at level 1;
// the records read before the fault are kept and the rest of the index is zeroed entries.
// An image one row high has an empty row table. A closing word that is not zero is logged as a
// warning; the index stays complete.
void ReadImage(const std::string& path, SpriteHeader& header, SpriteIndex& index, LogSink& log);

// The same, also giving the whole file's bytes when it could be read (empty otherwise), so that a
// caller drawing many images of the file reads it once.
std::vector<uint8_t> ReadSpriteFile(const std::string& path, SpriteHeader& header, SpriteIndex& index, LogSink& log);

// The number of images of the sprite file at `path`, from its header alone (nothing else is read
// or logged): the pictures a reading of its index gives. 0 when the file cannot be read or its
// count is negative.
int32_t ReadImageCount(const std::string& path);

// The same reading over a file's bytes held in memory; `path` only names the file in messages.
void ReadImageFromBytes(std::span<const uint8_t> bytes, const std::string& path, SpriteHeader& header,
                        SpriteIndex& index, LogSink& log);

}  // namespace kav

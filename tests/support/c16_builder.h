// Sprite files (the game's C16 format) built in memory for tests: images drawn as grids of
// optional pixels (no value = transparent) and encoded as runs row by row by the program's own
// writer (render/c16_writer.h), each row closed by a zero tag and the file by a 16-bit zero; or
// images given as raw run words for the odd encodings. Helpers write them to disk and damage
// them on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/c16_writer.h"

namespace kavtest {

using PixelCell = kav::C16Cell;
using PixelRows = std::vector<std::vector<PixelCell>>;  // rows top to bottom, all of one width

// A pixel value of the format from 8-bit channels; the low bits the format cannot hold are
// dropped (so channels that are multiples of 8, and of 4 for the 5-6-5 green, come back exactly).
uint16_t Pixel565(int r, int g, int b);
uint16_t Pixel555(int r, int g, int b);

// The runs of one row as 16-bit words: a colour run is the tag (n << 1) | 1 and its n values,
// a transparent run the tag n << 1. The row's closing zero tag is not included.
std::vector<uint16_t> EncodeRow(const std::vector<PixelCell>& row);

// Where the parts of a built file lie (byte offsets from the start of the file).
using C16Layout = kav::C16FileLayout;

// Offsets inside an index record.
constexpr size_t kRecordDataOffsetAt = 0;
constexpr size_t kRecordWidthAt = 4;
constexpr size_t kRecordHeightAt = 6;
constexpr size_t kImageCountAt = 4;

class C16Builder {
 public:
  explicit C16Builder(bool format565 = true) : flags_(format565 ? 1u : 0u) {}

  C16Builder& Flags(uint32_t flags) {
    flags_ = flags;
    return *this;
  }
  // An image from its pixel grid; its width is the rows' width and its height their number.
  C16Builder& AddImage(const PixelRows& rows);
  // An image of the given size whose rows hold exactly the given words (tags, values, closing
  // zero tags as the test wants them). The record's row offsets point at the given rows' starts;
  // rows the record counts beyond those given point at the end of the image's data.
  C16Builder& AddRawImage(int16_t width, int16_t height, std::vector<std::vector<uint16_t>> rowWords);

  std::string Bytes() const;
  C16Layout Layout() const;
  // Writes the file (creating its folder); returns its path.
  std::filesystem::path WriteTo(const std::filesystem::path& file) const;

 private:
  uint32_t flags_;
  std::vector<kav::C16ImageRuns> images_;
};

// The bytes of a string as the readers take them.
std::span<const uint8_t> ByteSpan(const std::string& bytes);

// Damage: little-endian values written over a file's bytes, and a file cut short.
void PutU16(std::string& bytes, size_t offset, uint16_t value);
void PutU32(std::string& bytes, size_t offset, uint32_t value);
std::string Truncated(const std::string& bytes, size_t length);

}  // namespace kavtest

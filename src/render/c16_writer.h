// Writing sprite files in the game's C16 format, the inverse of c16_reader.h and the run walk of
// sprite_decoder.h: pictures given as grids of 16-bit pixels (no value = transparent) are
// encoded row by row into colour and transparent runs, each row closed by a zero tag; the file
// gets the flag word (bit 1: the run-length C16 format; bit 0: 5-6-5, clear: 5-5-5), the image
// count, one index record per image
// with its row offsets, the runs of every image and the closing 16-bit zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"

namespace kav {

// One pixel of a picture to write: a 16-bit pixel value of the file's format, or nothing for a
// transparent pixel.
using C16Cell = std::optional<uint16_t>;

// A picture to write: Width x Height cells, row 0 first, each row left to right.
struct C16Grid {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<C16Cell> Cells;

  C16Grid() = default;
  C16Grid(int32_t width, int32_t height)
      : Width(width), Height(height),
        Cells(width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0) {}
  C16Cell& At(int32_t x, int32_t y) { return Cells[static_cast<size_t>(y) * static_cast<size_t>(Width) + x]; }
  const C16Cell& At(int32_t x, int32_t y) const {
    return Cells[static_cast<size_t>(y) * static_cast<size_t>(Width) + x];
  }
};

// The flag words of the two pixel formats. Every .c16 file carries bit 1, which marks the
// run-length C16 format (other readers of the game's files refuse a file without it); bit 0 tells
// 5-6-5 from 5-5-5, and it is all the reader looks at, so files written with 1 or 0 still open.
inline constexpr uint32_t kC16FormatBit = 2;
inline constexpr uint32_t kC16Flags565 = kC16FormatBit | 1;
inline constexpr uint32_t kC16Flags555 = kC16FormatBit;

// A pixel value from 8-bit channels (each clamped to 0..255). The low bits the format cannot
// hold are dropped, so channels that are multiples of 8 (of 4 for the 5-6-5 green) come back
// exactly through DecodePixel.
uint16_t PackPixel565(int32_t r, int32_t g, int32_t b);
uint16_t PackPixel555(int32_t r, int32_t g, int32_t b);
// The format is chosen by bit 0 of the flag word, as the reader does.
uint16_t PackPixel(uint32_t flags, int32_t r, int32_t g, int32_t b);

// The longest run a tag can announce (its length has 15 bits); longer stretches become several runs.
inline constexpr size_t kC16MaxRun = 0x7FFF;

// The runs of one row as 16-bit words: a colour run is the tag (n << 1) | 1 followed by its n
// pixel values, a transparent run the tag n << 1. The row's closing zero tag is not included.
std::vector<uint16_t> EncodeC16Row(std::span<const C16Cell> row);

// One image as it goes into the file: its size and the words of each row, row 0 first.
struct C16ImageRuns {
  int16_t Width = 0;
  int16_t Height = 0;
  std::vector<std::vector<uint16_t>> Rows;
};

// Encodes a picture: every row's runs followed by its zero tag. Nothing when the picture's size
// does not fit the file's 16-bit fields (negative, or above 32767) or its cells do not match
// its size.
std::optional<C16ImageRuns> EncodeC16Image(const C16Grid& grid);

// Where the parts of a file lie (byte offsets from the start of the file).
struct C16FileLayout {
  std::vector<size_t> RecordOffsets;           // each image's index record
  std::vector<size_t> DataOffsets;             // each image's row 0
  std::vector<std::vector<size_t>> RowStarts;  // each image's rows, row 0 first
  size_t TerminatorOffset = 0;                 // the closing 16-bit zero
  size_t Size = 0;
};

// The layout of a file holding these images. A record takes 8 bytes plus 4 per row after the
// first (none for a height of 1 or less); the runs of the images follow the index in order.
C16FileLayout LayoutC16File(std::span<const C16ImageRuns> images);

// The bytes of a whole file. A record's row offsets point at the starts of the image's rows 1 to
// Height - 1; should an image give fewer rows than its height (a hand-made odd image), the
// offsets of the missing rows point at the end of its runs. Nothing when there are more than
// 32767 images or an offset would not fit the file's signed 32-bit fields.
std::optional<std::string> C16FileBytes(uint32_t flags, std::span<const C16ImageRuns> images);

// Writes a whole file, replacing any old one in one step (the old file stays when the write
// fails). False, with the reason in `error`, when the images cannot be written in the format or
// the file cannot be written.
bool WriteC16File(const std::filesystem::path& file, uint32_t flags, std::span<const C16ImageRuns> images,
                  ErrorCode& error);

}  // namespace kav

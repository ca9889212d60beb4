// Small picture files written byte by byte, for the formats Qt cannot write itself: a
// placeable Windows metafile, a run-length compressed (RLE8) Windows bitmap, a GIF, and a
// bitmap whose header claims more than its file holds.
// Colours are given as 0xRRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kavtest {

// A placeable metafile `width` x `height` logical units at 96 units per inch (so that many
// pixels on screen) that fills the rectangle (0,0)-(fillWidth,fillHeight) with `fill` and draws
// nothing else.
std::string PlaceableMetafile(int width, int height, int fillWidth, int fillHeight, uint32_t fill);

// An 8-bit run-length compressed bitmap. `rows` are palette indexes, top row first; each row is
// written as runs of equal indexes.
std::string Rle8Bitmap(const std::vector<uint32_t>& palette, const std::vector<std::vector<uint8_t>>& rows);

// A black and white (1 bit per pixel) bitmap that claims `width` x `height` pixels but holds
// only `dataBytes` bytes of pixels: its header alone tells its size.
std::string MonochromeBitmapCutShort(int width, int height, size_t dataBytes);

// A GIF of up to four colours: `rows` are palette indexes, top row first.
std::string Gif(const std::vector<uint32_t>& palette, const std::vector<std::vector<uint8_t>>& rows);

}  // namespace kavtest

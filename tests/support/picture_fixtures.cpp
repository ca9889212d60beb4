#include "support/picture_fixtures.h"

#include <algorithm>
#include <stdexcept>

namespace kavtest {

namespace {

struct Bytes {
  std::string data;
  void U8(uint32_t v) { data.push_back(static_cast<char>(v & 0xFF)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A metafile record: size in 16-bit words, function number, parameters.
  void Record(uint16_t function, const std::vector<uint16_t>& params) {
    U32(static_cast<uint32_t>(3 + params.size()));
    U16(function);
    for (uint16_t p : params) U16(p);
  }
};

// A Windows COLORREF: red in the low byte.
uint32_t ColorRef(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// The file and info headers of a Windows bitmap and its palette: what comes before the pixels.
std::string BitmapHeaders(int width, int height, int bitsPerPixel, uint32_t compression,
                          const std::vector<uint32_t>& palette, size_t dataSize) {
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
  Bytes file;
  file.U8('B');
  file.U8('M');
  file.U32(offBits + static_cast<uint32_t>(dataSize));
  file.U32(0);
  file.U32(offBits);
  file.U32(40);
  file.U32(static_cast<uint32_t>(width));
  file.U32(static_cast<uint32_t>(height));
  file.U16(1);  // planes
  file.U16(static_cast<uint32_t>(bitsPerPixel));
  file.U32(compression);
  file.U32(static_cast<uint32_t>(dataSize));
  file.U32(2835);
  file.U32(2835);
  file.U32(static_cast<uint32_t>(palette.size()));
  file.U32(0);
  for (uint32_t rgb : palette) {
    file.U8(rgb);        // blue
    file.U8(rgb >> 8);   // green
    file.U8(rgb >> 16);  // red
    file.U8(0);
  }
  return file.data;
}

}  // namespace

std::string PlaceableMetafile(int width, int height, int fillWidth, int fillHeight, uint32_t fill) {
  Bytes records;
  records.Record(0x020B, {0, 0});  // SetWindowOrg (y, x)
  records.Record(0x020C, {static_cast<uint16_t>(height), static_cast<uint16_t>(width)});  // SetWindowExt
  const uint32_t colour = ColorRef(fill);
  records.Record(0x02FC, {0, static_cast<uint16_t>(colour & 0xFFFF), static_cast<uint16_t>(colour >> 16),
                          0});                   // CreateBrushIndirect: solid brush
  records.Record(0x012D, {0});                   // SelectObject 0
  records.Record(0x02FA, {5, 0, 0, 0, 0});       // CreatePenIndirect: PS_NULL
  records.Record(0x012D, {1});                   // SelectObject 1
  records.Record(0x041B, {static_cast<uint16_t>(fillHeight), static_cast<uint16_t>(fillWidth), 0, 0});  // Rectangle
  records.Record(0x0000, {});                    // end of file

  Bytes file;
  file.U32(0x9AC6CDD7);  // placeable key
  file.U16(0);           // handle
  file.U16(0);           // bounding box left, top, right, bottom
  file.U16(0);
  file.U16(static_cast<uint32_t>(width));
  file.U16(static_cast<uint32_t>(height));
  file.U16(96);  // units per inch
  file.U32(0);
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) {
    checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(file.data[i]) | (static_cast<uint8_t>(file.data[i + 1]) << 8));
  }
  file.U16(checksum);
  // Metafile header: disk file, 9 words, version 3.0, total size in words, 2 objects,
  // largest record in words, no parameters.
  file.U16(1);
  file.U16(9);
  file.U16(0x0300);
  file.U32(static_cast<uint32_t>((18 + records.data.size()) / 2));
  file.U16(2);
  file.U32(8);
  file.U16(0);
  return file.data + records.data;
}

std::string Rle8Bitmap(const std::vector<uint32_t>& palette, const std::vector<std::vector<uint8_t>>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  Bytes runs;
  // Bottom row first, as in every bitmap with a positive height.
  for (int r = height - 1; r >= 0; --r) {
    const auto& row = rows[static_cast<size_t>(r)];
    for (size_t i = 0; i < row.size();) {
      size_t n = 1;
      while (i + n < row.size() && row[i + n] == row[i] && n < 255) ++n;
      runs.U8(static_cast<uint32_t>(n));
      runs.U8(row[i]);
      i += n;
    }
    runs.U8(0);
    runs.U8(r == 0 ? 1 : 0);  // end of bitmap after the top row, else end of line
  }
  return BitmapHeaders(width, height, 8, 1 /* BI_RLE8 */, palette, runs.data.size()) + runs.data;
}

std::string MonochromeBitmapCutShort(int width, int height, size_t dataBytes) {
  return BitmapHeaders(width, height, 1, 0 /* BI_RGB */, {0x000000, 0xFFFFFF}, 0) + std::string(dataBytes, '\0');
}

std::string Gif(const std::vector<uint32_t>& palette, const std::vector<std::vector<uint8_t>>& rows) {
  if (palette.size() > 4) throw std::invalid_argument("Gif: at most four colours");
  const int height = static_cast<int>(rows.size());
  const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  Bytes file;
  file.data = "GIF89a";
  file.U16(static_cast<uint32_t>(width));
  file.U16(static_cast<uint32_t>(height));
  file.U8(0x81);  // global colour table of 4 entries
  file.U8(0);
  file.U8(0);
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t rgb = i < palette.size() ? palette[i] : 0;
    file.U8(rgb >> 16);
    file.U8(rgb >> 8);
    file.U8(rgb);
  }
  file.U8(0x2C);  // image descriptor
  file.U16(0);
  file.U16(0);
  file.U16(static_cast<uint32_t>(width));
  file.U16(static_cast<uint32_t>(height));
  file.U8(0);
  // LZW with a minimum code size of 2: clear code 4, end code 5, codes of 3 bits. A clear code
  // before every second pixel keeps the code table from growing past 3-bit codes, so each
  // pixel can be written as its own index.
  std::vector<uint32_t> codes;
  int sinceClear = 2;
  for (const auto& row : rows) {
    for (uint8_t index : row) {
      if (sinceClear == 2) {
        codes.push_back(4);
        sinceClear = 0;
      }
      codes.push_back(index);
      ++sinceClear;
    }
  }
  codes.push_back(5);
  std::string packed;
  uint32_t bits = 0;
  int count = 0;
  for (uint32_t code : codes) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      packed.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) packed.push_back(static_cast<char>(bits & 0xFF));
  file.U8(2);
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    file.U8(static_cast<uint32_t>(n));
    file.data += packed.substr(i, n);
  }
  file.U8(0);
  file.U8(0x3B);
  return file.data;
}

}  // namespace kavtest

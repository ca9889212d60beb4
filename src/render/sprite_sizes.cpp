/*
 * Collects a sprite file's flags, image count and image sizes from its header and index alone.
 * ReadSpriteSizes reads a stretch from the start of the file and hands it to SpriteSizesFromBytes,
 * which walks the records in order. If the walk runs out of bytes before the file does, it reports
 * how many it needs, and the whole walk is repeated over a longer stretch.
 */
#include "render/sprite_sizes.h"
#include "render/c16_reader.h"

#include <algorithm>

#include "core/file_read.h"
#include "core/picture_limits.h"
#include "render/file_bytes.h"

namespace kav {

namespace {

// The first stretch read: the index of a real head file (192 images) fits.
constexpr uint64_t kFirstStretch = 64 * 1024;

// Little-endian, with no bounds check: the caller has to make sure that the bytes from `at` on are
// there.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

SpriteSizes SpriteSizesFromBytes(std::span<const uint8_t> head, uint64_t fileSize, uint64_t* needMore) {
  SpriteSizes sizes;
  sizes.FileSize = fileSize;
  if (needMore) *needMore = 0;
  // The bytes that belong to the file: never more than it holds.
  if (head.size() > fileSize) head = head.first(static_cast<size_t>(fileSize));
  // This decides what a shortage means: with the whole file in hand it is damage, otherwise a
  // request for more bytes.
  const bool whole = head.size() >= fileSize;
  auto shortOf = [&](uint64_t needed, const std::string& where) {
    if (!whole && needMore) {
      *needMore = needed;
      return;
    }
    sizes.Damage = "the file ends inside its " + where;
  };
  if (head.size() < kC16HeaderSize) {
    shortOf(kC16HeaderSize, "header");
    return sizes;
  }
  sizes.Flags = U32(head, 0);
  const int16_t count = static_cast<int16_t>(U16(head, 4));
  sizes.ImageCount = count;
  if (count < 0) {
    sizes.Damage = "its image count is negative (" + std::to_string(count) + ")";
    return sizes;
  }
  sizes.Images.reserve(static_cast<size_t>(count));
  size_t pos = kC16HeaderSize;
  for (int32_t image = 0; image < count; ++image) {
    // `pos` only moves over bytes already checked, so this subtraction cannot wrap.
    if (head.size() - pos < kC16RecordFixedSize) {
      shortOf(uint64_t{pos} + kC16RecordFixedSize, "index (image " + std::to_string(image) + ")");
      return sizes;
    }
    const int32_t data = static_cast<int32_t>(U32(head, pos));
    const SpriteImageSize size{static_cast<int16_t>(U16(head, pos + 4)), static_cast<int16_t>(U16(head, pos + 6))};
    pos += kC16RecordFixedSize;
    if (!PictureWithinLimit(size.Width, size.Height)) {
      sizes.Damage = "image " + std::to_string(image) + " (" + std::to_string(size.Width) + " x " +
                     std::to_string(size.Height) + ") is larger than any picture";
      return sizes;
    }
    int64_t lastRow = data;
    if (size.Height > 1) {
      const size_t rows = static_cast<size_t>(size.Height) - 1;
      // The fixed part holds the offset of row 0 and 4 bytes follow for each further row. A height
      // of 3 has 2 more offsets, 8 bytes, and the last is read at pos + 4. Dividing the bytes left
      // avoids multiplying before the check.
      if ((head.size() - pos) / 4 < rows) {
        shortOf(uint64_t{pos} + 4 * uint64_t{rows}, "index (image " + std::to_string(image) + ")");
        return sizes;
      }
      lastRow = static_cast<int32_t>(U32(head, pos + 4 * (rows - 1)));
      pos += 4 * rows;
    }
    sizes.Images.push_back(size);
    // Images without pixels may hold any offsets. The loop goes on after this damage, so later
    // sizes are still collected.
    if (size.Width > 0 && size.Height > 0 && sizes.Damage.empty() &&
        (data < 0 || lastRow < 0 || static_cast<uint64_t>(std::max<int64_t>(data, lastRow)) >= fileSize)) {
      sizes.Damage = "the rows of image " + std::to_string(image) + " start past the end of the file";
    }
  }
  return sizes;
}

std::optional<SpriteSizes> ReadSpriteSizes(const std::filesystem::path& file, std::error_code& error) {
  uint64_t stretch = kFirstStretch;
  for (;;) {
    std::optional<FileStretch> read = ReadFileStretch(file, 0, stretch, kSpriteFileMaxBytes, error);
    if (!read) return std::nullopt;
    uint64_t needMore = 0;
    SpriteSizes sizes = SpriteSizesFromBytes(read->bytes, read->fileSize, &needMore);
    // Each pass reads at least twice as much, and never more than the file: the loop ends.
    if (needMore == 0 || read->bytes.size() >= read->fileSize) return sizes;
    stretch = std::max(needMore, stretch * 2);
  }
}

}  // namespace kav

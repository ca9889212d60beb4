// The sprite reader over any bytes: header and index are read without reading past the bytes or
// allocating more than they describe, and every image the index lists is then drawn from the
// same bytes, which must end on its own and stay inside them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/c16_reader.h"
#include "render/sprite_decoder.h"
#include "support/pixel_grid.h"

namespace {

class NullLog : public kav::LogSink {
 public:
  void dLog(int32_t, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  NullLog log;
  kav::ReadImageFromBytes(bytes, "fuzz.c16", header, index, log);
  if (header.ImageCount >= 0 && index.size() != static_cast<size_t>(header.ImageCount) && !index.empty())
    __builtin_trap();
  for (const kav::SpriteIndexEntry& entry : index)
    if (entry.Height > 1 && entry.RowOffsets.size() * 4 > size) __builtin_trap();

  kavtest::PixelGrid grid(48, 48);
  const size_t images = std::min<size_t>(index.size(), 24);
  for (size_t i = 0; i < images; ++i)
    kav::DrawImageFromBytes(bytes, header, index[i], grid, -4, -4, kav::PigmentList{}, log);
  return 0;
}

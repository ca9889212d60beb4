// Decoding an image's runs from any bytes, with any pigment list: the walk must end on its own,
// read only inside the bytes, and the pigment arithmetic must stay defined for every parameter;
// the cheaper way of colouring must give what the plain arithmetic gives for the run data's
// first pixel values.
//
// Input: i16 width, i16 height, u8 flags, u8 number of effects (taken modulo 5), per effect one
// code byte and twelve parameter bytes, then the run data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "render/pigments.h"
#include "render/sprite_decoder.h"
#include "support/pixel_grid.h"

namespace {

constexpr std::array<int32_t, 9> kCodes = {0, 100, 101, 200, 201, 202, 203, 204, 7};

// Most parameter bytes are plain amounts; the top few stand for the extremes of the range.
int32_t Param(uint8_t b) {
  switch (b) {
    case 255: return std::numeric_limits<int32_t>::max();
    case 254: return std::numeric_limits<int32_t>::min();
    case 253: return std::numeric_limits<int32_t>::max() - 200;
    case 252: return -1000000;
    case 251: return 1000000;
    default: return b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int16_t width = static_cast<int16_t>(data[0] | (data[1] << 8));
  const int16_t height = static_cast<int16_t>(data[2] | (data[3] << 8));
  const uint32_t flags = data[4];
  const size_t effects = data[5] % 5;
  size_t pos = 6;
  kav::PigmentList pigments{};
  for (size_t s = 0; s < effects && size - pos >= 13; ++s, pos += 13) {
    pigments[s].Effect = kCodes[data[pos] % kCodes.size()];
    for (size_t p = 0; p < 12; ++p) pigments[s].Param[p] = Param(data[pos + 1 + p]);
  }
  const kav::PreparedPigments prepared(pigments);
  for (size_t at = pos; at + 1 < size && at < pos + 64; at += 2) {
    const kav::Rgb rgb = kav::DecodePixel(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)), flags);
    if (prepared.Apply(rgb.R, rgb.G, rgb.B) != prepared.ApplyPlain(rgb.R, rgb.G, rgb.B)) __builtin_trap();
  }
  kavtest::PixelGrid grid(40, 40);
  kav::DecodeImageRuns(std::span<const uint8_t>(data + pos, size - pos), flags, width, height, grid, -3, -3,
                       pigments);
  return 0;
}

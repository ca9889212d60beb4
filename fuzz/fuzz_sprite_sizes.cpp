// The breed report's reading of a sprite file's header and index over any bytes, whole or cut at
// any length: never reads past the bytes, never allocates more than the count they give (at most
// 32767 images), and agrees with the sprite reader on the images whose records it read whole.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/c16_reader.h"
#include "render/sprite_sizes.h"

namespace {

class NullLog : public kav::LogSink {
 public:
  void dLog(int32_t, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const kav::SpriteSizes whole = kav::SpriteSizesFromBytes(bytes, size);
  if (whole.Images.size() > 32767) __builtin_trap();
  // A head shorter than the file asks for more, or reads as far as the whole.
  uint64_t needMore = 0;
  const kav::SpriteSizes head = kav::SpriteSizesFromBytes(bytes.first(size / 2), size, &needMore);
  if (needMore == 0 && head.Images.size() != whole.Images.size()) __builtin_trap();
  if (needMore != 0 && needMore <= size / 2) __builtin_trap();

  kav::SpriteHeader header;
  kav::SpriteIndex index;
  NullLog log;
  kav::ReadImageFromBytes(bytes, "fuzz.c16", header, index, log);
  for (size_t i = 0; i < whole.Images.size() && i < index.size(); ++i) {
    if (index[i].Width != whole.Images[i].Width || index[i].Height != whole.Images[i].Height) __builtin_trap();
  }
  return 0;
}

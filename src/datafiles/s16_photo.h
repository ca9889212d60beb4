// Photos of an exported creature (PHOT blocks): uncompressed S16 sprite files of 16-bit pixels,
// 5-6-5 or 5-5-5 as the first word says, whose first image is the photo. Pixel 0 is black, not
// transparent: photos are opaque. The offset and size of the image are checked against the data
// and a cap before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr uint32_t kS16Rgb555 = 0;
inline constexpr uint32_t kS16Rgb565 = 1;
// No photo is larger: the game's are 119 x 139.
inline constexpr int kPhotoMaxSide = 1024;

struct S16Photo {
  int Width = 0;
  int Height = 0;
  // 0xAARRGGBB (alpha always 0xFF), rows top to bottom.
  std::vector<uint32_t> Pixels;
  bool operator==(const S16Photo&) const = default;
};

// Where the first image of an S16 file lies, its header checked against the data: reading it
// allocates nothing, so that a photo can be checked, and its size told, without decoding it.
struct S16Layout {
  uint32_t Format = kS16Rgb565;
  int Width = 0;
  int Height = 0;
  size_t Offset = 0;  // of its pixels in the data
};

struct S16ReadResult {
  std::optional<S16Photo> photo;
  std::string error;  // one line; empty when the photo was read
};

// The layout of an S16 file's first image. Refused (nothing, with the reason in `error`): a format
// other than 5-5-5 or 5-6-5, no image, a side of 0 or above kPhotoMaxSide, pixels running past the
// end of the data.
std::optional<S16Layout> ReadS16Layout(std::string_view data, std::string& error);

// The first image of an S16 file's bytes, decoded; refused as ReadS16Layout refuses.
S16ReadResult ReadS16Photo(std::string_view data);

// One 16-bit pixel as 0xFFRRGGBB, each channel widened to 8 bits.
uint32_t S16PixelColour(uint16_t pixel, uint32_t format);

}  // namespace kav

// Photos of an exported creature (PHOT blocks): uncompressed S16 sprite files of 16-bit pixels,
// 5-6-5 or 5-5-5 as the first word says, whose first image is the photo. Pixel 0 is black, not
// transparent: photos are opaque. The offset and size of the image are checked against the data
// and a cap before anything is allocated.
#pragma once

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

struct S16ReadResult {
  std::optional<S16Photo> photo;
  std::string error;  // one line; empty when the photo was read
};

// The first image of an S16 file's bytes. Refused: a format other than 5-5-5 or 5-6-5, no image, a
// side of 0 or above kPhotoMaxSide, pixels running past the end of the data.
S16ReadResult ReadS16Photo(std::string_view data);

// One 16-bit pixel as 0xFFRRGGBB, each channel widened to 8 bits.
uint32_t S16PixelColour(uint16_t pixel, uint32_t format);

}  // namespace kav

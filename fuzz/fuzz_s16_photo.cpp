// The photo reader over any bytes: a photo or a one-line message, never both, and its layout
// reader agrees; a photo is within the side limit, has every pixel its size says, each opaque,
// and its pixels lay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/s16_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::S16ReadResult result = kav::ReadS16Photo(bytes);
  if (result.photo.has_value() == !result.error.empty()) __builtin_trap();
  // The layout alone says the same, and places the pixels inside the bytes.
  std::string layoutError;
  const std::optional<kav::S16Layout> layout = kav::ReadS16Layout(bytes, layoutError);
  if (layout.has_value() != result.photo.has_value() || layoutError != result.error) __builtin_trap();
  if (layout && (layout->Offset > size || 2u * layout->Width * layout->Height > size - layout->Offset)) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.photo) return 0;
  const kav::S16Photo& photo = *result.photo;
  if (photo.Width < 1 || photo.Height < 1 || photo.Width > kav::kPhotoMaxSide || photo.Height > kav::kPhotoMaxSide) __builtin_trap();
  if (photo.Pixels.size() != static_cast<size_t>(photo.Width) * photo.Height) __builtin_trap();
  if (2 * photo.Pixels.size() > size) __builtin_trap();
  for (uint32_t pixel : photo.Pixels) {
    if ((pixel >> 24) != 0xFF) __builtin_trap();
  }
  return 0;
}

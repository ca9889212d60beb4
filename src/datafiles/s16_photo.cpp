#include "datafiles/s16_photo.h"

#include "datafiles/byte_cursor.h"

namespace kav {

uint32_t S16PixelColour(uint16_t pixel, uint32_t format) {
  uint32_t r = 0, g = 0, b = 0;
  if (format == kS16Rgb565) {
    r = (pixel >> 11) & 0x1F;
    g = (pixel >> 5) & 0x3F;
    b = pixel & 0x1F;
    g = (g << 2) | (g >> 4);
  } else {
    r = (pixel >> 10) & 0x1F;
    g = (pixel >> 5) & 0x1F;
    b = pixel & 0x1F;
    g = (g << 3) | (g >> 2);
  }
  r = (r << 3) | (r >> 2);
  b = (b << 3) | (b >> 2);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

S16ReadResult ReadS16Photo(std::string_view data) {
  S16ReadResult result;
  ByteCursor in(data);
  const std::optional<uint32_t> format = in.U32();
  const std::optional<uint16_t> count = in.U16();
  if (!count) {
    result.error = "the photo ends inside its header";
    return result;
  }
  if (*format != kS16Rgb555 && *format != kS16Rgb565) {
    result.error = "the photo has the unknown pixel format " + std::to_string(*format);
    return result;
  }
  if (*count == 0) {
    result.error = "the photo holds no image";
    return result;
  }
  const std::optional<uint32_t> offset = in.U32();
  const std::optional<uint16_t> width = in.U16(), height = in.U16();
  if (!height) {
    result.error = "the photo ends inside its header";
    return result;
  }
  if (*width == 0 || *height == 0 || *width > kPhotoMaxSide || *height > kPhotoMaxSide) {
    result.error = "the photo is " + std::to_string(*width) + " x " + std::to_string(*height) +
                   " pixels (1 to " + std::to_string(kPhotoMaxSide) + " a side)";
    return result;
  }
  const size_t bytes = size_t{2} * *width * *height;
  if (*offset > data.size() || bytes > data.size() - *offset) {
    result.error = "the photo's pixels run past the end of its data";
    return result;
  }
  S16Photo photo;
  photo.Width = *width;
  photo.Height = *height;
  photo.Pixels.resize(size_t{*width} * *height);
  const auto* pixels = reinterpret_cast<const unsigned char*>(data.data() + *offset);
  for (size_t i = 0; i < photo.Pixels.size(); ++i) {
    const auto value = static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8));
    photo.Pixels[i] = S16PixelColour(value, *format);
  }
  result.photo = std::move(photo);
  return result;
}

}  // namespace kav

/*
 * Decodes the first image of an S16 file into opaque 32-bit pixels. ReadS16Photo first has
 * ReadS16Layout check the header, and then sizes its buffer and reads the pixels without further
 * checks, so each bound it relies on must be kept there.
 */
#include "datafiles/s16_photo.h"

#include "datafiles/byte_cursor.h"

namespace kav {

uint32_t S16PixelColour(uint16_t pixel, uint32_t format) {
  uint32_t r = 0, g = 0, b = 0;
  // Any other format is decoded as 5-5-5, whose top bit is ignored; ReadS16Layout lets only the
  // two known formats through.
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
  // Repeating the top bits at the bottom spreads the channel over the full range: 31 gives 248 | 7
  // = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
  r = (r << 3) | (r >> 2);
  b = (b << 3) | (b >> 2);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::optional<S16Layout> ReadS16Layout(std::string_view data, std::string& error) {
  ByteCursor in(data);
  const std::optional<uint32_t> format = in.U32();
  // Read apart: two or three bytes hold no format but would still give a count.
  const std::optional<uint16_t> count = format ? in.U16() : std::nullopt;
  if (!format || !count) {
    error = "the photo ends inside its header";
    return std::nullopt;
  }
  if (*format != kS16Rgb555 && *format != kS16Rgb565) {
    error = "the photo has the unknown pixel format " + std::to_string(*format);
    return std::nullopt;
  }
  if (*count == 0) {
    error = "the photo holds no image";
    return std::nullopt;
  }
  const std::optional<uint32_t> offset = in.U32();
  const std::optional<uint16_t> width = in.U16(), height = in.U16();
  // Height is read last, so testing it covers the two before it: too few bytes for the offset are
  // also too few for width and height together.
  if (!height) {
    error = "the photo ends inside its header";
    return std::nullopt;
  }
  if (*width == 0 || *height == 0 || *width > kPhotoMaxSide || *height > kPhotoMaxSide) {
    error = "the photo is " + std::to_string(*width) + " x " + std::to_string(*height) + " pixels (1 to " +
            std::to_string(kPhotoMaxSide) + " a side)";
    return std::nullopt;
  }
  const size_t bytes = size_t{2} * *width * *height;
  // The offset is tested first so that the subtraction cannot wrap. With 100 bytes and offset 20,
  // a 5 x 8 image needs exactly the 80 left and passes.
  if (*offset > data.size() || bytes > data.size() - *offset) {
    error = "the photo's pixels run past the end of its data";
    return std::nullopt;
  }
  return S16Layout{*format, *width, *height, *offset};
}

S16ReadResult ReadS16Photo(std::string_view data) {
  S16ReadResult result;
  const std::optional<S16Layout> layout = ReadS16Layout(data, result.error);
  if (!layout) return result;
  S16Photo photo;
  photo.Width = layout->Width;
  photo.Height = layout->Height;
  photo.Pixels.resize(static_cast<size_t>(layout->Width) * static_cast<size_t>(layout->Height));
  const auto* pixels = reinterpret_cast<const unsigned char*>(data.data() + layout->Offset);
  for (size_t i = 0; i < photo.Pixels.size(); ++i) {
    // Low byte first: the bytes 00 F8 give 0xF800, pure red in 5-6-5. Unsigned bytes keep values
    // from 0x80 up from turning negative.
    const auto value = static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8));
    photo.Pixels[i] = S16PixelColour(value, layout->Format);
  }
  result.photo = std::move(photo);
  return result;
}

}  // namespace kav

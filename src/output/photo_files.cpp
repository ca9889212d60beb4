/*
 * Turns a photo's pixel array into an opaque image and that image into PNG bytes. Both writers
 * encode at scale 1 in memory first, so a photo that cannot be encoded never reaches the disk.
 * They differ in where the bytes go and in how a failed encoding is reported.
 */
#include "output/photo_files.h"

#include <algorithm>

#include "core/atomic_file.h"
#include "core/path_text.h"
#include "output/canvas.h"

namespace kav {

QImage PhotoImage(const S16Photo& photo, int scale) {
  scale = std::clamp(scale, 1, 8);
  // The pixel count must match the size exactly, because the copy below indexes Pixels without
  // further checks.
  if (photo.Width <= 0 || photo.Height <= 0 ||
      photo.Pixels.size() != static_cast<size_t>(photo.Width) * static_cast<size_t>(photo.Height)) {
    return QImage();
  }
  QImage image(photo.Width * scale, photo.Height * scale, QImage::Format_RGB32);
  if (image.isNull()) return image;  // no memory for it: nothing is written into it
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // Integer division repeats source rows and pixels: at scale 3, output rows 3 to 5 read source
    // row 1.
    const uint32_t* source = photo.Pixels.data() + static_cast<size_t>(y / scale) * static_cast<size_t>(photo.Width);
    for (int x = 0; x < image.width(); ++x) line[x] = source[x / scale];
  }
  return image;
}

namespace {

// The photo as the bytes of a PNG file; nothing when it cannot be encoded.
const QByteArray* EncodePhoto(const S16Photo& photo, PictureEncoder& encoder) {
  return encoder.Encode(PhotoImage(photo));
}

}  // namespace

bool SavePhotoPng(const S16Photo& photo, const std::string& path, std::error_code& error) {
  error.clear();
  PictureEncoder encoder("PNG");
  const QByteArray* bytes = EncodePhoto(photo, encoder);
  if (bytes == nullptr) {
    // An encoding failure gets a code here, whereas WritePhotoPng leaves its error empty.
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  return WriteFileAtomically(PathFromUtf8(path), std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())),
                             error);
}

bool WritePhotoPng(const S16Photo& photo, AtomicFolder& folder, const std::string& name, std::error_code& error) {
  error.clear();
  PictureEncoder encoder("PNG");
  const QByteArray* bytes = EncodePhoto(photo, encoder);
  if (bytes == nullptr) return false;
  return folder.Write(name, std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())), error,
                      FileSync::None);
}

}  // namespace kav

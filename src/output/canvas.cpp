/*
 * Drawn pixels go straight into the composite picture, and a byte mask of the same size marks each
 * one at y * width_ + x. A change of background then repaints just the pixels whose mask byte is
 * 0, while an erase zeroes the mask and lays the background down afresh. Picture, mask, width and
 * height must therefore change together, as they do at the end of a resize. The pixel writers do
 * not call the repaint hook, so a caller draws its batch and then calls Refresh. Saving encodes
 * the whole file in memory before the atomic write starts.
 */
#include "output/canvas.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

#include "core/atomic_file.h"
#include "core/picture_limits.h"
#include "output/picture_files.h"
#include "core/path_text.h"

namespace kav {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

}  // namespace

Canvas::Canvas() : image_(1, 1, QImage::Format_RGB32), drawn_(1, 0) { image_.fill(kBlack); }

// Tests the upper bounds alone, so x and y must not be negative. Without a background its width
// and height are 0, every test fails and the result is black.
QRgb Canvas::Underneath(int32_t x, int32_t y) const {
  if (x < background_.width() && y < background_.height()) {
    return reinterpret_cast<const QRgb*>(background_.constScanLine(y))[x];
  }
  return kBlack;
}

std::optional<ErrorCode> Canvas::Resize(int32_t width, int32_t height) {
  if (std::optional<ErrorCode> fault = PictureSizeFault(width, height)) return fault;
  if (width == width_ && height == height_) {
    NotifyChanged();
    return std::nullopt;
  }
  // Picture and mask are built in locals and moved into the members last, so running out of memory
  // for either leaves the canvas untouched. For a width or height of 0 both stay empty.
  QImage next;
  std::vector<uint8_t> mask;
  if (width > 0 && height > 0) {
    next = QImage(width, height, QImage::Format_RGB32);
    if (next.isNull()) return ErrorCode::OutOfMemory;
    try {
      mask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
      return ErrorCode::OutOfMemory;
    }
    // Black with the background over it, then what lies inside both sizes (drawn or not)
    // is taken over from the old picture, which already shows the same background there.
    next.fill(kBlack);
    const int32_t bgRows = std::min(height, background_.height());
    const int32_t bgColumns = std::min(width, background_.width());
    for (int32_t y = 0; y < bgRows; ++y) {
      std::memcpy(next.scanLine(y), background_.constScanLine(y), static_cast<size_t>(bgColumns) * sizeof(QRgb));
    }
    // A canvas 0 pixels wide or high has no picture and no mask to take anything from.
    const int32_t keptRows = image_.isNull() ? 0 : std::min(height, height_);
    const int32_t keptColumns = std::min(width, width_);
    // Going from 4 x 3 to 2 x 5 keeps 3 rows of 2 pixels. Mask row 1 is then read at offset 4 and
    // written at offset 2, which is why the mask is copied row by row.
    for (int32_t y = 0; y < keptRows; ++y) {
      std::memcpy(next.scanLine(y), image_.constScanLine(y), static_cast<size_t>(keptColumns) * sizeof(QRgb));
      std::memcpy(mask.data() + static_cast<size_t>(y) * width, drawn_.data() + static_cast<size_t>(y) * width_,
                  static_cast<size_t>(keptColumns));
    }
  }
  image_ = std::move(next);
  drawn_ = std::move(mask);
  width_ = width;
  height_ = height;
  NotifyChanged();
  return std::nullopt;
}

void Canvas::Erase() {
  std::fill(drawn_.begin(), drawn_.end(), uint8_t{0});
  if (!image_.isNull()) {
    image_.fill(kBlack);
    const int32_t bgRows = std::min(height_, background_.height());
    const int32_t bgColumns = std::min(width_, background_.width());
    for (int32_t y = 0; y < bgRows; ++y) {
      std::memcpy(image_.scanLine(y), background_.constScanLine(y), static_cast<size_t>(bgColumns) * sizeof(QRgb));
    }
  }
  NotifyChanged();
}

void Canvas::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  if (!Inside(x, y)) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = QtPixel(colour);
  // The mark, not the colour, tells drawn from undrawn, so a pixel drawn black is not covered by a
  // background set later.
  drawn_[static_cast<size_t>(y) * width_ + x] = 1;
}

// Clips the run to the row and skips the colours that fall left of it. With x = -2, count = 5 and
// a width of 10, first is 0, end is 3 and reading starts at colours + 2, so three pixels are set.
void Canvas::SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) {
  if (y < 0 || y >= height_ || count <= 0) return;
  // 64-bit bounds: x + count may not fit 32 bits.
  const int64_t first = std::max<int64_t>(x, 0);
  const int64_t end = std::min<int64_t>(int64_t{x} + count, width_);
  if (first >= end) return;
  QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
  const uint32_t* source = colours + (first - x);
  for (int64_t column = first; column < end; ++column) line[column] = QtPixel(*source++);
  std::memset(&drawn_[static_cast<size_t>(y) * width_ + static_cast<size_t>(first)], 1,
              static_cast<size_t>(end - first));
}

void Canvas::Refresh() {
  if (repaint_) repaint_();
}

bool Canvas::LoadBackground(const std::string& path, bool* beyondLimit, std::string* why) {
  std::optional<QImage> picture = LoadPicture(path, beyondLimit, why);
  if (!picture) return false;
  if (!SetBackground(*picture)) {
    if (beyondLimit) *beyondLimit = true;  // told as "Out of memory", as a picture beyond the limit is
    if (why) *why = std::string(ErrorDescription(ErrorCode::OutOfMemory));
    return false;
  }
  return true;
}

bool Canvas::SetBackground(const QImage& picture) {
  // The background's rows are copied bytewise into the composite, so it must have the same 4-byte
  // pixel format. A null picture passes through as null and acts like dropping the background.
  QImage background =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  // No memory for the converted copy: the canvas stays as it was.
  if (background.isNull() && !picture.isNull()) return false;
  background_ = std::move(background);
  PaintUndrawn();
  NotifyChanged();
  return true;
}

void Canvas::ClearBackground() {
  background_ = QImage();
  PaintUndrawn();
  NotifyChanged();
}

void Canvas::PaintUndrawn() {
  if (image_.isNull()) return;  // 0 pixels wide or high: nothing to paint
  for (int32_t y = 0; y < height_; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    // A picture that is not null has a width and height above 0, so this index lies inside the
    // mask.
    const uint8_t* drawn = &drawn_[static_cast<size_t>(y) * width_];
    for (int32_t x = 0; x < width_; ++x) {
      if (!drawn[x]) line[x] = Underneath(x, y);
    }
  }
}

// The 0 returned outside the canvas equals a black pixel's value; IsDrawn tells whether a pixel
// was set.
uint32_t Canvas::PixelColour(int32_t x, int32_t y) const {
  if (!Inside(x, y)) return 0;
  return ColourOfQtPixel(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

bool Canvas::IsDrawn(int32_t x, int32_t y) const {
  return Inside(x, y) && drawn_[static_cast<size_t>(y) * width_ + x] != 0;
}

bool Canvas::SaveBitmap(const std::string& path) const { return SaveImage(path, "BMP"); }

namespace {

// An empty path and a failed encoding both return false with `error` clear, before the file is
// touched. The encoder owns the bytes, so it has to outlive the write.
bool WriteImageAtomically(const QImage& image, const std::string& path, const char* format, std::error_code& error) {
  error.clear();
  if (path.empty()) return false;
  PictureEncoder encoder(format);
  const QByteArray* bytes = encoder.Encode(image);
  if (bytes == nullptr) return false;
  return WriteFileAtomically(PathFromUtf8(path), std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())), error);
}

}  // namespace

bool Canvas::SaveImage(const std::string& path, const char* format) const {
  std::error_code error;
  return SaveImage(path, format, error);
}

bool Canvas::SaveImage(const std::string& path, const char* format, std::error_code& error) const {
  return WriteImageAtomically(image_, path, format, error);
}

bool Canvas::Write(const std::string& path, PictureEncoder& encoder, std::error_code& error, FileSync sync) const {
  error.clear();
  if (path.empty()) return false;
  const QByteArray* bytes = encoder.Encode(image_);
  if (bytes == nullptr) return false;
  return WriteFileAtomically(PathFromUtf8(path), std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())), error,
                             sync);
}

// The writer points at the buffer and the buffer at the bytes, so the members must stay declared
// in that order and the object cannot be copied.
PictureEncoder::PictureEncoder(const char* format) : buffer_(&bytes_), writer_(&buffer_, format) {}

const QByteArray* PictureEncoder::Encode(const QImage& picture) {
  if (picture.isNull()) return nullptr;
  // Reopening with Truncate empties the bytes and starts again at position 0; otherwise a picture
  // would be written after the previous one.
  buffer_.close();
  if (!buffer_.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writer_.write(picture)) return nullptr;
  return &bytes_;
}

QImage Canvas::TransparentPicture() const {
  if (image_.isNull()) return QImage();
  // The conversion makes every pixel opaque, so the loop below has only the undrawn ones to clear.
  QImage picture = image_.convertToFormat(QImage::Format_ARGB32);
  // No memory for the copy: no picture, rather than pixels written into none.
  if (picture.isNull() || HasBackground()) return picture;
  for (int32_t y = 0; y < height_; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const uint8_t* drawn = drawn_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    for (int32_t x = 0; x < width_; ++x) {
      if (!drawn[x]) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return picture;
}

bool Canvas::SaveTransparentPng(const std::string& path) const {
  std::error_code error;
  return SaveTransparentPng(path, error);
}

bool Canvas::SaveTransparentPng(const std::string& path, std::error_code& error) const {
  // A canvas 0 pixels wide or high gives a null picture here, which the encoder refuses, so the
  // result is false with `error` clear.
  return WriteImageAtomically(TransparentPicture(), path, "PNG", error);
}

void Canvas::NotifyChanged() {
  if (repaint_) repaint_();
}

}  // namespace kav

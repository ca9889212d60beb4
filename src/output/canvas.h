// The canvas a creature is composed on: a picture of pixels (black where nothing is drawn) with
// an optional background picture under it. Erasing removes what was drawn and leaves the
// background; pixels that a drawing never sets show the background (or black past its edges).
//
// The canvas keeps its composite ready at all times: drawing writes straight into it, and a mask
// remembers which pixels were drawn, so that a background loaded later can go under them and a
// resize keeps what lies inside both sizes.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "render/pixel_target.h"

namespace kav {

// Colour value R + 256 x G + 65536 x B as an opaque Qt pixel, and back.
constexpr QRgb QtPixel(uint32_t colour) {
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
constexpr uint32_t ColourOfQtPixel(QRgb pixel) {
  return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// Encodes pictures into the bytes of a picture file of one format ("BMP", "PNG", ...), keeping its
// writer from one picture to the next: a series of pictures is encoded without looking the
// format up again each time.
class PictureEncoder {
 public:
  explicit PictureEncoder(const char* format);
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;
  // The file bytes of `picture`, valid until the next call; nullptr when it cannot be encoded
  // (a picture of no pixels, for example).
  const QByteArray* Encode(const QImage& picture);

 private:
  QByteArray bytes_;
  QBuffer buffer_;
  QImageWriter writer_;
};

class Canvas : public PixelTarget {
 public:
  // A black canvas of 1 x 1 pixel without background, keeping a persistent image.
  Canvas();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // New size in pixels (0 allowed). What was drawn inside both sizes stays. Nothing when the
  // size was set; else the error it was refused with, changing nothing: a negative size is an
  // invalid call (5); a size beyond the picture limit (core/picture_limits.h), or one there is
  // no memory for, is "Out of memory" (7).
  std::optional<ErrorCode> Resize(int32_t width, int32_t height);

  // Removes everything drawn; the background picture stays.
  void Erase();

  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override;
  // Shows what was drawn: calls the repaint hook.
  void Refresh() override;
  bool PersistentImage() const override { return persistent_; }
  void SetPersistentImage(bool on) override { persistent_ = on; }

  // Loads the picture file at `path` as the background (see output/picture_files.h). On
  // failure nothing changes and the result is false; `beyondLimit`, when given, then tells whether
  // the picture was refused for its size, and `why` why it could not be read.
  bool LoadBackground(const std::string& path, bool* beyondLimit = nullptr, std::string* why = nullptr);
  // Puts `picture` under the drawing as the background, at the canvas's top left corner. False,
  // changing nothing, when there is no memory for it.
  bool SetBackground(const QImage& picture);
  // Drops the background picture; what was drawn stays.
  void ClearBackground();
  bool HasBackground() const { return !background_.isNull(); }
  // The background picture's size in pixels; 0 x 0 without one.
  QSize BackgroundSize() const { return background_.size(); }

  // Background under the drawn pixels, at the canvas's size (Format_RGB32; a null image when
  // the canvas is 0 pixels wide or high).
  const QImage& Composite() const { return image_; }
  // The colour value of a pixel of the composite; 0 (black) outside the canvas.
  uint32_t PixelColour(int32_t x, int32_t y) const;
  // True when a drawing set the pixel since the last erase.
  bool IsDrawn(int32_t x, int32_t y) const;

  // The picture as a PNG keeps it: the composite where a background is loaded; otherwise every
  // pixel that nothing was drawn on fully transparent (a drawn black pixel stays opaque).
  // Format_ARGB32; a null image when the canvas is 0 pixels wide or high.
  QImage TransparentPicture() const;
  // Writes TransparentPicture as a PNG file to `path` (whole or not at all).
  bool SaveTransparentPng(const std::string& path) const;
  // The same, with the reason of a failure in `error` (empty when the picture itself could not be
  // encoded).
  bool SaveTransparentPng(const std::string& path, std::error_code& error) const;

  // Writes the composite as a Windows bitmap exactly to `path` (whole or not at all).
  bool SaveBitmap(const std::string& path) const;
  // The same in another format Qt writes ("PNG", "BMP", ...).
  bool SaveImage(const std::string& path, const char* format) const;
  // The same, with the reason of a failure in `error` (empty when the picture itself could not be
  // encoded).
  bool SaveImage(const std::string& path, const char* format, std::error_code& error) const;
  // Writes the composite through `encoder` (whole or not at all), with the reason of a failure in
  // `error` (empty when the picture itself could not be encoded, for example 0 pixels wide).
  bool Write(const std::string& path, PictureEncoder& encoder, std::error_code& error, FileSync sync) const;

  // Called whenever the canvas wants showing again: on Refresh and after a change of size,
  // an erase or a change of background. The window's canvas widget installs it.
  void SetRepaintHook(std::function<void()> hook) { repaint_ = std::move(hook); }

 private:
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The colour a pixel shows when nothing is drawn on it.
  QRgb Underneath(int32_t x, int32_t y) const;
  // Repaints every pixel that was not drawn from the background (or black).
  void PaintUndrawn();
  void NotifyChanged();

  int32_t width_ = 1;
  int32_t height_ = 1;
  QImage image_;                // the composite, width_ x height_
  std::vector<uint8_t> drawn_;  // 1 where a drawing set the pixel, row by row
  QImage background_;           // Format_RGB32, or null
  bool persistent_ = true;
  std::function<void()> repaint_;
};

}  // namespace kav

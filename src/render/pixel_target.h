// What the sprite decoder draws on: a picture whose pixels are set one by one (or a span at a
// time) with colour values R + 256 x G + 65536 x B. Positions outside the picture are ignored.
// The canvas of the main window implements it over a QImage; tests use an in-memory grid.
#pragma once

#include <cstdint>

namespace kav {

class PixelTarget {
 public:
  virtual ~PixelTarget() = default;
  virtual void SetPixel(int32_t x, int32_t y, uint32_t colour) = 0;
  // Sets `count` pixels of row y from column x on; the part outside the picture is dropped.
  virtual void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SetPixel(x + i, y, colours[i]);
  }
  // Shows what was drawn since the last refresh.
  virtual void Refresh() = 0;
  // Whether the picture keeps what is drawn on it (a persistent image), and switching that.
  virtual bool PersistentImage() const = 0;
  virtual void SetPersistentImage(bool on) = 0;
};

// Colour value of three channels 0..255: red in the low byte, then green, then blue.
constexpr uint32_t ColourValue(uint32_t r, uint32_t g, uint32_t b) { return r + 256u * g + 65536u * b; }

}  // namespace kav

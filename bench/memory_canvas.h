// A canvas in memory for the benchmarks, as the window's picture keeps one: rows of 32-bit
// colours, spans copied in one go, sized by the creature's extent and the global offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "render/composition.h"

// Pixels lie row by row in one vector, the pixel (x, y) at y * width_ + x. The canvas starts at 0
// by 0 and both setters clip to its size, so nothing is drawn until ApplySizeMode has given it
// one. A change of size may move the storage, so fetch Data() again afterwards.
class MemoryCanvas : public kav::CompositionTarget {
 public:
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    if (y < 0 || y >= height_) return;
    // With x = -3, count = 10 and a width of 256, from is 3 and to is 10: seven colours land at
    // column 0. A span wholly outside gives from >= to.
    int32_t from = std::max(0, -x), to = std::min(count, width_ - x);
    if (from < to)
      std::memcpy(&pixels_[static_cast<size_t>(y) * width_ + x + from], colours + from,
                  sizeof(uint32_t) * static_cast<size_t>(to - from));
  }
  void Refresh() override {}
  bool PersistentImage() const override { return true; }
  void SetPersistentImage(bool) override {}
  void Erase() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  std::optional<kav::ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double gx,
                                              double gy, bool) override {
    const int32_t w = right - left + static_cast<int32_t>(gx), h = bottom - top + static_cast<int32_t>(gy);
    if (w < 0 || h < 0) return kav::ErrorCode::InvalidProcedureCall;
    // An unchanged size keeps the old picture; a new one starts zeroed.
    if (w != width_ || h != height_) {
      width_ = w;
      height_ = h;
      pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    }
    return std::nullopt;
  }
  uint32_t* Data() { return pixels_.data(); }
  int32_t Width() const { return width_; }

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};


// A drawing target for tests: a grid of pixels in memory that remembers which pixels were set,
// how often the target was refreshed, and whether it keeps a persistent image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/pixel_target.h"

namespace kavtest {

class PixelGrid : public kav::PixelTarget {
 public:
  PixelGrid(int32_t width, int32_t height) : width_(width), height_(height), cells_(size_t(width) * size_t(height)) {}

  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    ++pixelsSet;
    if (x >= 0 && y >= 0 && x < width_ && y < height_) cells_[size_t(y) * size_t(width_) + size_t(x)] = colour;
  }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    ++spans;
    for (int32_t i = 0; i < count; ++i) SetPixel(int32_t(int64_t(x) + i), y, colours[i]);
  }
  void Refresh() override { ++refreshes; }
  bool PersistentImage() const override { return persistent; }
  void SetPersistentImage(bool on) override { persistent = on; }

  // The colour set at (x, y), or nothing when no pixel was set there (or it lies outside).
  std::optional<uint32_t> At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    return cells_[size_t(y) * size_t(width_) + size_t(x)];
  }
  // Marks every pixel as already drawn in `colour`, as an earlier drawing would.
  void Fill(uint32_t colour) {
    for (auto& cell : cells_) cell = colour;
  }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  int64_t pixelsSet = 0;  // SetPixel calls, inside the grid or not
  int spans = 0;          // SetPixels calls
  int refreshes = 0;
  bool persistent = false;

 private:
  int32_t width_, height_;
  std::vector<std::optional<uint32_t>> cells_;
};

}  // namespace kavtest

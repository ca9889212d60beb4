// Composing a creature away from any window (a step of an animation, the body data editor's live
// creature): on a canvas sized to the creature's extent, with no events let in between, no
// progress shown and no clock.
#pragma once

#include <cstdint>
#include <optional>

#include "core/quiet_services.h"
#include "output/canvas.h"
#include "render/composition.h"

namespace kav {

// The canvas sized to the creature's extent (the global offsets added), as the console's compose
// sizes it by default. A creature with no pixels leaves the canvas empty and is noted.
class ExtentTarget : public CompositionTarget {
 public:
  explicit ExtentTarget(Canvas& canvas) : canvas_(canvas) {}
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { canvas_.SetPixel(x, y, colour); }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    canvas_.SetPixels(x, y, colours, count);
  }
  void Refresh() override {}
  bool PersistentImage() const override { return canvas_.PersistentImage(); }
  void SetPersistentImage(bool on) override { canvas_.SetPersistentImage(on); }
  void Erase() override { canvas_.Erase(); }
  std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX,
                                         double globalY, bool) override;

  bool Empty = false;
  // Where the composition's origin lies on the canvas.
  int32_t OriginX = 0;
  int32_t OriginY = 0;

 private:
  Canvas& canvas_;
};

}  // namespace kav

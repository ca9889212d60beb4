/*
 * Sizes the canvas to a composition's extent through the Automatic size rule and records where
 * layout zero falls on it.
 */
#include "output/extent_target.h"

#include "output/size_mode.h"

namespace kav {

std::optional<ErrorCode> ExtentTarget::ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                     double globalX, double globalY, bool) {
  SizeModeInput input;
  input.Extent = CanvasExtent{left, top, right, bottom};
  input.GlobalXOffset = globalX;
  input.GlobalYOffset = globalY;
  const CanvasSizing sizing = SizeModeRule(input);
  // With left -12, right 30 and no global offset, the origin is 12 and the width 42.
  OriginX = -left;
  OriginY = -top;
  if (sizing.Width <= 0 || sizing.Height <= 0) {
    Empty = true;
    return canvas_.Resize(0, 0);
  }
  return canvas_.Resize(sizing.Width, sizing.Height);
}

}  // namespace kav

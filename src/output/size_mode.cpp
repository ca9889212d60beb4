/*
 * Computes a canvas size from one of three sources, then derives the whole-pixel size, tooltip and
 * scroll maxima from the same unrounded doubles. Rounding and clamping sit in one helper, which
 * the scroll functions reach through ScrollMaximum. Nothing is kept between calls.
 */
#include "output/size_mode.h"

#include <limits>

#include "core/numbers.h"

namespace kav {

namespace {

// Rounded half to even and held to the 32-bit range, so that no text or offset can overflow.
int32_t WholePixels(double value) {
  const double rounded = RoundHalfEven(value);
  // Only NaN differs from itself; casting it to an integer would be undefined.
  if (!(rounded == rounded)) return 0;
  if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t ScrollMaximum(double size, double viewport) {
  const int32_t maximum = WholePixels(size - viewport);
  return maximum < 0 ? 0 : maximum;
}

CanvasSizing SizeModeRule(const SizeModeInput& input) {
  CanvasSizing sizing;
  switch (input.Mode) {
    case SizeMode::Automatic:
      // Widening to double before subtracting keeps extreme extents from overflowing.
      sizing.W = static_cast<double>(input.Extent.Right) - input.Extent.Left + input.GlobalXOffset;
      sizing.H = static_cast<double>(input.Extent.Bottom) - input.Extent.Top + input.GlobalYOffset;
      break;
    case SizeMode::Background:
      sizing.W = input.bgXSize;
      sizing.H = input.bgYSize;
      break;
    case SizeMode::Custom:
      sizing.W = LeadingNumber(input.CustomXText);
      sizing.H = LeadingNumber(input.CustomYText);
      break;
  }
  sizing.Width = WholePixels(sizing.W);
  sizing.Height = WholePixels(sizing.H);
  sizing.ToolTip = NumberText(sizing.W) + "x" + NumberText(sizing.H);
  // Uses the unrounded W: 20.5 in a viewport of 19 leaves 1.5 and gives 2, where Width (20) would
  // give 1.
  sizing.Scroll.X = ScrollMaximum(sizing.W, input.ViewportWidth);
  sizing.Scroll.Y = ScrollMaximum(sizing.H, input.ViewportHeight);
  return sizing;
}

ScrollMaxima ScrollMaximaAfterLoad(int32_t bgXSize, int32_t bgYSize, int32_t viewportWidth, int32_t viewportHeight) {
  return ScrollMaxima{ScrollMaximum(bgXSize, viewportWidth), ScrollMaximum(bgYSize, viewportHeight)};
}

ScrollMaxima ZoomedScrollMaxima(double width, double height, int32_t viewportWidth, int32_t viewportHeight,
                                int32_t zoom) {
  // Holding the factor to at least 1 also prevents division by zero.
  const int32_t factor = zoom < 1 ? 1 : zoom;
  return ScrollMaxima{ScrollMaximum(width, viewportWidth / factor), ScrollMaximum(height, viewportHeight / factor)};
}

}  // namespace kav

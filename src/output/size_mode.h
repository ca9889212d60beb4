// How a composition sizes the canvas: by the creature's extent and the global offsets
// (Automatic), by the background picture (Background) or by the two numbers the user typed
// (Custom); and the scroll bars' maxima that follow from a canvas or background size and the
// viewport. Plain values in and out, so the rule is the same for the window and the console.
#pragma once

#include <cstdint>
#include <string>

namespace kav {

enum class SizeMode { Automatic, Background, Custom };

// The creature's extent in layout coordinates: it covers the columns Left .. Right - 1 and the
// rows Top .. Bottom - 1.
struct CanvasExtent {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

struct SizeModeInput {
  SizeMode Mode = SizeMode::Automatic;
  CanvasExtent Extent;
  double GlobalXOffset = 0;  // numeric values of the global offset boxes
  double GlobalYOffset = 0;
  int32_t bgXSize = 0;  // background picture size, 0 x 0 without one
  int32_t bgYSize = 0;
  std::string CustomXText = "128";  // texts of the custom width and height boxes
  std::string CustomYText = "128";
  int32_t ViewportWidth = 0;  // inner size of the viewport in pixels
  int32_t ViewportHeight = 0;
};

struct ScrollMaxima {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const ScrollMaxima&) const = default;
};

struct CanvasSizing {
  // The size as the rule computes it: a typed width of 21.5 stays 21.5 here.
  double W = 0;
  double H = 0;
  // The canvas's new size in whole pixels: W and H rounded half to even, held to the 32-bit
  // range. It is negative when the extent is (a view where nothing was measured); the canvas
  // then refuses it.
  int32_t Width = 0;
  int32_t Height = 0;
  std::string ToolTip;  // W "x" H as computed, for example "120x95" or "21.5x40"
  ScrollMaxima Scroll;  // from W and H
};

// A scroll bar's maximum for a picture `size` pixels long in a viewport `viewport` pixels
// long: the difference rounded half to even, 0 when negative.
int32_t ScrollMaximum(double size, double viewport);

// The size mode rule of a composition.
CanvasSizing SizeModeRule(const SizeModeInput& input);

// The scroll maxima right after a background picture was loaded.
ScrollMaxima ScrollMaximaAfterLoad(int32_t bgXSize, int32_t bgYSize, int32_t viewportWidth, int32_t viewportHeight);

// The scroll maxima, in canvas pixels, for a picture `width` x `height` canvas pixels shown at
// `zoom` in a viewport of the given inner size in screen pixels: the viewport shows
// floor(viewport / zoom) canvas pixels, so every pixel can be scrolled into view. At 1x these are
// the maxima of the rules above.
ScrollMaxima ZoomedScrollMaxima(double width, double height, int32_t viewportWidth, int32_t viewportHeight,
                                int32_t zoom);

}  // namespace kav

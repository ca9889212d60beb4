// The zoom of the canvas view: whole factors from 1x to 8x. It changes only how the canvas is
// shown (and, so that every pixel can be scrolled into view, how far the scroll bars reach),
// never the canvas's pixels or a saved picture.
#pragma once

#include <string>

namespace kav {

class Zoom {
 public:
  static constexpr int kSmallest = 1;
  static constexpr int kLargest = 8;

  int Factor() const { return factor_; }
  // Each returns whether the factor changed.
  bool In();
  bool Out();
  bool Reset();
  // A turn of the mouse wheel with Ctrl held: away from the user zooms in.
  bool Wheel(int angleDelta);
  // The status bar's text, for example "Zoom 4×".
  std::string StatusText() const;

 private:
  bool Set(int factor);
  int factor_ = kSmallest;
};

}  // namespace kav

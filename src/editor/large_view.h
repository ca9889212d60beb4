// The rules of the large view, a window of its own that shows the canvas big: the whole factor it
// shows the picture at (fitting the window by default, or chosen by zooming), where the view
// scrolls to when the factor changes, and where the window opens (the place it had last time when
// that is still on a screen). It never changes the canvas or a saved picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings_store.h"

namespace kav {

// The largest whole factor at which a picture of `pictureWidth` x `pictureHeight` pixels fits
// into a room of `roomWidth` x `roomHeight` pixels, kept between `smallest` and `largest` (a
// picture larger than the room is shown at `smallest` and scrolled). A picture without pixels is
// shown at `smallest`.
int FitFactor(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight, int smallest, int largest);

class LargeViewZoom {
 public:
  static constexpr int kSmallest = 1;
  static constexpr int kLargest = 16;

  // The picture's size and the room the window has for it. While fitting, the factor follows
  // them. Each returns whether the factor or the fitting changed.
  bool SetSizes(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight);
  int Factor() const { return factor_; }
  bool Fitting() const { return fitting_; }
  // Zooming in or out leaves fitting and steps from the factor shown.
  bool In();
  bool Out();
  // Back to fitting the picture into the window.
  bool Fit();
  // A turn of the mouse wheel with Ctrl held: away from the user zooms in.
  bool Wheel(int angleDelta);
  // The status line, for example "Picture 213 × 287 · Zoom 4× (fit)".
  std::string StatusText() const;

 private:
  bool Set(int factor, bool fitting);

  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int roomWidth_ = 0;
  int roomHeight_ = 0;
  int factor_ = kSmallest;
  bool fitting_ = true;
};

// The scroll value that keeps the picture point under `anchor` (a position in the view, from its
// left or top edge) under it when the factor goes from `oldFactor` to `newFactor`. `pictureLeft`
// is where the picture's edge is in the view before: minus the scroll value when the picture is
// scrolled, the margin when a picture smaller than the view is centred in it. The view clamps the
// result to its range.
int ScrollToKeep(int pictureLeft, int anchor, int oldFactor, int newFactor);

// A window's place on the screen: its top left corner and its size, in pixels.
struct WindowPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// What the settings store keeps of the large view, in the section "LargeView".
struct LargeViewSettings {
  std::optional<WindowPlace> Place;  // none until the window was once closed or the program ended
  bool Open = false;                 // open when the program last ended
};

inline constexpr const char* kLargeViewSection = "LargeView";
LargeViewSettings ReadLargeViewSettings(SettingsStore& store);
void SaveLargeViewSettings(SettingsStore& store, const LargeViewSettings& settings);

// The smallest size the window takes, and the size it opens at the first time when the screen
// has room for it.
inline constexpr int kLargeViewMinimumWidth = 240;
inline constexpr int kLargeViewMinimumHeight = 180;
inline constexpr int kLargeViewWidth = 1200;
inline constexpr int kLargeViewHeight = 900;

// Where the window opens, given the free areas of the screens (the first is the primary screen):
// the saved place when enough of it (a corner of its top edge, which carries the title bar) lies
// on one of them, its size no larger than that screen's area; otherwise a size of its own
// centred on the primary screen.
WindowPlace LargeViewPlace(const std::optional<WindowPlace>& saved, const std::vector<WindowPlace>& screens);

}  // namespace kav

/*
 * Works out the numbers behind a zoomable picture window: its whole-number zoom factor, the scroll
 * offset after a zoom, and a window place that can be reached on the present screens.
 * LargeViewZoom keeps the last sizes it was given, so Fit can recompute without being told them
 * again. Zoom changes pass through Set, whose result says whether anything changed. The place is
 * read from settings, then checked against the screens by LargeViewPlace.
 */
#include "editor/large_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kav {

namespace {

// The top rows of a window that carry its title bar, and how much of them must lie on a screen
// for the user to reach and move the window.
constexpr int kTitleRows = 32;
constexpr int kReachableWidth = 100;

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Trailing characters make the text invalid, so "12px" gives nothing, while "-8" is accepted.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool Reachable(const WindowPlace& window, const WindowPlace& area) {
  // Negative when the two lie apart. A window at -200 and 260 wide overlaps a screen starting at 0
  // by 60, short of the 100 needed.
  const int overlap = std::min(window.Left + window.Width, area.Left + area.Width) - std::max(window.Left, area.Left);
  return window.Top >= area.Top && window.Top + kTitleRows <= area.Top + area.Height &&
         overlap >= std::min(kReachableWidth, window.Width);
}

// The room wins over the minimum: side 500, minimum 400 and room 300 give 300.
int ClampedSide(int side, int minimum, int room) { return std::max(std::min(side, room), std::min(minimum, room)); }

}  // namespace

int FitFactor(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight, int smallest, int largest) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return smallest;
  // Integer division rounds down so the picture fits whole: 150 by 100 in a room of 800 by 600
  // gives min(5, 6) = 5.
  const int factor = std::min(roomWidth / pictureWidth, roomHeight / pictureHeight);
  return std::clamp(factor, smallest, largest);
}

bool LargeViewZoom::SetSizes(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight) {
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  roomWidth_ = roomWidth;
  roomHeight_ = roomHeight;
  // The sizes are stored even when not fitting, for a later Fit and the status text; a factor the
  // user chose is left alone.
  return fitting_ && Set(FitFactor(pictureWidth, pictureHeight, roomWidth, roomHeight, kSmallest, kLargest), true);
}

bool LargeViewZoom::Set(int factor, bool fitting) {
  factor = std::clamp(factor, kSmallest, kLargest);
  // Leaving fit mode counts as a change even if the factor stays, as when In is called at kLargest
  // while fitting, because the status text loses "(fit)".
  if (factor == factor_ && fitting == fitting_) return false;
  factor_ = factor;
  fitting_ = fitting;
  return true;
}

bool LargeViewZoom::In() { return Set(factor_ + 1, false); }
bool LargeViewZoom::Out() { return Set(factor_ - 1, false); }

bool LargeViewZoom::Fit() {
  return Set(FitFactor(pictureWidth_, pictureHeight_, roomWidth_, roomHeight_, kSmallest, kLargest), true);
}

bool LargeViewZoom::Wheel(int angleDelta) {
  if (angleDelta > 0) return In();
  if (angleDelta < 0) return Out();
  return false;
}

std::string LargeViewZoom::StatusText() const {
  std::string text = "Picture " + std::to_string(pictureWidth_) + " \u00D7 " + std::to_string(pictureHeight_) +
                     " \u00B7 Zoom " + std::to_string(factor_) + "\u00D7";
  if (fitting_) text += " (fit)";
  return text;
}

int ScrollToKeep(int pictureLeft, int anchor, int oldFactor, int newFactor) {
  if (oldFactor <= 0) return -pictureLeft;
  // The picture point under the anchor, in unzoomed pixels. With pictureLeft -50, anchor 100 and
  // factors 2 to 3 it is 75, and the new scroll is 225 - 100 = 125, which leaves that point at
  // 100.
  const double picturePoint = static_cast<double>(anchor - pictureLeft) / oldFactor;
  return static_cast<int>(std::lround(picturePoint * newFactor)) - anchor;
}

LargeViewSettings ReadLargeViewSettings(SettingsStore& store) {
  auto read = [&store](const char* key) { return WholeNumber(store.GetSetting(kLargeViewSection, key, "")); };
  LargeViewSettings settings;
  const std::optional<int> left = read("Left");
  const std::optional<int> top = read("Top");
  const std::optional<int> width = read("Width");
  const std::optional<int> height = read("Height");
  // All four numbers must be readable or none is used. Left and Top may be negative, as on a
  // screen left of the primary one.
  if (left && top && width && height && *width > 0 && *height > 0) settings.Place = WindowPlace{*left, *top, *width, *height};
  settings.Open = SettingToBool(store.GetSetting(kLargeViewSection, "Open", ""), false);
  return settings;
}

void SaveLargeViewSettings(SettingsStore& store, const LargeViewSettings& settings) {
  // Without a place, the four stored numbers stay as they were.
  if (settings.Place) {
    store.SaveSetting(kLargeViewSection, "Left", std::to_string(settings.Place->Left));
    store.SaveSetting(kLargeViewSection, "Top", std::to_string(settings.Place->Top));
    store.SaveSetting(kLargeViewSection, "Width", std::to_string(settings.Place->Width));
    store.SaveSetting(kLargeViewSection, "Height", std::to_string(settings.Place->Height));
  }
  store.SaveSetting(kLargeViewSection, "Open", BoolSetting01(settings.Open));
}

WindowPlace LargeViewPlace(const std::optional<WindowPlace>& saved, const std::vector<WindowPlace>& screens) {
  if (screens.empty()) return saved.value_or(WindowPlace{0, 0, kLargeViewWidth, kLargeViewHeight});
  if (saved) {
    for (const WindowPlace& area : screens) {
      if (!Reachable(*saved, area)) continue;
      // The position is kept and just the size is limited, so the window may still hang partly off
      // the screen.
      return WindowPlace{saved->Left, saved->Top, ClampedSide(saved->Width, kLargeViewMinimumWidth, area.Width),
                         ClampedSide(saved->Height, kLargeViewMinimumHeight, area.Height)};
    }
  }
  // The first screen in the list is taken as the primary one, so the caller's order matters.
  const WindowPlace& primary = screens.front();
  // At most nine tenths of the screen is used: a width of 1920 leaves room for 1728.
  const int width = ClampedSide(kLargeViewWidth, kLargeViewMinimumWidth, primary.Width * 9 / 10);
  const int height = ClampedSide(kLargeViewHeight, kLargeViewMinimumHeight, primary.Height * 9 / 10);
  return WindowPlace{primary.Left + (primary.Width - width) / 2, primary.Top + (primary.Height - height) / 2, width,
                     height};
}

}  // namespace kav

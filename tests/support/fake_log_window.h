// The log window as a loader sees it, for tests: the "Popup on errors" option as a field, and a
// count of the times the window was asked to show.
#pragma once

#include "core/context.h"

namespace kavtest {

class FakeLogWindow : public kav::LogWindowControl {
 public:
  bool PopupOnErrors() override { return popupOnErrors; }
  void ShowLogWindow() override { ++shown; }
  bool popupOnErrors = true;
  int shown = 0;
};

}  // namespace kavtest

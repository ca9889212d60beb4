// What a composition run away from any window is given: services that let no other work in
// between, keep no clock and make no sound, and a progress bar nobody sees.
#pragma once

#include <cstdint>
#include <string>

#include "core/services.h"

namespace kav {

// Services of a composition that must run through without letting other work in.
class QuietServices : public PlatformServices {
 public:
  void Beep() override {}
  void ProcessEvents() override {}
  std::string TimeOfDayText() override { return {}; }
  double MonotonicSeconds() override { return 0; }
};

// A progress bar nobody sees.
class SilentProgress : public ProgressBar {
 public:
  void SetCaption(const std::string&) override {}
  void SetValue(int32_t) override {}
  void SetMax(int32_t max) override { max_ = max; }
  int32_t Max() const override { return max_; }
  void Advance(int32_t) override {}

 private:
  int32_t max_ = 0;
};

}  // namespace kav

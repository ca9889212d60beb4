/*
 * Runs one composition at a time with the buttons disabled around it, and folds requests that
 * arrive during a composition into one more pass of the same loop, so a nested call returns at
 * once.
 */
#include "editor/make_command.h"

#include <cstdio>

namespace kav {

MakeCommand::MakeCommand(const AppState& state, MakeHost& host, PlatformServices& services)
    : state_(state), host_(host), services_(services) {}

void MakeCommand::Run() {
  if (!state_.InitDone || host_.SpriteMakerRunning()) return;
  if (running_) {
    pending_ = true;
    return;
  }
  running_ = true;
  do {
    pending_ = false;
    host_.SetDrawCaption("Drawing");
    host_.EnableDrawButtons(false);
    host_.PrepareCanvas();
    const double t0 = services_.MonotonicSeconds();
    host_.Compose();
    const double t1 = services_.MonotonicSeconds();
    host_.SetDrawCaption(SecondsCaption(t1 - t0));
    host_.EnableDrawButtons(true);
  } while (pending_ && state_.InitDone && !host_.SpriteMakerRunning());
  // A request still pending because the sprite maker has started is dropped here, not kept for
  // later.
  pending_ = false;
  running_ = false;
}

std::string SecondsCaption(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f seconds", seconds);
  return text;
}

}  // namespace kav

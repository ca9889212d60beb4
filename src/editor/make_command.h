// The "Make" command: composes the creature of the part settings on the canvas and shows the
// time it took under the picture. A Make asked for while a composition runs (an automatic redraw
// from an event handled between two parts) is remembered and runs once when the current one has
// ended, so two compositions never run on the shared tables at the same time.
#pragma once

#include <string>

#include "core/app_state.h"
#include "core/services.h"

namespace kav {

class MakeHost {
 public:
  virtual ~MakeHost() = default;
  // The sprite maker is running (its button is disabled): Make does nothing then.
  virtual bool SpriteMakerRunning() = 0;
  virtual void SetDrawCaption(const std::string& caption) = 0;
  // Enables or disables "Make", "Save" and "Load".
  virtual void EnableDrawButtons(bool enabled) = 0;
  // Erases the canvas's drawing and makes it keep what is drawn.
  virtual void PrepareCanvas() = 0;
  // One composition of the part settings.
  virtual void Compose() = 0;
};

class MakeCommand {
 public:
  MakeCommand(const AppState& state, MakeHost& host, PlatformServices& services);
  void Run();
  bool Running() const { return running_; }

 private:
  const AppState& state_;
  MakeHost& host_;
  PlatformServices& services_;
  bool running_ = false;
  bool pending_ = false;
};

// A duration as "##0.000 seconds": at least one digit before the point and three after it.
std::string SecondsCaption(double seconds);

}  // namespace kav

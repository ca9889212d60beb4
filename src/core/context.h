// What the loaders and savers of the program's files need besides their own arguments: the
// state, the log, the platform services, the log window's popup option and the program folder.
#pragma once

#include <filesystem>

#include "core/app_state.h"
#include "core/services.h"

namespace kav {

// The log window as the file loaders see it: a loader of a required file beeps itself when
// "Popup on errors" is off, and shows the log window when it fails.
class LogWindowControl {
 public:
  virtual ~LogWindowControl() = default;
  virtual bool PopupOnErrors() = 0;
  virtual void ShowLogWindow() = 0;
};

struct Context {
  AppState& state;
  LogSink& log;
  PlatformServices& services;
  LogWindowControl& logWindow;
  std::filesystem::path programFolder;
};

}  // namespace kav

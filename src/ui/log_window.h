// Owns the log window: creates it (hidden) when the log first needs it, shows it for the main
// window's "Log" button, and unloads it at a rescan or at shutdown. Unloading saves the log
// settings, discards the list and puts the options back to the window's design defaults; the
// next message creates a fresh window.
#pragma once

#include <QPointer>
#include <functional>

#include "core/log.h"
#include "core/settings_store.h"
#include "ui/frm_log.h"

namespace kav {

class LogWindowManager {
 public:
  // Installs itself as the log's view provider.
  LogWindowManager(Log& log, SettingsStore& store, std::function<bool()> fatalError,
                   std::function<void()> unloadAllWindows);
  ~LogWindowManager();
  LogWindowManager(const LogWindowManager&) = delete;
  LogWindowManager& operator=(const LogWindowManager&) = delete;

  // The window, created hidden on first use.
  frmLog* Window();
  bool Loaded() const { return !window_.isNull(); }
  // Shows the window, modeless (the main window's "Log" button).
  void Show();
  // Empties the list when the window is loaded.
  void ClearList();
  // When loaded: saves the log settings, destroys the window, and resets the log's options.
  // Safe to call from inside one of the window's own handlers: the window goes away once
  // control is back in the event loop.
  void Unload();

 private:
  Log& log_;
  SettingsStore& store_;
  std::function<bool()> fatalError_;
  std::function<void()> unloadAllWindows_;
  QPointer<frmLog> window_;
};

}  // namespace kav

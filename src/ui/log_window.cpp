/*
 * Builds the log window only when a view is first asked for and hands it to the log through a
 * callback.
 */
#include "ui/log_window.h"

#include <utility>

namespace kav {

LogWindowManager::LogWindowManager(Log& log, SettingsStore& store, std::function<bool()> fatalError,
                                   std::function<void()> unloadAllWindows)
    : log_(log),
      store_(store),
      fatalError_(std::move(fatalError)),
      unloadAllWindows_(std::move(unloadAllWindows)) {
  log_.SetViewProvider([this]() -> LogView* {
    frmLog* window = Window();
    // Options loaded since the window was shown appear on its controls.
    if (window->isVisible()) window->Refresh();
    return window;
  });
}

LogWindowManager::~LogWindowManager() {
  // The callback captures this object, so it is removed before the window and the manager go.
  log_.SetViewProvider({});
  delete window_.data();
}

frmLog* LogWindowManager::Window() {
  if (window_.isNull()) window_ = new frmLog(log_, store_, fatalError_, unloadAllWindows_);
  return window_.data();
}

void LogWindowManager::Show() { Window()->PopUp(); }

void LogWindowManager::ClearList() {
  if (Loaded()) window_->ClearList();
}

void LogWindowManager::Unload() {
  if (!Loaded()) return;
  // Saving comes first, as the reset below would otherwise put the defaults into the store.
  // Clearing window_ before the deferred deletion makes Loaded() false at once, so a later request
  // builds a new window.
  log_.SaveLogSettings(store_);
  frmLog* window = window_.data();
  window_.clear();
  window->MarkUnloading();
  window->hide();
  window->deleteLater();
  log_.ResetToDesignDefaults();
}

}  // namespace kav

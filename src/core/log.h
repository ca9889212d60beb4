// The program's log: every part of the program files its messages through dLog with a level.
// A message passes when its level is at most the chosen filter level; it is then listed in the
// log window (coloured by level; an error may pop the window up) and appended to the log file.
// The log window itself is a LogView that the window layer provides; the first message creates it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/services.h"
#include "core/settings_store.h"

namespace kav {

// The state of the log window's option controls: "Popup on errors" and the four level buttons.
// Several level buttons may be true after a hand-edited settings store; the filter takes the
// first true of Error, Init, Basic, Detailed.
struct LogOptions {
  bool PopupOnErrors = true;
  bool Error = false, Init = false, Basic = false, Detailed = true;
  bool operator==(const LogOptions&) const = default;
};

// 1, 2, 3, 4 for the first selected of Error, Init, Basic, Detailed; 0 when none is selected.
int32_t FilterValue(const LogOptions& options);

// The list colour of a level as 0xRRGGBB: 0 dark blue, 1 dark red, 2 dark green, 3 black,
// 4 dark cyan; any other level black.
uint32_t LevelColour(int32_t level);

// One line of the log file: "[" level "] " time " " message, ended by CR LF.
std::string LogFileLine(int32_t level, const std::string& time, const std::string& message);

// What the log window does for a recorded message.
class LogView {
 public:
  virtual ~LogView() = default;
  // Appends the message with its time, coloured by level, and scrolls it into view.
  virtual void AddLogItem(const std::string& message, const std::string& time, int32_t level) = 0;
  // Shows the (maybe hidden) log window, modeless.
  virtual void PopUp() = 0;
};

class Log : public LogSink {
 public:
  // `logFile` is the full path of the log file ("kavelstrum.log" in the program folder).
  Log(PlatformServices& services, std::filesystem::path logFile);

  // Files a message; never fails towards the caller.
  void dLog(int32_t uDebugLevel, const std::string& msgMessage) override;

  LogOptions& Options() { return options_; }
  const LogOptions& Options() const { return options_; }
  // The window was unloaded: the options go back to the window's design defaults.
  void ResetToDesignDefaults() { options_ = LogOptions{}; }

  // dLog asks the provider for the window first (which creates it on first use); the provider
  // may return nullptr, and may be empty.
  void SetViewProvider(std::function<LogView*()> provider) { provider_ = std::move(provider); }

  // Section "Log": "PopupOnErrors" ("0"/"1"), then "Init", "Error", "Basic", "Detailed"
  // ("True"/"False"); each absent key keeps the current state.
  void LoadLogSettings(SettingsStore& store);
  void SaveLogSettings(SettingsStore& store);

  const std::filesystem::path& LogFile() const { return logFile_; }

 private:
  void AppendToFile(const std::string& line);

  PlatformServices& services_;
  std::filesystem::path logFile_;
  LogOptions options_;
  std::function<LogView*()> provider_;
};

}  // namespace kav

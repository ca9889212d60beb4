// The platform services and the settings store as the window program provides them:
// QSettings (organisation and application "Kavelstrum", a group per section), the system beep,
// Qt's pending events, the local time text and a monotonic clock.
#pragma once

#include <QElapsedTimer>
#include <QSettings>
#include <map>
#include <memory>
#include <string>

#include "core/services.h"
#include "core/settings_store.h"

namespace kav {

// Where the settings file is a pipe, a device or a folder (only on systems that keep settings in a
// file), it is neither read nor written: the settings are then the defaults, kept for this run only.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  // False when the settings file was found to be no regular file and is left alone.
  bool UsesSettingsFile() const { return settings_ != nullptr; }
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::unique_ptr<QSettings> settings_;
  std::map<std::string, std::string> thisRunOnly_;
};

class QtPlatformServices : public PlatformServices {
 public:
  QtPlatformServices();
  void Beep() override;
  void ProcessEvents() override;
  std::string TimeOfDayText() override;
  double MonotonicSeconds() override;

 private:
  QElapsedTimer clock_;
};

// Opens a local file with QDesktopServices: the system's handler for its kind (xdg-open on Linux,
// the shell's association on Windows).
class QtDocumentOpener : public DocumentOpener {
 public:
  bool OpenDocument(const std::string& path) override;
};

}  // namespace kav

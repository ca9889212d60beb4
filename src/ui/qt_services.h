// The platform services and the settings store as the window program provides them:
// QSettings (organisation and application "Kavelstrum", a group per section), the system beep,
// Qt's pending events, the local time text and a monotonic clock.
#pragma once

#include <QElapsedTimer>
#include <QSettings>

#include "core/services.h"
#include "core/settings_store.h"

namespace kav {

class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  QSettings settings_;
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

}  // namespace kav

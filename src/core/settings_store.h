// The per-user settings store: text values by section and key, read with a default.
// The window program keeps them with QSettings; tests use the in-memory store.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace kav {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetSetting(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) = 0;
  virtual void SaveSetting(const std::string& section, const std::string& key, const std::string& value) = 0;
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override {
    auto it = values_.find({section, key});
    return it == values_.end() ? defaultValue : it->second;
  }
  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override {
    values_[{section, key}] = value;
  }
  bool Has(const std::string& section, const std::string& key) const { return values_.count({section, key}) > 0; }
  const std::map<std::pair<std::string, std::string>, std::string>& Values() const { return values_; }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Check-box values stored as text: "0"/"1" (or any number, nonzero is checked), "True"/"False".
bool SettingToBool(const std::string& text, bool defaultValue);
std::string BoolSetting01(bool value);        // "0" or "1"
std::string BoolSettingTrueFalse(bool value);  // "True" or "False"

}  // namespace kav

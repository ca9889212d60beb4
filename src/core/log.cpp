#include "core/log.h"
#include "core/platform_files.h"

#include <array>
#include <fstream>
#include <utility>

namespace kav {

namespace {

constexpr const char* kSection = "Log";

}  // namespace

int32_t FilterValue(const LogOptions& options) {
  if (options.Error) return 1;
  if (options.Init) return 2;
  if (options.Basic) return 3;
  if (options.Detailed) return 4;
  return 0;
}

uint32_t LevelColour(int32_t level) {
  switch (level) {
    case 0: return 0x000080;  // dark blue
    case 1: return 0x800000;  // dark red
    case 2: return 0x008000;  // dark green
    case 3: return 0x000000;  // black
    case 4: return 0x008080;  // dark cyan
    default: return 0x000000;
  }
}

std::string LogFileLine(int32_t level, const std::string& time, const std::string& message) {
  return "[" + std::to_string(level) + "] " + time + " " + message + "\r\n";
}

Log::Log(PlatformServices& services, std::filesystem::path logFile)
    : services_(services), logFile_(std::move(logFile)) {}

void Log::dLog(int32_t uDebugLevel, const std::string& msgMessage) {
  // Whatever goes wrong here, the caller goes on as if the message had been filed.
  try {
    // The first message creates the window, so that it exists from here on.
    LogView* view = provider_ ? provider_() : nullptr;
    if (uDebugLevel > FilterValue(options_)) return;

    std::string time = services_.TimeOfDayText();
    if (view) view->AddLogItem(msgMessage, time, uDebugLevel);
    if (uDebugLevel == 1 && options_.PopupOnErrors) {
      services_.Beep();
      if (view) view->PopUp();
    }
    AppendToFile(LogFileLine(uDebugLevel, time, msgMessage));
  } catch (...) {
  }
}

void Log::AppendToFile(const std::string& line) {
  // Opened and closed for every line: no handle stays open between messages. Only a regular file
  // is written to: a pipe or a device in its place is left alone.
  if (const std::optional<platform::PathFacts> facts = platform::LookAt(logFile_);
      facts && facts->type != platform::EntryType::Regular) {
    return;
  }
  std::ofstream out(logFile_, std::ios::binary | std::ios::app);
  if (!out) return;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void Log::LoadLogSettings(SettingsStore& store) {
  options_.PopupOnErrors =
      SettingToBool(store.GetSetting(kSection, "PopupOnErrors", BoolSetting01(options_.PopupOnErrors)),
                    options_.PopupOnErrors);

  // The four level buttons in this order; turning one on turns the other three off, so the
  // last true one wins, and all false leaves none selected.
  const std::array<std::pair<const char*, bool LogOptions::*>, 4> buttons{{
      {"Init", &LogOptions::Init},
      {"Error", &LogOptions::Error},
      {"Basic", &LogOptions::Basic},
      {"Detailed", &LogOptions::Detailed},
  }};
  for (const auto& [key, member] : buttons) {
    bool current = options_.*member;
    bool value = SettingToBool(store.GetSetting(kSection, key, BoolSettingTrueFalse(current)), current);
    if (value) {
      for (const auto& other : buttons) options_.*(other.second) = false;
    }
    options_.*member = value;
  }
}

void Log::SaveLogSettings(SettingsStore& store) {
  store.SaveSetting(kSection, "PopupOnErrors", BoolSetting01(options_.PopupOnErrors));
  store.SaveSetting(kSection, "Init", BoolSettingTrueFalse(options_.Init));
  store.SaveSetting(kSection, "Error", BoolSettingTrueFalse(options_.Error));
  store.SaveSetting(kSection, "Basic", BoolSettingTrueFalse(options_.Basic));
  store.SaveSetting(kSection, "Detailed", BoolSettingTrueFalse(options_.Detailed));
}

}  // namespace kav

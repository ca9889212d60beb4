// Fakes of the platform services for tests: a log that records every message, a progress
// bar that records every call, and services that count beeps and event processing.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/services.h"

namespace kavtest {

struct LogLine {
  int level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

class RecordingLog : public kav::LogSink {
 public:
  void dLog(int32_t level, const std::string& message) override { lines.push_back({level, message}); }
  bool Contains(const std::string& text) const;
  bool Contains(int level, const std::string& text) const;
  // Number of messages that begin with `prefix`.
  int CountStartingWith(const std::string& prefix) const;
  std::vector<std::string> Texts() const;
  std::vector<LogLine> lines;
};

class FakeProgressBar : public kav::ProgressBar {
 public:
  void SetCaption(const std::string& text) override {
    caption = text;
    captions.push_back(text);
    valuesAtCaption.push_back(value);
  }
  void SetValue(int32_t v) override { value = v; }
  void SetMax(int32_t m) override { max = m; }
  int32_t Max() const override { return max; }
  void Advance(int32_t amount) override { value += amount; ++advances; }
  std::string caption = "Initializing";
  std::vector<std::string> captions;
  std::vector<int32_t> valuesAtCaption;  // the value when each caption was set
  int32_t value = 0;
  int32_t max = 100;
  int advances = 0;
};

// Records the documents the program asks the system to open; opens none.
class FakeDocumentOpener : public kav::DocumentOpener {
 public:
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return succeeds;
  }
  std::vector<std::string> opened;
  bool succeeds = true;
};

class FakeServices : public kav::PlatformServices {
 public:
  void Beep() override { ++beeps; }
  void ProcessEvents() override {
    ++eventRounds;
    if (onProcessEvents) onProcessEvents();
  }
  std::string TimeOfDayText() override { return timeText; }
  double MonotonicSeconds() override { return seconds; }
  int beeps = 0;
  int eventRounds = 0;
  std::function<void()> onProcessEvents;  // what a user does while the work lets events run
  std::string timeText = "12:34:56";
  double seconds = 0;
};

}  // namespace kavtest

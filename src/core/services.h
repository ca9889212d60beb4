// What the program's logic asks of the window system and the machine, as small interfaces:
// the log, the progress bar, the beep, letting pending window events run, the time of day, and
// opening a document in the program the system gives for it.
// The windows implement them with Qt; tests use fakes.
#pragma once

#include <cstdint>
#include <string>

namespace kav {

// Levels of dLog: 0 banner and "Init done", 1 errors, 2 stages and file loads and saves,
// 3 basic debug, 4 detailed debug.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void dLog(int32_t uDebugLevel, const std::string& msgMessage) = 0;
};

// A progress bar with a caption drawn over it. The value may pass the maximum: the bar then
// shows full.
class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual void SetMax(int32_t max) = 0;
  virtual int32_t Max() const = 0;
  virtual void Advance(int32_t amount = 1) = 0;
};

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  virtual void Beep() = 0;
  // Lets pending window events run (repaints, clicks) during long work.
  virtual void ProcessEvents() = 0;
  // The current time of day as the user's locale writes it, for the log.
  virtual std::string TimeOfDayText() = 0;
  // Seconds on a monotonic clock, for durations.
  virtual double MonotonicSeconds() = 0;
};

// Opens a document of the program's own (the help page) in the program the system gives for its
// kind: a web page in the web browser. False when the system could not open it.
class DocumentOpener {
 public:
  virtual ~DocumentOpener() = default;
  virtual bool OpenDocument(const std::string& path) = 0;
};

}  // namespace kav

// What the console program's commands share: readers of the values typed on the command line
// (whole numbers, decimal numbers, effect codes and pigment lists, names without regard to case)
// and the log that writes the program's messages to standard error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <string_view>
#include <system_error>

#include "core/atomic_file.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "core/quiet_services.h"

namespace kav::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A whole number written in decimal with an optional sign and nothing else ("+7", "-3").
std::optional<int32_t> ParseInt32(std::string_view text);
// A decimal number with an optional sign and fraction and nothing else ("1.5", "-2", ".5").
std::optional<double> ParseDecimal(std::string_view text);

// Equal without regard to the case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b);

// The effect code of a pigment effect given by its code ("200") or name ("tint", "Mask (Exclude)").
std::optional<int32_t> EffectCode(std::string_view text);

// "CODE:P1<sep>P2<sep>...<sep>Pn" with 1 <= n <= 12; parameters left out at the end are 0, and each
// lies in kPigmentParamMin..kPigmentParamMax (a colour effect's numbers are colour values and
// weights; far larger ones only overflow the drawing). An empty result and the reason in `why`
// when malformed.
inline constexpr int32_t kPigmentParamMin = -32768;
inline constexpr int32_t kPigmentParamMax = 32767;
std::optional<PigmentSlot> ParsePigment(std::string_view text, char separator, std::string& why);

// `text` with each line longer than `width` characters broken at its blanks, the lines after the
// first indented as it is (a word longer than a line stands alone); the breaks it has are kept.
// A kKeepTogether is a blank that is not broken at ("Mask (Exclude)" in a list of names).
inline constexpr char kKeepTogether = '\x1f';
std::string Wrapped(const std::string& text, size_t width);

// The extension of a file name in lower case, with its dot (".png"); empty when there is none.
std::string LowerExtension(const std::string& path);

// The level-4 lines of sprite and attachment files that are missing ("... not found"), which the
// commands show beside the errors.
bool MissingFileLine(int32_t level, const std::string& message);

// The lines of a warning that the log writes at the errors' level: the sprite reader's "wrong
// terminator" and the path line after it. They are shown, but do not fail a command.
bool WarningLine(int32_t level, const std::string& message);

// The argument "--" that ends the options: every argument after it is taken as it is.
inline constexpr std::string_view kEndOfOptions = "--";


// Why the write of `path` failed with `error`: a missing folder, a folder in the way, or the
// system's own words ("Permission denied"). An empty `error` means that the picture itself could
// not be encoded.
std::string WhyNotWritten(const std::string& path, const std::error_code& error);
// "cannot write PATH: " and the reason.
std::string CannotWrite(const std::string& path, const std::error_code& error);

// Text from files or the command line as the console shows it: control characters, which a
// terminal would act on (an escape sequence in a creature's name), are made visible as the C
// language writes them ("\e", "\n", "\t", "\x01", "\u009b" for those above 127), and so is
// every byte that is no part of valid UTF-8 ("\xff").
std::string ConsoleText(std::string_view text);

// The most of an argument a message repeats: beyond it the argument is cut and "…" put after it.
inline constexpr size_t kEchoedMost = 200;
// `message` with every place it repeats one of `echoed` (the arguments it may name, a file name)
// cut to kEchoedMost characters and "…", so that a huge argument does not fill the screen.
std::string ShortenEchoes(std::string message, std::initializer_list<std::string_view> echoed);

// Writes "kavelstrum-cli: <message>" as one line to standard error (as ConsoleText shows it) and
// gives `status` back.
int Fail(int status, const std::string& message);

// The folder a command writes many files into ("sprites --out", "export --photos"), made with the
// folders above it when missing. It remembers the folders it made, so that a run that wrote
// nothing can take them away again.
class OutputFolder {
 public:
  // Makes `folder` where it is missing. False with the reason in `error` ("cannot make the output
  // folder DIR: ...") when it cannot be made or something else than a folder stands there.
  bool Make(const std::string& folder, std::string& error);
  // Takes away the folders Make made, innermost first, when they are empty.
  void RemoveMade() const;

 private:
  std::vector<std::filesystem::path> made_;  // outermost first
};

// Pictures that could not be written, grouped by reason, so that a folder that cannot be written
// gives one line and not one for each of thousands of pictures.
class WriteFailures {
 public:
  void Add(const std::string& path, const std::error_code& error);
  int Count() const { return count_; }
  // One line for each reason, in the order the reasons were first met, through Fail:
  // "COMMAND: cannot write PATH: REASON (and N more pictures alike)", PATH the first picture.
  void Report(const std::string& command) const;

 private:
  struct Group {
    std::string reason;
    std::string firstPath;
    int count = 0;
  };
  std::vector<Group> groups_;
  int count_ = 0;
};

// The end of every run: standard output flushed. When what was written there could not be written
// (a full disk, a closed pipe), a line says so and a run that had gone well ends with status 1.
int FinishStandardOutput(int status);

// The platform services of a program without a window: nothing to beep with, no events to let
// run; a monotonic clock.
class ConsoleServices : public PlatformServices {
 public:
  void Beep() override {}
  void ProcessEvents() override {}
  std::string TimeOfDayText() override { return {}; }
  double MonotonicSeconds() override;
};

// The log of loading, reading and drawing, on standard error. Shows the messages up to
// `maxLevel`, and those of higher levels that `alsoShow` picks; counts the errors (level 1).
class StderrLog : public LogSink {
 public:
  explicit StderrLog(int32_t maxLevel, std::function<bool(int32_t, const std::string&)> alsoShow = {})
      : maxLevel_(maxLevel), alsoShow_(std::move(alsoShow)) {}
  void dLog(int32_t level, const std::string& message) override;
  int errors = 0;  // level-1 lines that are no warning (WarningLine)

 private:
  int32_t maxLevel_;
  std::function<bool(int32_t, const std::string&)> alsoShow_;
};

// Holds back the messages of one step (a loader, the sprite reader), so that the command can
// report the step's failure in a line of its own, or pass the messages on when the step went.
class HeldLog : public LogSink {
 public:
  void dLog(int32_t level, const std::string& message) override { lines_.emplace_back(level, message); }
  // The first message of level 1 that is no warning (WarningLine); empty when there was none.
  std::string FirstError() const;
  // Hands every message held to `log`, in order.
  void PassOn(LogSink& log) const;

 private:
  std::vector<std::pair<int32_t, std::string>> lines_;
};

}  // namespace kav::cli

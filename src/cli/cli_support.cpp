/*
 * Gives the commands their common ground: strict parsing of numbers and pigments, wrapping of help
 * text, messages on standard error, and the handling of output folders and failed writes. The
 * parsers accept a text as a whole or not at all; ParsePigment builds on EffectCode and both on
 * ParseInt32. Messages go through Fail, which escapes control characters with ConsoleText and
 * returns the status it was given, so that a command can return the call itself. WhyNotWritten
 * puts an error code into words for CannotWrite and for WriteFailures, which gathers failures with
 * the same reason.
 */
#include "cli/cli_support.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "datafiles/game_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kav::cli {

std::optional<int32_t> ParseInt32(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // std::from_chars takes no plus sign, so it is removed by hand; without this test "+-5" would
    // then pass as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached too: "12x" reads as 12 but stops at the x and is refused. A number too
  // large for 32 bits comes back as an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  // Plain decimal notation only: no exponents, no "inf" or "nan".
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
      })) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Catches what the test of the characters lets through: "1-2" has only allowed ones, but the
  // reading stops at the minus sign.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool SameLetters(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes the length from `a` alone and would read
  // past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<int32_t> EffectCode(std::string_view text) {
  std::optional<int32_t> code = ParseInt32(text);
  for (const EffectInfo& effect : EffectTable) {
    // Text that reads as a number is compared with the codes only, other text with the names only.
    // A number that is in no table entry is refused, too.
    if (code ? *code == effect.Code : SameLetters(text, effect.Name)) return effect.Code;
  }
  return std::nullopt;
}

std::optional<PigmentSlot> ParsePigment(std::string_view text, char separator, std::string& why) {
  const std::string format = std::string("CODE:P1") + separator + "..." + separator + "P12";
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    why = "expected " + format;
    return std::nullopt;
  }
  PigmentSlot slot;
  const std::optional<int32_t> code = EffectCode(text.substr(0, colon));
  if (!code) {
    why = "unknown effect \"" + std::string(text.substr(0, colon)) + "\"";
    return std::nullopt;
  }
  slot.Effect = *code;
  std::string_view params = text.substr(colon + 1);
  // Takes one parameter a round: "1,2" stores 1, drops "1," and then stores 2 and stops. Fewer
  // than the full count is fine, and the rest keep the defaults of PigmentSlot. A separator at the
  // end leaves an empty parameter, which is refused.
  for (int i = 0;; ++i) {
    const size_t next = params.find(separator);
    const std::string_view param = params.substr(0, next);
    // Must come before the storing below, which would otherwise write past the end of the array.
    if (i == kPigmentParams) {
      why = "more than 12 parameters";
      return std::nullopt;
    }
    const std::optional<int32_t> value = ParseInt32(param);
    if (!value) {
      why = "parameter " + std::to_string(i + 1) + " \"" + std::string(param) + "\" is not a whole number";
      return std::nullopt;
    }
    if (*value < kPigmentParamMin || *value > kPigmentParamMax) {
      why = "parameter " + std::to_string(i + 1) + " " + std::to_string(*value) + " is outside " +
            std::to_string(kPigmentParamMin) + ".." + std::to_string(kPigmentParamMax);
      return std::nullopt;
    }
    slot.Param[static_cast<size_t>(i)] = *value;
    if (next == std::string_view::npos) break;
    params.remove_prefix(next + 1);
  }
  return slot;
}

std::string Wrapped(const std::string& text, size_t width) {
  std::string wrapped;
  // Runs up to and including the size, so that an empty text and the empty piece after a last line
  // break get their round as well.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    const size_t indent = std::min(line.find_first_not_of(' '), line.size());
    while (line.size() > width) {
      // With width 10, "  aaa bbb ccc" is cut at the blank at 9 and goes on as "  ccc", with the
      // indent repeated. A blank right at the width still counts, as the line before it is then
      // exactly full.
      size_t cut = line.rfind(' ', width);
      // A cut inside the indent would leave the line as it was and the loop would never end, so
      // the first blank beyond the width is taken instead.
      if (cut == std::string::npos || cut <= indent) cut = line.find(' ', width);  // a word longer than a line
      const size_t next = cut == std::string::npos ? std::string::npos : line.find_first_not_of(' ', cut);
      if (next == std::string::npos) break;
      wrapped += line.substr(0, cut) + '\n';
      line = std::string(indent, ' ') + line.substr(next);
    }
    wrapped += line;
    if (end < text.size()) wrapped += '\n';
    start = end + 1;
  }
  // Done after the wrapping, so that no line is broken at such a character.
  std::replace(wrapped.begin(), wrapped.end(), kKeepTogether, ' ');
  return wrapped;
}

std::string LowerExtension(const std::string& path) {
  // The dot stays: "walk.GIF" gives ".gif".
  std::string extension = Utf8FromPath(PathFromUtf8(path).extension());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

double ConsoleServices::MonotonicSeconds() {
  // Counts from an arbitrary start, so only the difference between two calls means anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool MissingFileLine(int32_t level, const std::string& message) {
  // The wording is part of the test, so a change in how these lines are phrased has to be made
  // here too.
  return level == 4 && (message.ends_with(" not found") || message.ends_with(" not found!"));
}

bool WarningLine(int32_t level, const std::string& message) {
  // The sprite reader's only lines of its own name are the terminator warning and its path.
  return level == 1 && message.starts_with("ReadImage: ");
}

std::string CannotWrite(const std::string& path, const std::error_code& error) {
  return "cannot write " + path + ": " + WhyNotWritten(path, error);
}

std::string WhyNotWritten(const std::string& path, const std::error_code& error) {
  std::string why;
  std::error_code ignored;
  const std::filesystem::path file = PathFromUtf8(path);
  // A bare file name has no parent path; its folder is the current one.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!error) {
    why = "the picture could not be encoded";
  } else if (error == platform::NotAFileError() && !std::filesystem::is_directory(file, ignored)) {
    why = "it is not a file (a device, a pipe or a socket is never replaced)";
  } else if (std::filesystem::is_directory(file, ignored)) {
    why = "a folder of that name is in the way";
  } else if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    // The deepest part of the folder's path that is there: a file where a folder should be, or
    // else the folder is missing.
    std::filesystem::path there = folder;
    while (!there.empty() && !std::filesystem::exists(there, ignored)) there = there.parent_path();
    // For "out/a/walk.gif" with a plain file "out", the search climbs from "out/a" to "out" and
    // blames that one.
    if (!there.empty() && !std::filesystem::is_directory(there, ignored)) {
      why = Utf8FromPath(there) + " is not a folder";
    } else {
      why = there == folder ? error.message() : "there is no folder " + Utf8FromPath(folder);
    }
  } else {
    why = error.message();
  }
  return why;
}

std::string ConsoleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escaped[16];
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      // A byte that starts no valid sequence is escaped alone, and the reading resumes at the very
      // next byte.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
      ++i;
      continue;
    }
    if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080..U+009F, the second set of control characters (U+009B starts an escape sequence).
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += escaped;
    } else if (length > 1 || (byte >= 0x20 && byte != 0x7F)) {
      out.append(text.substr(i, length));
    } else {
      if (byte == 0x1B) {
        out += "\\e";
      } else if (byte >= 0x07 && byte <= 0x0D) {
        out += '\\';
        // The letters stand in the order of the codes from 0x07: a line feed, 0x0A, is at index 3,
        // the n.
        out += "abtnvfr"[byte - 0x07];
      } else {
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
      }
    }
    i += length;
  }
  return out;
}

std::string ShortenEchoes(std::string message, std::initializer_list<std::string_view> echoed) {
  for (std::string_view text : echoed) {
    if (text.size() <= kEchoedMost) continue;
    // Cut at the start of a character, never inside one.
    size_t cut = kEchoedMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::string shortened = std::string(text.substr(0, cut)) + "\u2026";
    // The search resumes behind the shortened text, so that what was just put in is not searched
    // again.
    for (size_t at = message.find(text); at != std::string::npos; at = message.find(text, at + shortened.size())) {
      message.replace(at, text.size(), shortened);
    }
  }
  return message;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kavelstrum-cli: %s\n", ConsoleText(message).c_str());
  return status;
}

bool OutputFolder::Make(const std::string& folder, std::string& error) {
  made_.clear();
  const std::filesystem::path path = PathFromUtf8(folder);
  for (std::filesystem::path above = path; !above.empty(); above = above.parent_path()) {
    std::error_code ignored;
    // A root is its own parent, so without the second test the loop would not end there.
    if (std::filesystem::exists(above, ignored) || above == above.parent_path()) break;
    // Outermost first: for "out/a/b" with only "out" present the list is "out/a", "out/a/b".
    made_.insert(made_.begin(), above);
  }
  std::error_code made;
  std::filesystem::create_directories(path, made);
  std::error_code looked;
  if (made || !std::filesystem::is_directory(path, looked)) {
    error = "cannot make the output folder " + folder + (made ? ": " + made.message() : std::string());
    return false;
  }
  return true;
}

void OutputFolder::RemoveMade() const {
  std::error_code ignored;
  // Goes from the deepest folder up, since remove takes only empty ones; a folder that holds
  // something stays, and the error is ignored.
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) std::filesystem::remove(*folder, ignored);
}

void WriteFailures::Add(const std::string& path, const std::error_code& error) {
  ++count_;
  const std::string reason = WhyNotWritten(path, error);
  // Failures are grouped by the text of their reason, and only the first path of each group is
  // kept.
  const auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.reason == reason; });
  if (group != groups_.end()) {
    ++group->count;
  } else {
    groups_.push_back({reason, path, 1});
  }
}

void WriteFailures::Report(const std::string& command) const {
  for (const Group& group : groups_) {
    // Three alike give the first path and "(and 2 more pictures alike)".
    Fail(kExitFailed, command + ": cannot write " + group.firstPath + ": " + group.reason +
                          (group.count > 1 ? " (and " + std::to_string(group.count - 1) + " more pictures alike)"
                                           : std::string()));
  }
}

int FinishStandardOutput(int status) {
  // Cleared so that the reason printed below is not left over from an earlier call.
  errno = 0;
  // Buffered output may fail only when it is flushed; ferror also finds a write that failed
  // earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const std::string why = errno != 0 ? std::strerror(errno) : "write error";
  Fail(kExitFailed, "cannot write to standard output: " + why);
  // A status that already tells of a failure is kept.
  return status == kExitDone ? kExitFailed : status;
}

void StderrLog::dLog(int32_t level, const std::string& message) {
  // Counted before the level filter, so errors that are not printed count as well.
  if (level == 1 && !WarningLine(level, message)) ++errors;
  if (level <= maxLevel_ || (alsoShow_ && alsoShow_(level, message))) {
    std::fprintf(stderr, "%s\n", ConsoleText(message).c_str());
  }
}

std::string HeldLog::FirstError() const {
  for (const auto& [level, message] : lines_)
    if (level == 1 && !WarningLine(level, message)) return message;
  return {};
}

// Replays the lines in the order they were held, with their levels, so that the other log can
// apply its own filter.
void HeldLog::PassOn(LogSink& log) const {
  for (const auto& [level, message] : lines_) log.dLog(level, message);
}

}  // namespace kav::cli

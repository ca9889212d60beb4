/*
 * Picks string values out of registry text in one pass over its lines. A section header sets a
 * pointer to that key's map, or null when the key is not wanted, and the value lines below it are
 * stored through that pointer. EscapedText decodes paths, names and values alike and leaves its
 * position after the closing character, where the caller goes on. Lookups fold case with the same
 * function as the reader, so the two match.
 */
#include "datafiles/wine_registry.h"

#include <algorithm>

#include "datafiles/game_text.h"

namespace kav {

namespace {

// Folds ASCII letters only, whatever the locale. The bytes of longer UTF-8 characters pass
// unchanged, so names differing in the case of an accented letter stay different keys.
std::string LowerRegistryText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The -1 for any other character is what ends the digit loop of a \x escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A NUL or half of a surrogate pair stands for no character of its own here.
uint32_t RegistryCharacter(uint32_t code) { return code == 0 || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code; }

// Reads the escaped text from `at` up to the unescaped `end` character; `at` is left after it.
// Nothing when the text is not closed on the line.
std::optional<std::string> EscapedText(std::string_view line, size_t& at, char end) {
  std::string text;
  while (at < line.size()) {
    const char c = line[at++];
    if (c == end) return ValidUtf8(text);
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash as the last character escapes nothing, so the text counts as not closed.
    if (at >= line.size()) return std::nullopt;
    const char escaped = line[at++];
    switch (escaped) {
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case '0':
        text += "\xEF\xBF\xBD";
        break;
      case 'x': {
        uint32_t code = 0;
        int digits = 0;
        // Takes one to four digits, stopping at the first character that is not hexadecimal: \xe9t
        // gives code 0xE9 and then a plain t, while in \x00e91 the 1 is already text.
        while (digits < 4 && at < line.size() && HexDigit(line[at]) >= 0) {
          code = code * 16 + static_cast<uint32_t>(HexDigit(line[at++]));
          ++digits;
        }
        if (digits == 0) return std::nullopt;
        AppendUtf8(text, RegistryCharacter(code));
        break;
      }
      default:
        text += escaped;  // a backslash, a quote, a bracket
    }
  }
  return std::nullopt;
}

bool Wanted(const std::string& lowerPath, const std::vector<std::string>& wanted) {
  for (const std::string& prefix : wanted) {
    if (lowerPath.size() < prefix.size() || lowerPath.compare(0, prefix.size(), prefix) != 0) continue;
    // The match must end where a name ends. The index is in range because the path is longer than
    // the prefix once the first test fails.
    if (lowerPath.size() == prefix.size() || lowerPath[prefix.size()] == '\\') return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> WineRegistry::Value(std::string_view path, std::string_view name) const {
  const auto key = Keys.find(LowerRegistryText(path));
  if (key == Keys.end()) return std::nullopt;
  const auto value = key->second.find(LowerRegistryText(name));
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

std::vector<std::string> WineRegistry::KeyPaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, values] : Keys) paths.push_back(path);
  return paths;
}

WineRegistry ReadWineRegistry(std::string_view bytes, const std::vector<std::string>& wanted) {
  std::vector<std::string> lowerWanted;
  for (const std::string& prefix : wanted) lowerWanted.push_back(LowerRegistryText(prefix));
  WineRegistry registry;
  std::map<std::string, std::string>* section = nullptr;  // the wanted key being read, if any
  bool continued = false;  // the previous line ended in a backslash: this one goes on with it
  size_t at = 0;
  while (at < bytes.size()) {
    // Without a final newline the search gives npos; the clamp to the size lets the last line
    // still be read, and the next position then ends the loop.
    const size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    // The carriage return has to go before the test for a trailing backslash, which it would hide.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool wasContinued = continued;
    // Worked out even for a line that is itself a continuation, so a value spread over many lines
    // is passed over to its end.
    continued = !line.empty() && line.back() == '\\';
    if (wasContinued || line.empty()) continue;
    if (line.front() == '[') {
      size_t from = 1;
      const std::optional<std::string> path = EscapedText(line, from, ']');
      // Cleared before the path is judged, so values under an unreadable or unwanted header cannot
      // land in the previous key.
      section = nullptr;
      if (path) {
        const std::string lower = LowerRegistryText(*path);
        // The pointer stays good while further keys are added, as std::map does not move its
        // elements. The key is created here, so one without string values is kept too, and a
        // repeated header goes on with the same map.
        if (Wanted(lower, lowerWanted)) section = &registry.Keys[lower];
      }
      continued = false;
      continue;
    }
    if (section == nullptr) continue;
    std::string name;
    size_t from = 0;
    if (line.front() == '@') {
      from = 1;
    } else if (line.front() == '"') {
      from = 1;
      const std::optional<std::string> read = EscapedText(line, from, '"');
      if (!read) continue;
      name = *read;
    } else {
      continue;  // a comment, a #time or #arch line
    }
    // The equals sign must follow the closing quote or the @ directly; with a space between, the
    // line is skipped.
    if (from >= line.size() || line[from] != '=') continue;
    std::string_view value = line.substr(from + 1);
    if (value.substr(0, 7) == "str(2):") value.remove_prefix(7);
    if (value.empty() || value.front() != '"') continue;  // a number or binary value
    size_t inValue = 1;
    const std::optional<std::string> text = EscapedText(value, inValue, '"');
    if (!text) continue;
    (*section)[LowerRegistryText(name)] = *text;
  }
  return registry;
}

}  // namespace kav

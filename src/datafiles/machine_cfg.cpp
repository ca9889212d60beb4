/*
 * Turns the text of a machine.cfg into a map of entries, then into ordered folder lists per kind
 * of file. ReadMachineCfg cuts the bytes into lines, has CfgWords split each one, and files the
 * pairs under lower-cased keys. FolderListsOf works only on that finished map, partly through
 * Value and partly by scanning the keys for numbered sets. Storing and looking up must lower-case
 * in the same way, or entries would no longer be found.
 */
#include "datafiles/machine_cfg.h"

#include <algorithm>

#include "datafiles/game_text.h"

namespace kav {

namespace {

// More problems than this are summed up in one last line.
constexpr size_t kMostCfgProblems = 20;

// Changes A to Z only, so the bytes of accented or multi-byte characters stay as they are and the
// result does not depend on the locale.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsCfgSpace(char c) { return c == ' ' || c == '\t'; }

// The words of one line: bare words and quoted strings. Nothing when a quote is left open.
std::optional<std::vector<std::string>> CfgWords(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    while (at < line.size() && IsCfgSpace(line[at])) ++at;
    // A blank line ends here with an empty list, which ReadMachineCfg passes over silently; the
    // missing result of an open quote is reported as a problem instead.
    if (at >= line.size()) return words;
    std::string word;
    if (line[at] == '"') {
      ++at;
      bool closed = false;
      while (at < line.size()) {
        const char c = line[at++];
        if (c == '"') {
          closed = true;
          break;
        }
        // The escaped character is taken before it can be tested as a closing quote: "a\"b" in
        // quotes gives a"b, and a doubled backslash gives one. Bare words keep their backslashes
        // unchanged.
        if (c == '\\' && at < line.size()) {
          word += line[at++];
        } else {
          word += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (at < line.size() && !IsCfgSpace(line[at])) word += line[at++];
    }
    // Reached for an empty quoted string too, so "" counts as a word and can be a key's value.
    words.push_back(std::move(word));
  }
}

void AddProblem(MachineCfg& cfg, size_t& problems, std::string text) {
  // Counts past the limit as well, so that ReadMachineCfg can tell how many problems were left
  // out.
  ++problems;
  if (cfg.Problems.size() < kMostCfgProblems) cfg.Problems.push_back(std::move(text));
}

// "Auxiliary 12 Body Data Directory" of the kind word "body data" → 12.
std::optional<int64_t> AuxiliaryNumber(std::string_view lowerKey, std::string_view lowerWord) {
  constexpr std::string_view kStart = "auxiliary ";
  const std::string end = " " + std::string(lowerWord) + " directory";
  // The length test demands at least one character between start and end, and keeps the
  // subtractions below from wrapping. "auxiliary main directory" has 24 characters against 10 +
  // 15, so its one blank cannot serve both parts.
  if (lowerKey.size() <= kStart.size() + end.size() || lowerKey.substr(0, kStart.size()) != kStart ||
      lowerKey.substr(lowerKey.size() - end.size()) != end) {
    return std::nullopt;
  }
  const std::string_view digits = lowerKey.substr(kStart.size(), lowerKey.size() - kStart.size() - end.size());
  // Nine digits are more sets than any game has, and no number overflows.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // Leading zeros vanish here: "07" and "7" name the same set.
    number = number * 10 + (c - '0');
  }
  return number;
}

// `folder` and `name` joined with the separator the folder's text uses.
std::string JoinCfgPath(const std::string& folder, std::string_view name) {
  // Without a real folder the bare name is returned, so the default stays "Images" and does not
  // become "./Images".
  if (folder.empty() || folder == ".") return std::string(name);
  // A backslash is used only when the folder has one and no slash: "C:\Game" gives
  // "C:\Game\Images", while a folder with both, or neither, gets a slash.
  const bool windows = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  const char separator = windows ? '\\' : '/';
  std::string joined = folder;
  if (joined.back() != '/' && joined.back() != '\\') joined += separator;
  return joined + std::string(name);
}

}  // namespace

std::optional<std::string> MachineCfg::Value(std::string_view key) const {
  const auto found = Entries.find(LowerAscii(key));
  if (found == Entries.end()) return std::nullopt;
  return found->second.Value;
}

MachineCfg ReadMachineCfg(std::string_view bytes) {
  MachineCfg cfg;
  size_t problems = 0;
  size_t lineNumber = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    // With no line break left, find gives npos and min turns it into the end of the bytes; `at`
    // then lands past the end and the loop stops after this last line.
    const size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::optional<std::vector<std::string>> words = CfgWords(line);
    if (words && words->empty()) continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!words) {
      AddProblem(cfg, problems, where + "a quoted text is not closed; the line is skipped");
      continue;
    }
    if (words->size() != 2) {
      AddProblem(cfg, problems, where + "not one key and one value; the line is skipped");
      continue;
    }
    // Splitting came first, on raw bytes: quotes, blanks and backslashes are ASCII and read the
    // same in Windows-1252 and UTF-8.
    MachineCfg::Entry entry{TextFromGame((*words)[0]), TextFromGame((*words)[1]), lineNumber};
    const std::string lower = LowerAscii(entry.Key);
    // emplace leaves an existing entry alone, so `placed` still holds the earlier line number for
    // the message. `entry` is passed as a copy because it is needed again below.
    const auto [placed, added] = cfg.Entries.emplace(lower, entry);
    if (!added) {
      AddProblem(cfg, problems,
                 where + "\"" + OneLineText(entry.Key) + "\" was given on line " + std::to_string(placed->second.Line) +
                     " too; the last is used");
      placed->second = std::move(entry);
    }
  }
  // Differs only once the limit was hit: 23 problems leave 20 in the list and add "and 3 more
  // lines alike".
  if (problems > cfg.Problems.size()) {
    cfg.Problems.push_back("and " + std::to_string(problems - cfg.Problems.size()) + " more lines alike");
  }
  return cfg;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view CfgKindWord(GameFileKind kind) {
  switch (kind) {
    case GameFileKind::Images:
      return "Images";
    case GameFileKind::BodyData:
      return "Body Data";
    case GameFileKind::Genetics:
      return "Genetics";
    case GameFileKind::ExportedCreatures:
      return "Exported Creatures";
  }
  return "";
}

std::string_view DefaultKindFolder(GameFileKind kind) {
  return kind == GameFileKind::ExportedCreatures ? "My Creatures" : CfgKindWord(kind);
}

CfgFolderLists FolderListsOf(const MachineCfg& cfg) {
  CfgFolderLists lists;
  const std::string main = cfg.Value("Main Directory").value_or(".");
  for (GameFileKind kind : kAllGameFileKinds) {
    // The enumerator's value is the index, so the kinds must stay numbered from 0 without gaps,
    // below kGameFileKinds.
    std::vector<std::string>& folders = lists.Folders[static_cast<size_t>(kind)];
    const std::optional<std::string> own = cfg.Value(std::string(CfgKindWord(kind)) + " Directory");
    // A folder given for the kind is taken as written and not joined to the main directory.
    folders.push_back(own ? *own : JoinCfgPath(main, DefaultKindFolder(kind)));
    // An auxiliary set that names its main folder and not this kind's has it under the default name.
    std::map<int64_t, std::string> auxiliary;
    for (const auto& [lowerKey, entry] : cfg.Entries) {
      if (const std::optional<int64_t> number = AuxiliaryNumber(lowerKey, "main")) {
        auxiliary.emplace(*number, JoinCfgPath(entry.Value, DefaultKindFolder(kind)));
      }
    }
    // Runs second so that a kind's own folder replaces the default from the first pass, whatever
    // the order of the keys. With set 2 having main "/mods" and images "/pics", Images gets
    // "/pics" and Genetics gets "/mods/Genetics".
    for (const auto& [lowerKey, entry] : cfg.Entries) {
      if (const std::optional<int64_t> number = AuxiliaryNumber(lowerKey, LowerAscii(CfgKindWord(kind)))) {
        auxiliary[*number] = entry.Value;
      }
    }
    // The map sorts by number, putting set 2 before set 10; the text keys of Entries would sort
    // them the other way round.
    for (const auto& [number, folder] : auxiliary) folders.push_back(folder);
  }
  if (const std::optional<std::string> chosen = cfg.Value("Main Auxiliary")) {
    // stoll throws on empty or overlong numbers, and all_of is true for an empty text, hence the
    // tests before it. Any other value leaves MainAuxiliary unset.
    if (!chosen->empty() && chosen->size() <= 9 &&
        std::all_of(chosen->begin(), chosen->end(), [](char c) { return c >= '0' && c <= '9'; })) {
      lists.MainAuxiliary = std::stoll(*chosen);
    }
  }
  return lists;
}

}  // namespace kav

#include "gamedata/att_files.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/file_lookup.h"
#include "core/numbers.h"
#include "core/platform_files.h"
#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "core/path_text.h"

namespace kav {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kAgesRead = 7;  // ages 0 (Baby) to 6 (Senile) have files
constexpr int32_t kLastAge = kAgeDigits - 1;
constexpr int32_t kLastDigit = kSpeciesDigits - 1;
constexpr int32_t kLastBreed = kBreedLetters - 1;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// The character the game's names use for a part or breed number: 65 + the number.
char NameLetter(int32_t number) { return static_cast<char>(static_cast<unsigned char>(65 + number)); }

// Calls `visit(name, hidden)` for every regular file (also behind a link) of an open folder.
template <typename Visit>
void ForEachRegularFile(const platform::Folder& folder, const fs::path& path, Visit visit) {
  std::vector<platform::FolderEntry> entries;
  std::error_code error;
  if (!folder.List(entries, error)) return;
  for (const platform::FolderEntry& entry : entries) {
    bool regular = entry.type == platform::EntryType::Regular;
    if (entry.type == platform::EntryType::Link) {
      std::optional<platform::PathFacts> target = platform::LookAt(path / PathFromUtf8(entry.name));
      regular = target && target->type == platform::EntryType::Regular;
    }
    if (regular) visit(std::string_view(entry.name), entry.hidden);
  }
}

// An open folder, found without regard to case.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& folder) {
    if (std::optional<fs::path> resolved = ResolvePath(PathFromUtf8(folder))) {
      std::error_code error;
      path_ = *resolved;
      folder_ = platform::Folder::Open(path_, error);
    }
  }

  bool IsOpen() const { return folder_.IsOpen(); }
  const platform::Folder& Folder() const { return folder_; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  platform::Folder folder_;
};

// The regular files of one folder, listed once and looked up by name without regard to case.
// Reading thousands of attachment files through this map costs one listing, not one per file.
class FolderNames {
 public:
  explicit FolderNames(const std::string& folder) : folder_(folder) {
    if (!folder_.IsOpen()) return;
    ForEachRegularFile(folder_.Folder(), folder_.Path(), [&](std::string_view name, bool hidden) {
      if (hidden) hidden_.emplace(name);
      auto [it, added] = first_.try_emplace(AsciiLower(name), name);
      if (added) return;
      // Several spellings of one name: remember them all; the first in name order stands for them.
      std::vector<std::string>& all = spellings_[it->first];
      if (all.empty()) all.push_back(it->second);
      all.emplace_back(name);
      if (name < it->second) it->second = name;
    });
  }

  // The opened folder, for opening the names found in it.
  const platform::Folder& Folder() const { return folder_.Folder(); }
  // The folder as it is named on the disk.
  const fs::path& Path() const { return folder_.Path(); }

  // The real name of the regular file called `name` without regard to case: the name written
  // exactly when the folder holds several spellings, otherwise the first in name order.
  const std::string* Find(const std::string& name, bool includeHidden) const {
    const std::string* found = Spelling(name);
    if (found && !includeHidden && hidden_.count(*found) != 0) return nullptr;
    return found;
  }

 private:
  const std::string* Spelling(const std::string& name) const {
    const std::string lower = AsciiLower(name);
    auto it = first_.find(lower);
    if (it == first_.end()) return nullptr;
    if (!spellings_.empty()) {
      auto several = spellings_.find(lower);
      if (several != spellings_.end()) {
        auto exact = std::find(several->second.begin(), several->second.end(), name);
        if (exact != several->second.end()) return &*exact;
      }
    }
    return &it->second;
  }

  OpenFolder folder_;
  std::unordered_set<std::string> hidden_;
  std::unordered_map<std::string, std::string> first_;
  std::unordered_map<std::string, std::vector<std::string>> spellings_;
};

// The bytes of one file, in a buffer kept from file to file.
struct FileBytes {
  std::vector<char> buffer = std::vector<char>(4096);
  size_t size = 0;
  std::string_view View() const { return {buffer.data(), size}; }
};

// Why ReadFileBytes read nothing.
enum class ReadFault { Unreadable, TooLarge };

// Reads the whole file `name` (in `folder`, or a full path when `folder` is nullptr), at most
// kMaxATTFileBytes: a file that says it is larger is refused before a byte is read, and one that
// holds more than it said (it grew, or tells no size) when one byte more comes after the limit.
// The buffer never grows past the limit. Nothing on success, else why, with the system's reason
// in `error` for an unreadable file.
std::optional<ReadFault> ReadFileBytes(const platform::Folder* folder, const std::string& name, FileBytes& bytes,
                                       std::error_code& error) {
  bytes.size = 0;
  platform::InputFile file =
      folder ? platform::InputFile::OpenIn(*folder, name, error) : platform::InputFile::Open(PathFromUtf8(name), error);
  if (!file.IsOpen()) return ReadFault::Unreadable;
  if (std::optional<uint64_t> length = file.RegularFileSize(); length && *length > kMaxATTFileBytes)
    return ReadFault::TooLarge;
  for (;;) {
    if (bytes.size == bytes.buffer.size()) {
      if (bytes.size >= kMaxATTFileBytes) {
        char beyond = 0;
        std::optional<size_t> n = file.Read(&beyond, 1, error);
        if (!n) {
          bytes.size = 0;
          return ReadFault::Unreadable;
        }
        if (*n == 0) break;
        bytes.size = 0;
        return ReadFault::TooLarge;
      }
      bytes.buffer.resize(std::min(bytes.buffer.size() * 2, kMaxATTFileBytes));
    }
    std::optional<size_t> n = file.Read(bytes.buffer.data() + bytes.size, bytes.buffer.size() - bytes.size, error);
    if (!n) {
      bytes.size = 0;
      return ReadFault::Unreadable;
    }
    if (*n == 0) break;
    bytes.size += *n;
  }
  return std::nullopt;
}

// The words after a file's path for a file the loader could not read: "could not be read
// (NewLoadATT: Error N:description)" and what follows it.
std::string CouldNotRead(ErrorCode code, std::string_view why = {}) {
  return "could not be read (" + ErrorMessage("NewLoadATT", code, false) + ")" + std::string(why);
}

// The breed letter index and the species-gender digit of a breed-list entry: the first character
// of its tag minus "A", and the numeric value of its last character.
struct BreedKey {
  char letter;
  int32_t breed;
  int32_t digit;
};

std::optional<BreedKey> KeyOfTag(const std::string& tag) {
  if (tag.empty()) return std::nullopt;  // a damaged list entry names no files
  const char letter = tag.front();
  const int32_t breed = static_cast<unsigned char>(letter) - 'A';
  const int32_t digit = static_cast<int32_t>(LeadingNumber(std::string_view(&tag.back(), 1)));
  return BreedKey{letter, breed, digit};
}

// NewLoadATT once the file is looked up: `name` is the file in `folder` (or its full path when
// `folder` is nullptr), nullptr when it is missing; `path` is the path as built, for the message
// about a missing file. What is wrong with a file that was found (it failed, or it is damaged) goes
// to `problem`, in the words after the file's path.
bool LoadATTFile(const std::string& path, const platform::Folder* folder, const std::string* name, int32_t part, int32_t age, int32_t digit,
                 int32_t breed, int32_t set, AppState& state, LogSink& log, FileBytes& bytes,
                 std::optional<std::string>& problem) {
  problem.reset();
  if (name == nullptr) {
    log.dLog(4, "NewLoadATT: " + path + " not found!");
    return false;
  }
  auto fail = [&](ErrorCode code, std::string_view why = {}) {
    log.dLog(4, ErrorMessage("NewLoadATT", code, false));
    problem = CouldNotRead(code, why);
    return false;
  };

  // An age without files of its own gets the set of the nearest younger age read before it.
  for (int32_t a = age; a <= kLastAge; ++a) {
    if (breed < 0 || breed > kLastBreed || digit < 0 || digit > kLastDigit || a < 0)
      return fail(ErrorCode::SubscriptOutOfRange);
    if (set < std::numeric_limits<int16_t>::min() || set > std::numeric_limits<int16_t>::max())
      return fail(ErrorCode::Overflow);
    state.ATTIndex[breed][digit][a] = static_cast<int16_t>(set);
  }

  std::error_code error;
  if (std::optional<ReadFault> fault = ReadFileBytes(folder, *name, bytes, error)) {
    if (*fault == ReadFault::TooLarge)
      return fail(ErrorCode::OutOfMemory, ": it is larger than " + std::to_string(kMaxATTFileBytes) +
                                              " bytes, the most an attachment file may hold");
    return fail(ErrorFromSystem(error));
  }
  if (std::optional<ErrorCode> parseError = ParseATTText(bytes.View(), state.ATTs, set, part)) return fail(*parseError);
  if (std::optional<std::string> damage = ATTFileDamage(bytes.View(), part)) problem = "is damaged: " + *damage;
  return true;
}

// The value of one piece of a line: the leading decimal number rounded to 16 bits, or nothing
// when it does not fit. A plain whole number (the usual case) is read without the general rule.
std::optional<int16_t> PieceValue(std::string_view piece) {
  size_t i = (piece[0] == '-' || piece[0] == '+') ? 1 : 0;
  if (i < piece.size() && piece.size() - i <= 9) {
    int32_t value = 0;
    size_t j = i;
    for (; j < piece.size(); ++j) {
      const unsigned digit = static_cast<unsigned char>(piece[j]) - static_cast<unsigned>('0');
      if (digit > 9) break;
      value = value * 10 + static_cast<int32_t>(digit);
    }
    if (j == piece.size()) {
      if (piece[0] == '-') value = -value;
      if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
      return static_cast<int16_t>(value);
    }
  }
  return RoundToInt16(LeadingNumber(piece));
}

// The line of an attachment file that starts at `pos`, which moves past its end: a line ends at a
// carriage return, a CR LF pair, or the end of the bytes.
std::string_view NextLine(std::string_view bytes, size_t& pos) {
  size_t end = bytes.find('\r', pos);
  if (end == std::string_view::npos) end = bytes.size();
  const std::string_view text = bytes.substr(pos, end - pos);
  pos = end;
  if (pos < bytes.size()) {
    ++pos;                                                 // the carriage return
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;  // and its line feed
  }
  return text;
}

// An empty or all-space line, where the reading stops.
bool IsBlankLine(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The lines the poses use, one each.
constexpr int32_t kPoseLines = 16;

// A piece as a message may show it: printable ASCII as it is, every other byte (and the quote
// and backslash) as \xHH; the first 16 bytes only, then "...".
std::string Shown(std::string_view piece) {
  constexpr size_t kShown = 16;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < piece.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c > 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  if (piece.size() > kShown) text += "...";
  return text;
}

// Calls `take` with each piece of an attachment line between spaces, in order (doubled and
// trailing spaces give none), until it returns false.
template <class Take>
void ForEachATTPiece(std::string_view text, Take&& take) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t stop = text.find(' ', start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view piece = text.substr(start, stop - start);
    start = stop + 1;
    if (!piece.empty() && !take(piece)) return;
  }
}

// The lower-case letter of a part's file names ("a" for the head).
char PartLetter(int32_t part) { return part >= 0 && part < 26 ? static_cast<char>('a' + part) : '?'; }

}  // namespace

std::optional<ErrorCode> ParseATTText(std::string_view bytes, ATTTable& atts, int32_t set, int32_t part) {
  size_t pos = 0;
  int32_t line = 0;
  while (pos < bytes.size()) {
    const std::string_view text = NextLine(bytes, pos);
    if (IsBlankLine(text)) break;  // empty or all spaces: the end

    int32_t position = 0;
    std::optional<ErrorCode> fault;
    ForEachATTPiece(text, [&](std::string_view piece) {
      std::optional<int16_t> value = PieceValue(piece);
      if (!value) {
        fault = ErrorCode::Overflow;
      } else if (!atts.Set(set, part, line, position, *value)) {
        fault = ErrorCode::SubscriptOutOfRange;
      }
      ++position;
      return !fault;
    });
    if (fault) return fault;
    ++line;
  }
  return std::nullopt;
}

ATTLineRead ReadATTLine(std::string_view text) {
  ATTLineRead read;
  ForEachATTPiece(text, [&read](std::string_view piece) {
    // As ParseATTText: the value first, then its place in the row.
    std::optional<int16_t> value = PieceValue(piece);
    if (!value || read.Numbers.size() > static_cast<size_t>(ATTTable::kPositionBound)) {
      read.Fault = value ? ErrorCode::SubscriptOutOfRange : ErrorCode::Overflow;
      read.FaultPiece = Shown(piece);
      return false;
    }
    read.Numbers.push_back(*value);
    return true;
  });
  return read;
}

std::optional<std::string> ATTBytesProblem(std::string_view bytes, int32_t part) {
  ATTTable scratch;
  if (!scratch.Redim(0)) return CouldNotRead(ErrorCode::OutOfMemory);
  if (std::optional<ErrorCode> fault = ParseATTText(bytes, scratch, 0, part)) return CouldNotRead(*fault);
  if (std::optional<std::string> damage = ATTFileDamage(bytes, part)) return "is damaged: " + *damage;
  return std::nullopt;
}

int32_t ATTPointCount(int32_t part) { return part == 0 ? 5 : part == 1 ? 6 : 2; }

std::optional<std::string> ATTFileDamage(std::string_view bytes, int32_t part) {
  const int32_t needed = 2 * ATTPointCount(part);
  size_t pos = 0;
  int32_t lines = 0;
  bool blank = false;
  while (pos < bytes.size() && lines < kPoseLines) {
    const std::string_view text = NextLine(bytes, pos);
    if (IsBlankLine(text)) {
      blank = true;
      break;
    }
    ++lines;
    // One pass over the line: pieces between spaces, each checked as it is walked.
    int32_t numbers = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
      if (text[i] == ' ') {
        ++i;
        continue;
      }
      const size_t start = i;
      if (text[i] == '-' || text[i] == '+') ++i;
      bool digit = false, point = false, number = true;
      for (; i < size && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
          digit = true;
        } else if (c == '.' && !point) {
          point = true;
        } else {
          number = false;
        }
      }
      if (!number || !digit)
        return "line " + std::to_string(lines) + " holds \"" + Shown(text.substr(start, i - start)) + "\", which is no number";
      ++numbers;
    }
    if (numbers < needed) {
      const std::string owner = part == 0   ? "the head's"
                                : part == 1 ? "the body's"
                                            : "part " + std::string(1, PartLetter(part)) + "'s";
      return "line " + std::to_string(lines) + " has " + std::to_string(numbers) + (numbers == 1 ? " number" : " numbers") +
             " where " + owner + " " + std::to_string(needed / 2) + " points need " + std::to_string(needed);
    }
  }
  if (lines < kPoseLines) {
    return "it has " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           (blank ? " before an empty line" : "") + " where the " + std::to_string(kPoseLines) + " poses need " +
           std::to_string(kPoseLines);
  }
  return std::nullopt;
}

std::string ATTFileFailureText(const ATTFileFailure& failure) {
  return "the attachment file " + failure.Path + " " + failure.Problem;
}

void LogATTFileFailures(LogSink& log, const std::vector<ATTFileFailure>& failures) {
  for (const ATTFileFailure& failure : failures) log.dLog(1, "LoadAllATTs: " + ATTFileFailureText(failure));
}

int32_t CountATTFiles(const std::string& folder, int32_t part, int32_t breed, int32_t digit) {
  std::string pattern;
  pattern += NameLetter(part);
  pattern += std::to_string(digit);
  pattern += '?';
  pattern += NameLetter(breed);
  pattern += ".att";
  std::error_code error;
  // A folder that cannot be read holds no files to count.
  return static_cast<int32_t>(ListMatching(PathFromUtf8(folder), pattern, false, error).size());
}

int32_t CountHeadATTFiles(Context& ctx) {
  // Head files "A" + digit + any character + letter + ".att", counted by (digit character,
  // lower-case letter) in one pass over the folder, so each breed-list entry costs one look-up.
  std::vector<int32_t> counts(256 * 256, 0);
  const OpenFolder folder(ctx.state.C3Dir + ctx.state.BodyDataSubdir);
  if (folder.IsOpen()) {
    ForEachRegularFile(folder.Folder(), folder.Path(), [&](std::string_view name, bool /*hidden*/) {
      if (name.size() != 8 || AsciiLower(name[0]) != 'a') return;
      if (AsciiLower(name[4]) != '.' || AsciiLower(name[5]) != 'a' || AsciiLower(name[6]) != 't' ||
          AsciiLower(name[7]) != 't')
        return;
      const auto digitChar = static_cast<unsigned char>(name[1]);
      const auto letterChar = static_cast<unsigned char>(AsciiLower(name[3]));
      ++counts[digitChar * 256 + letterChar];
    });
  }

  int64_t sum = 0;
  for (const BreedListEntry& entry : ctx.state.BreedList) {
    std::optional<BreedKey> key = KeyOfTag(entry.Tag);
    if (!key) continue;
    const std::string digitText = std::to_string(key->digit);
    if (digitText.size() != 1) continue;  // a name with two digit characters is never 8 long
    const auto digitChar = static_cast<unsigned char>(digitText[0]);
    const auto letterChar = static_cast<unsigned char>(AsciiLower(NameLetter(key->breed)));
    sum += counts[digitChar * 256 + letterChar];
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

bool NewLoadATT(const std::string& path, int32_t part, int32_t age, int32_t digit, int32_t breed, int32_t set,
                AppState& state, LogSink& log) {
  std::optional<fs::path> real = ResolvePath(PathFromUtf8(path));
  std::error_code ec;
  if (real && !fs::is_regular_file(*real, ec)) real.reset();
  FileBytes bytes;
  const std::string realName = real ? Utf8FromPath(*real) : std::string();
  std::optional<std::string> problem;
  return LoadATTFile(path, nullptr, real ? &realName : nullptr, part, age, digit, breed, set, state, log, bytes,
                     problem);
}

void LoadAllATTs(Context& ctx, ProgressBar& splash, int32_t headFileCount, std::vector<ATTFileFailure>* failures) {
  AppState& state = ctx.state;
  if (!state.ATTs.Redim(headFileCount)) {
    ctx.log.dLog(1, ErrorMessage("LoadAllATTs",
                                 headFileCount < 0 ? ErrorCode::SubscriptOutOfRange : ErrorCode::OutOfMemory, false));
  }
  const int64_t steps = int64_t{kAgesRead} * static_cast<int64_t>(state.BreedList.size());
  splash.SetMax(static_cast<int32_t>(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max())));

  const std::string folder = state.C3Dir + state.BodyDataSubdir;
  const FolderNames names(folder);

  FileBytes bytes;
  std::string head, file;
  std::optional<std::string> problem;
  int32_t set = 0;
  for (const BreedListEntry& entry : state.BreedList) {
    const std::optional<BreedKey> key = KeyOfTag(entry.Tag);
    for (int32_t age = 0; age < kAgesRead; ++age) {
      if (key) {
        head = "a" + std::to_string(key->digit) + std::to_string(age) + key->letter + ".att";
        if (names.Find(head, false)) {
          for (int32_t part = 0; part < kPartCount; ++part) {
            file = SpriteBaseName(part, age, key->breed, key->digit) + ".att";
            const std::string* real = names.Find(file, true);
            LoadATTFile(real ? std::string() : folder + kPathSeparator + file, &names.Folder(), real, part, age, key->digit, key->breed, set, state, ctx.log,
                        bytes, problem);
            if (problem && failures) failures->push_back({Utf8FromPath(names.Path() / PathFromUtf8(*real)), *problem});
          }
          if (set < std::numeric_limits<int32_t>::max()) ++set;
        }
      }
      splash.Advance(1);
    }
  }

  FillATTIndexGaps(state.ATTIndex);
}

bool ReadATTFile(const std::string& path, std::string& bytes, std::string& problem) {
  bytes.clear();
  std::optional<fs::path> real = ResolvePath(PathFromUtf8(path));
  std::error_code error;
  if (!real || !fs::is_regular_file(*real, error)) {
    problem = "was not found";
    return false;
  }
  FileBytes read;
  if (std::optional<ReadFault> fault = ReadFileBytes(nullptr, Utf8FromPath(*real), read, error)) {
    if (*fault == ReadFault::TooLarge) {
      problem = CouldNotRead(ErrorCode::OutOfMemory, ": it is larger than " + std::to_string(kMaxATTFileBytes) +
                                                         " bytes, the most an attachment file may hold");
    } else {
      problem = CouldNotRead(ErrorFromSystem(error));
    }
    return false;
  }
  bytes.assign(read.View());
  return true;
}

std::optional<ATTFileFailure> PutATTFileInSet(const std::string& path, int32_t part, int32_t set, ATTTable& atts) {
  std::string bytes, problem;
  if (!ReadATTFile(path, bytes, problem)) return ATTFileFailure{path, problem};
  for (int32_t line = 0; line <= ATTTable::kLineBound; ++line) {
    for (int32_t position = 0; position <= ATTTable::kPositionBound; ++position) {
      if (!atts.Set(set, part, line, position, 0))
        return ATTFileFailure{path, CouldNotRead(ErrorCode::SubscriptOutOfRange)};
    }
  }
  if (std::optional<ErrorCode> fault = ParseATTText(bytes, atts, set, part))
    return ATTFileFailure{path, CouldNotRead(*fault)};
  if (std::optional<std::string> damage = ATTFileDamage(bytes, part)) return ATTFileFailure{path, "is damaged: " + *damage};
  return std::nullopt;
}

void FillATTIndexGaps(ATTIndexTable& index) {
  for (int32_t breed = 0; breed < kBreedLetters; ++breed) {
    for (int32_t digit = 0; digit < kSpeciesDigits; ++digit) {
      for (int32_t age = 0; age < kAgeDigits; ++age) {
        int16_t& entry = index[breed][digit][age];
        if (entry != -1) continue;
        if (digit < 4) {
          entry = index[0][digit][age];
        } else if (index[breed][digit - 4][age] != -1) {
          entry = index[breed][digit - 4][age];
        } else {
          entry = index[0][digit][age];
        }
      }
    }
  }
}

}  // namespace kav

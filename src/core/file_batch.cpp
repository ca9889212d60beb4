#include "core/file_batch.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

#include "core/file_read.h"
#include "core/path_text.h"
#include "core/platform_files.h"

namespace kav {

namespace fs = std::filesystem;

namespace {

// A name for a temporary file beside `folder`'s others that nothing there has yet: hidden (a dot
// first), so that a listing of the game's files passes over it while it stands.
fs::path FreeName(const fs::path& folder, const std::string& kind) {
  static std::atomic<uint64_t> counter{0};
  const uint64_t stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (;;) {
    const fs::path candidate =
        folder / (".kavelstrum-" + kind + "-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

std::string Reason(const std::error_code& ec) { return ec.message(); }

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Every step that changes the file system, counted, each first shown to the test seam.
class Steps {
 public:
  explicit Steps(FileBatchSteps seam) : seam_(std::move(seam)) {}

  bool Write(const fs::path& file, std::string_view bytes, FileSync sync, std::error_code& ec) {
    if (!Allowed(ec)) return false;
    return WriteFileAtomically(file, bytes, ec, sync);
  }
  bool Rename(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (!Allowed(ec)) return false;
    fs::rename(from, to, ec);
    return !ec;
  }
  bool Remove(const fs::path& file, std::error_code& ec) {
    if (!Allowed(ec)) return false;
    fs::remove(file, ec);
    return !ec;
  }

 private:
  bool Allowed(std::error_code& ec) {
    const size_t step = count_++;
    if (!seam_ || seam_(step)) return true;
    ec = std::make_error_code(std::errc::io_error);
    return false;
  }
  FileBatchSteps seam_;
  size_t count_ = 0;
};

// The journal of a change: every name it writes and renames, and how far it got. Paths inside the
// journal folder are kept relative to it; the text is one entry a line, fields split by tabs, with
// '%', tab, CR and LF in names written as %25, %09, %0D and %0A.
struct Journal {
  enum class Phase { Writing, Renaming };
  Phase phase = Phase::Writing;
  std::vector<std::pair<fs::path, fs::path>> writes;  // (temporary name, place)
  std::vector<std::pair<fs::path, fs::path>> asides;  // (original name, set-aside name)
};

constexpr const char* kJournalHeader = "Kavelstrum change journal 1";
constexpr uint64_t kJournalLimit = uint64_t{16} << 20;

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const std::string code = text.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "09") out += '\t';
    else if (code == "0D") out += '\r';
    else if (code == "0A") out += '\n';
    else return std::nullopt;
    i += 2;
  }
  return out;
}

std::string JournalPath(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  const bool inside = !relative.empty() && *relative.begin() != "..";
  return Escaped(Utf8FromPath(inside ? relative : path));
}

std::string JournalText(const Journal& journal, const fs::path& folder) {
  std::string text = std::string(kJournalHeader) + "\n";
  text += journal.phase == Journal::Phase::Writing ? "writing\n" : "renaming\n";
  for (const auto& [temp, place] : journal.writes) {
    text += "write\t" + JournalPath(temp, folder) + "\t" + JournalPath(place, folder) + "\n";
  }
  for (const auto& [original, aside] : journal.asides) {
    text += "aside\t" + JournalPath(original, folder) + "\t" + JournalPath(aside, folder) + "\n";
  }
  return text + "end\n";
}

std::optional<Journal> ParseJournal(const std::string& text, const fs::path& folder) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // every line ends, the last one too
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 3 || lines.front() != kJournalHeader || lines.back() != "end") return std::nullopt;
  Journal journal;
  if (lines[1] == "writing") journal.phase = Journal::Phase::Writing;
  else if (lines[1] == "renaming") journal.phase = Journal::Phase::Renaming;
  else return std::nullopt;
  auto pathOf = [&folder](const std::string& field) -> std::optional<fs::path> {
    const std::optional<std::string> text = Unescaped(field);
    if (!text || text->empty()) return std::nullopt;
    const fs::path path = PathFromUtf8(*text);
    return path.is_absolute() ? path : folder / path;
  };
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos) return std::nullopt;
    const std::string kind = line.substr(0, first);
    const std::optional<fs::path> a = pathOf(line.substr(first + 1, second - first - 1));
    const std::optional<fs::path> b = pathOf(line.substr(second + 1));
    if (!a || !b) return std::nullopt;
    if (kind == "write") journal.writes.emplace_back(*a, *b);
    else if (kind == "aside") journal.asides.emplace_back(*a, *b);
    else return std::nullopt;
  }
  return journal;
}

// Puts back what a change did, as far as the file system lets it, from what stands where: a new
// file whose temporary name is gone stands in its place and goes; a set-aside file returns to its
// name; temporary files go. Each file that could not be put back is named in `stuck`.
// While anything stands renamed, the temporary files are what tells a placed new file from an
// original one: they go only once nothing stands renamed any more and `nothingRenamed` has said
// so in the journal (false: it could not), so that a later try never takes an original for new.
void PutBack(const Journal& journal, Steps& steps, const std::function<bool()>& nothingRenamed,
             std::vector<std::string>& stuck) {
  std::error_code ec;
  if (journal.phase == Journal::Phase::Renaming) {
    for (auto it = journal.writes.rbegin(); it != journal.writes.rend(); ++it) {
      const auto& [temp, place] = *it;
      if (Exists(temp) || !Exists(place)) continue;
      if (!steps.Remove(place, ec)) stuck.push_back("the new " + Utf8FromPath(place) + " could not be removed (" + Reason(ec) + ")");
    }
    for (auto it = journal.asides.rbegin(); it != journal.asides.rend(); ++it) {
      const auto& [original, aside] = *it;
      if (!Exists(aside)) continue;
      if (Exists(original) || !steps.Rename(aside, original, ec)) {
        stuck.push_back(Utf8FromPath(original) + " stands as " + Utf8FromPath(aside));
      }
    }
    if (!stuck.empty()) return;
    if (!nothingRenamed()) {
      stuck.push_back("the journal could not be written");
      return;
    }
  }
  for (const auto& [temp, place] : journal.writes) {
    if (Exists(temp) && !steps.Remove(temp, ec)) stuck.push_back(Utf8FromPath(temp) + " could not be removed");
  }
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
  return out;
}

// Finishes or undoes the change of the journal in `folder`, whose lock this process holds.
FileBatchRecovery RecoverLocked(const fs::path& folder, Steps& steps) {
  FileBatchRecovery recovery;
  const fs::path journalFile = folder / kFileBatchJournalName;
  if (!Exists(journalFile)) return recovery;
  recovery.Found = true;
  std::error_code ec;
  const std::optional<std::string> text = ReadWholeFile(journalFile, kJournalLimit, ec);
  const std::optional<Journal> journal = text ? ParseJournal(*text, folder) : std::nullopt;
  if (!journal) {
    recovery.Complete = false;
    recovery.Message = "the journal of an interrupted change, " + Utf8FromPath(journalFile) + ", cannot be read (" +
                       (text ? std::string("damaged") : Reason(ec)) + "); nothing was touched";
    return recovery;
  }
  bool inPlace = journal->phase == Journal::Phase::Renaming;
  for (const auto& [temp, place] : journal->writes) inPlace = inPlace && !Exists(temp) && Exists(place);
  std::vector<std::string> stuck;
  if (inPlace) {
    recovery.Finished = true;
    for (const auto& [original, aside] : journal->asides) {
      if (Exists(aside) && !steps.Remove(aside, ec)) stuck.push_back(Utf8FromPath(aside) + " could not be removed");
    }
  } else {
    Journal undone = *journal;
    undone.phase = Journal::Phase::Writing;
    PutBack(*journal, steps, [&] {
      return steps.Write(journalFile, JournalText(undone, folder), FileSync::Full, ec);
    }, stuck);
  }
  if (stuck.empty() && !steps.Remove(journalFile, ec)) stuck.push_back(Utf8FromPath(journalFile) + " could not be removed");
  const std::string what = std::to_string(journal->writes.size()) + " new file" + (journal->writes.size() == 1 ? "" : "s");
  if (stuck.empty()) {
    recovery.Message = recovery.Finished
                           ? "finished a change of " + Utf8FromPath(folder) + " that was interrupted (" + what +
                                 " were already in place)"
                           : "undid a change of " + Utf8FromPath(folder) + " that was interrupted (" + what +
                                 " planned): its files are as they were before it";
  } else {
    recovery.Complete = false;
    recovery.Message = std::string(recovery.Finished ? "could not finish" : "could not undo") + " a change of " +
                       Utf8FromPath(folder) + " that was interrupted: " + Joined(stuck) +
                       "; the next start tries again";
  }
  return recovery;
}

// The lock of a journal folder, taken for a change or a recovery.
enum class LockOutcome { Locked, Busy, Failed };
LockOutcome LockFolder(const fs::path& folder, platform::FileLock& lock, std::error_code& ec) {
  switch (platform::FileLock::TryLock(folder / kFileBatchLockName, lock, ec)) {
    case platform::FileLock::Outcome::Locked: return LockOutcome::Locked;
    case platform::FileLock::Outcome::Busy: return LockOutcome::Busy;
    case platform::FileLock::Outcome::Failed: break;
  }
  return LockOutcome::Failed;
}

}  // namespace

FileBatchRecovery RecoverFileBatch(const fs::path& journalFolder, const FileBatchSteps& seam) {
  // Nothing to do, and no lock file made, where no change left its files.
  if (!Exists(journalFolder / kFileBatchJournalName) && !Exists(journalFolder / kFileBatchLockName)) return {};
  platform::FileLock lock;
  std::error_code ec;
  if (LockFolder(journalFolder, lock, ec) != LockOutcome::Locked) return {};  // a change in progress, or no rights
  Steps steps(seam);
  FileBatchRecovery recovery = RecoverLocked(journalFolder, steps);
  lock.RemoveAndRelease();
  return recovery;
}

FileBatchResult RunFileBatch(const FileBatch& batch, FileSync sync, const FileBatchSteps& seam) {
  FileBatchResult result;
  Steps steps(seam);
  const bool journaled = !batch.JournalFolder.empty();
  const fs::path journalFile = journaled ? batch.JournalFolder / kFileBatchJournalName : fs::path();
  platform::FileLock lock;
  if (journaled) {
    std::error_code ec;
    switch (LockFolder(batch.JournalFolder, lock, ec)) {
      case LockOutcome::Locked: break;
      case LockOutcome::Busy:
        result.Error = "another change of " + Utf8FromPath(batch.JournalFolder) + " is in progress";
        return result;
      case LockOutcome::Failed:
        result.Error = "cannot lock " + Utf8FromPath(batch.JournalFolder / kFileBatchLockName) + ": " + Reason(ec);
        return result;
    }
    // A change a crash interrupted is dealt with before this one begins.
    Steps unseen(nullptr);
    const FileBatchRecovery earlier = RecoverLocked(batch.JournalFolder, unseen);
    if (!earlier.Complete) {
      result.Error = earlier.Message;
      return result;
    }
  }

  // Every name the change will use, decided before anything is written, so that the journal
  // holds them all.
  Journal journal;
  for (const BatchFile& file : batch.Writes) {
    journal.writes.emplace_back(FreeName(file.Folder, "new"), file.Folder / PathFromUtf8(file.Name));
  }
  for (const fs::path& old : batch.TakeAway) journal.asides.emplace_back(old, FreeName(old.parent_path(), "old"));
  size_t written = 0, setAside = 0;

  auto finishJournal = [&]() {
    std::error_code ec;
    if (journaled && Exists(journalFile) && !steps.Remove(journalFile, ec)) return false;
    lock.RemoveAndRelease();
    return true;
  };
  auto writeJournal = [&](Journal::Phase phase) {
    journal.phase = phase;
    if (!journaled) return true;
    std::error_code ec;
    return steps.Write(journalFile, JournalText(journal, batch.JournalFolder), sync, ec);
  };
  auto fail = [&](const std::string& why) {
    // What was done so far, in the phase the journal was last given (once the renames may have
    // begun, the temporary files tell what was placed until nothing stands renamed).
    Journal done = journal;
    done.writes.resize(written);
    done.asides.resize(setAside);
    std::vector<std::string> stuck;
    PutBack(done, steps, [&] { return writeJournal(Journal::Phase::Writing); }, stuck);
    result.Error = why;
    if (stuck.empty() && !finishJournal()) stuck.push_back(Utf8FromPath(journalFile) + " could not be removed");
    if (!stuck.empty()) {
      result.Undone = false;
      result.Error += "; the change could not be undone: " + Joined(stuck) +
                      (journaled ? "; the next start tries again" : "");
    }
    return result;
  };

  if (!writeJournal(Journal::Phase::Writing)) {
    result.Error = "cannot write the journal of the change in " + Utf8FromPath(batch.JournalFolder);
    lock.RemoveAndRelease();
    return result;
  }

  // 1. Every new file under its temporary name in its folder.
  for (size_t i = 0; i < batch.Writes.size(); ++i) {
    const BatchFile& file = batch.Writes[i];
    std::string bytes, why;
    if (!file.Bytes || !file.Bytes(bytes, why)) {
      return fail("cannot make " + Utf8FromPath(journal.writes[i].second) + ": " + why);
    }
    std::error_code ec;
    if (!steps.Write(journal.writes[i].first, bytes, sync, ec)) {
      std::error_code ignored;
      fs::remove(journal.writes[i].first, ignored);
      return fail("cannot write in " + Utf8FromPath(file.Folder) + ": " + Reason(ec));
    }
    written = i + 1;
  }
  if (!writeJournal(Journal::Phase::Renaming)) {
    return fail("cannot write the journal of the change in " + Utf8FromPath(batch.JournalFolder));
  }

  // 2. The files that go, renamed aside; only regular files.
  std::vector<bool> wasThere(batch.TakeAway.size(), false);
  for (size_t i = 0; i < batch.TakeAway.size(); ++i) {
    const fs::path& old = batch.TakeAway[i];
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(old, ec);
    if (fs::exists(status)) {
      // A symbolic link to a file goes as itself (renamed aside like a file); what it points to
      // stays untouched.
      const bool linkToFile = fs::is_symlink(status) && fs::is_regular_file(fs::status(old, ec));
      if (!fs::is_regular_file(status) && !linkToFile) return fail(Utf8FromPath(old) + " is not a file");
      if (!steps.Rename(old, journal.asides[i].second, ec)) {
        return fail("cannot move " + Utf8FromPath(old) + " aside: " + Reason(ec));
      }
      wasThere[i] = true;
    }
    // gone already: nothing to put back either
    setAside = i + 1;
  }

  // 3. The new files into their places, where nothing may stand any more.
  for (size_t i = 0; i < journal.writes.size(); ++i) {
    const auto& [temp, target] = journal.writes[i];
    if (Exists(target)) return fail(Utf8FromPath(target) + " is in the way");
    std::error_code ec;
    if (!steps.Rename(temp, target, ec)) return fail("cannot put " + Utf8FromPath(target) + " in place: " + Reason(ec));
  }

  // 4. Done: the set-aside files go, then the journal and the lock.
  result.Done = true;
  for (const auto& [temp, target] : journal.writes) result.Written.push_back(target);
  for (size_t i = 0; i < journal.asides.size(); ++i) {
    if (!wasThere[i]) continue;
    const auto& [original, aside] = journal.asides[i];
    std::error_code ec;
    if (steps.Remove(aside, ec)) {
      result.Removed.push_back(original);
    } else {
      result.LeftAside.push_back(aside);
    }
  }
  if (!result.LeftAside.empty()) {
    // The journal stays, so that the next start removes what is left aside.
    lock.RemoveAndRelease();
  } else if (!finishJournal()) {
    result.LeftAside.push_back(journalFile);
  }
  return result;
}

}  // namespace kav

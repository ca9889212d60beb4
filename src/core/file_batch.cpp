#include "core/file_batch.h"

#include <atomic>
#include <chrono>
#include <optional>

#include "core/path_text.h"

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

class Undo {
 public:
  std::vector<fs::path> temps;                        // written, not yet placed
  std::vector<std::pair<fs::path, fs::path>> aside;   // (original, set-aside name)
  std::vector<fs::path> placed;                        // new files in their places

  // Puts everything back as it was, as far as the file system lets it.
  void Back() {
    std::error_code ec;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) fs::remove(*it, ec);
    for (auto it = aside.rbegin(); it != aside.rend(); ++it) fs::rename(it->second, it->first, ec);
    for (const fs::path& temp : temps) fs::remove(temp, ec);
    placed.clear();
    aside.clear();
    temps.clear();
  }
};

}  // namespace

FileBatchResult RunFileBatch(const FileBatch& batch, FileSync sync) {
  FileBatchResult result;
  Undo undo;
  auto fail = [&](const std::string& why) {
    undo.Back();
    result.Error = why;
    return result;
  };

  // 1. Every new file under a temporary name in its folder.
  std::vector<fs::path> temps;
  for (const BatchFile& file : batch.Writes) {
    std::string bytes, why;
    if (!file.Bytes || !file.Bytes(bytes, why)) {
      return fail("cannot make " + Utf8FromPath(file.Folder / PathFromUtf8(file.Name)) + ": " + why);
    }
    const fs::path temp = FreeName(file.Folder, "new");
    std::error_code ec;
    if (!WriteFileAtomically(temp, bytes, ec, sync)) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return fail("cannot write in " + Utf8FromPath(file.Folder) + ": " + Reason(ec));
    }
    undo.temps.push_back(temp);
    temps.push_back(temp);
  }

  // 2. The files that go, renamed aside; only regular files.
  for (const fs::path& old : batch.TakeAway) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(old, ec);
    if (!fs::exists(status)) continue;  // gone already: nothing to put back either
    if (!fs::is_regular_file(status)) return fail(Utf8FromPath(old) + " is not a file");
    const fs::path aside = FreeName(old.parent_path(), "old");
    fs::rename(old, aside, ec);
    if (ec) return fail("cannot move " + Utf8FromPath(old) + " aside: " + Reason(ec));
    undo.aside.emplace_back(old, aside);
  }

  // 3. The new files into their places, where nothing may stand any more.
  for (size_t i = 0; i < batch.Writes.size(); ++i) {
    const fs::path target = batch.Writes[i].Folder / PathFromUtf8(batch.Writes[i].Name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
      return fail(Utf8FromPath(target) + " is in the way");
    }
    fs::rename(temps[i], target, ec);
    if (ec) return fail("cannot put " + Utf8FromPath(target) + " in place: " + Reason(ec));
    std::erase(undo.temps, temps[i]);
    undo.placed.push_back(target);
  }

  // 4. Done: the set-aside files go.
  result.Done = true;
  result.Written = undo.placed;
  for (const auto& [original, aside] : undo.aside) {
    std::error_code ec;
    if (fs::remove(aside, ec)) {
      result.Removed.push_back(original);
    } else {
      result.LeftAside.push_back(aside);
    }
  }
  return result;
}

}  // namespace kav

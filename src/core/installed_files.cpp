/*
 * Decides where a started program finds its shipped files, which folder it works in and which game
 * folder it begins with. Each answer first asks InstalledShareFolder, which looks at the disk anew
 * on every call. Without an installation the answers fall back to the executable's folder,
 * ResolveProgramFolder or the caller's default.
 */
#include "core/installed_files.h"

#include <system_error>

#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "core/path_text.h"

namespace kav {

namespace {

// Copies every file of the folder `from` (and its subfolders) that `to` does not hold yet; files
// already there are kept as they are. One file at a time, as the standard library's recursive
// copy on Windows refuses a target folder that exists.
bool CopyMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  if (ec) return false;
  std::filesystem::recursive_directory_iterator it(from, ec);
  if (ec) return false;
  for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    // The path below `from` is repeated below `to`. The iterator gives a folder before its
    // contents, so the target's parent exists by the time a file is copied.
    const std::filesystem::path target = to / std::filesystem::relative(it->path(), from, ec);
    if (ec) return false;
    if (it->is_directory(ec)) {
      std::filesystem::create_directories(target, ec);
    } else if (!std::filesystem::exists(target, ec) && !ec) {
      std::filesystem::copy_file(it->path(), target, ec);
    }
    if (ec) return false;
  }
  // A failed increment turns the iterator into the end iterator, which ends the loop with `ec`
  // set; this reports it.
  return !ec;
}

}  // namespace

std::optional<std::filesystem::path> InstalledShareFolder(const std::filesystem::path& exeDir) {
  // "/opt/k/bin" leads to "/opt/k/share/kavelstrum", while "/opt/k/bin/" has an empty filename and
  // gives nothing.
  if (exeDir.filename() != "bin") return std::nullopt;
  const std::filesystem::path share = exeDir.parent_path() / kInstalledShareSubdir;
  std::error_code ec;
  for (const char* name : kShippedDataFiles) {
    // A file that cannot be examined counts as missing, and a single missing one means not
    // installed.
    if (!std::filesystem::is_regular_file(share / name, ec)) return std::nullopt;
  }
  return share;
}

std::filesystem::path ShippedFile(const std::filesystem::path& exeDir, const char* name) {
  if (const std::optional<std::filesystem::path> share = InstalledShareFolder(exeDir)) return *share / name;
  return exeDir / name;
}

std::filesystem::path ProgramFolderFor(const std::filesystem::path& exeDir, const std::filesystem::path& userDataDir) {
  if (const std::optional<std::filesystem::path> share = InstalledShareFolder(exeDir)) {
    return SeedUserDataFolder(userDataDir, *share);
  }
  return ResolveProgramFolder(exeDir, userDataDir, exeDir);
}

std::string FirstStartGameFolder(const std::string& defaultC3Dir, const std::filesystem::path& exeDir,
                                 const std::filesystem::path& userDataDir) {
  const std::optional<std::filesystem::path> share = InstalledShareFolder(exeDir);
  if (!share) return defaultC3Dir;
  std::error_code ec;
  const std::filesystem::path sample = *share / kSampleGameFolderName;
  if (!std::filesystem::is_directory(sample, ec)) return defaultC3Dir;
  // A plain file named "body data" does not count, hence the folder check after the lookup.
  if (const std::optional<std::filesystem::path> bodyData = ResolvePath(PathFromUtf8(defaultC3Dir) / "body data");
      bodyData && std::filesystem::is_directory(*bodyData, ec)) {
    return defaultC3Dir;
  }
  const std::filesystem::path copy = userDataDir / kSampleGameFolderName;
  // Runs on every call that gets this far, so files deleted from the copy come back while changed
  // ones stay.
  if (!CopyMissingFiles(sample, copy)) return defaultC3Dir;
  return Utf8FromPath(copy);
}

}  // namespace kav

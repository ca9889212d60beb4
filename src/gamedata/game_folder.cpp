#include "gamedata/game_folder.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "core/path_text.h"
#include "gamedata/game_folders.h"

namespace kav {

namespace {

std::error_code LastSystemError() {
  int code = errno;
  return code != 0 ? std::error_code(code, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// How long a test file that another program made is given to go away before it counts as left
// behind (by a program that ended before deleting it), and how often it is looked at meanwhile.
// Another program holds it for the moment of a create, close and delete.
constexpr std::chrono::milliseconds kPatience{2000};
constexpr std::chrono::milliseconds kLookAgainAfter{50};
// How often a left-over file is removed when each time another one is there again at once.
constexpr int kTakeOvers = 3;

// Whether a creation that failed with `error` found another program's test file in the way: the
// name is taken by a regular file, or (Windows) by a file being deleted, which refuses a new file
// of its name until the last program holding it lets go. Gone: the name was taken and is free
// again already. Anything else of that name (a folder, a link) is never touched.
enum class InTheWay { No, File, Gone };
InTheWay TestFileInTheWay(const std::string& file, int error) {
  const bool taken = error == EEXIST;
#ifdef _WIN32
  const bool maybeBeingDeleted = error == EACCES;
#else
  const bool maybeBeingDeleted = false;
#endif
  if (!taken && !maybeBeingDeleted) return InTheWay::No;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(PathFromUtf8(file), ec);
  if (status.type() == std::filesystem::file_type::not_found) return InTheWay::Gone;
  // Windows does not even tell what a file being deleted is.
  if (ec) return maybeBeingDeleted ? InTheWay::File : InTheWay::No;
  return status.type() == std::filesystem::file_type::regular ? InTheWay::File : InTheWay::No;
}

// Creates the test file, only when nothing of that name is there yet (so that two programs testing
// one folder at the same moment never share it), and closes it again. 0 when it was made, or the
// system's error number (EEXIST when the name was taken). UTF-8 names: Windows takes names beyond
// ASCII only in its wide-character forms.
int CreateAndCloseNewFile(const std::string& file, bool& closeFailed) {
  closeFailed = false;
  errno = 0;
#ifdef _WIN32
  int fd = ::_wopen(PathFromUtf8(file).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
  if (fd < 0) return errno != 0 ? errno : EIO;
  errno = 0;
#ifdef _WIN32
  const int closed = ::_close(fd);
#else
  const int closed = ::close(fd);
#endif
  if (closed == 0) return 0;
  closeFailed = true;
  return errno != 0 ? errno : EIO;
}

// Removes a file (never a folder); 0, or -1 with errno set.
int RemoveFile(const std::string& file) {
#ifdef _WIN32
  return ::_wremove(PathFromUtf8(file).c_str());
#else
  return ::unlink(file.c_str());
#endif
}

// The "body data" subfolder of `folder` as it is spelt on disk, or as the program spells it
// when there is none (the test then fails on the missing folder). A folder with a machine.cfg
// keeps its attachment files where machine.cfg's main set says: that is where the program writes.
std::string BodyDataFolder(const std::string& folder) {
  if (FileExists(PathFromUtf8(folder) / kMachineCfgName, FileKind::AnyIncludingHidden)) {
    return Utf8FromPath(GameFolders::Read(PathFromUtf8(folder)).MainFolder(GameFileKind::BodyData));
  }
  std::string subdir = BodyDataSubdirText();
  // The root keeps its separator; do not double it.
  std::string literal = (!folder.empty() && folder.back() == kPathSeparator) ? folder + subdir.substr(1)
                                                                              : folder + subdir;
  if (std::optional<std::filesystem::path> resolved = ResolvePath(PathFromUtf8(literal))) return Utf8FromPath(*resolved);
  return literal;
}

}  // namespace

bool RemoveTrailingSeparator(std::string& folder) {
  if (folder.empty() || folder.back() != kPathSeparator) return false;
#ifndef _WIN32
  if (folder.size() == 1) return false;  // "/" is the root itself
#endif
  folder.pop_back();
  return true;
}

bool DetectC3(std::string& sFolder, LogSink& log) {
  if (sFolder.empty()) return false;

  std::string activity = "initializing";
  RemoveTrailingSeparator(sFolder);

  const std::string testFile = BodyDataFolder(sFolder) + kPathSeparator + kDetectFileName;
  std::error_code failure;

  activity = "trying to create " + testFile;
  // Another program testing the same folder at this moment (a second window, a console command)
  // holds a test file of this name for a moment: wait for it to go. One that stays the whole
  // time was left behind and is replaced, as a file of this name always was.
  auto patienceEnds = std::chrono::steady_clock::now() + kPatience;
  int takeOvers = 0;
  int refusedWithNothingThere = 0;
  bool closeFailed = false;
  int created = 0;
  for (;;) {
    created = CreateAndCloseNewFile(testFile, closeFailed);
    if (created == 0 || closeFailed) break;
    const InTheWay inTheWay = TestFileInTheWay(testFile, created);
    if (inTheWay == InTheWay::No) break;
    // A refusal with nothing of the name there is a refusal, unless a deletion ended just now.
    if (inTheWay == InTheWay::Gone && created != EEXIST && ++refusedWithNothingThere > 1) break;
    if (std::chrono::steady_clock::now() < patienceEnds) {
      // A file that went just now leaves the name free: try again at once.
      if (inTheWay == InTheWay::File) std::this_thread::sleep_for(kLookAgainAfter);
      continue;
    }
    if (takeOvers == kTakeOvers) break;
    ++takeOvers;
    errno = 0;
    if (RemoveFile(testFile) != 0 && errno != ENOENT) {
      created = errno != 0 ? errno : EIO;  // the left-over file cannot be replaced
      break;
    }
    patienceEnds = std::chrono::steady_clock::now() + kPatience;
  }
  if (closeFailed) {
    activity = "trying to close " + testFile;
    failure = std::error_code(created, std::generic_category());
    RemoveFile(testFile);  // the test file must not stay behind in the game folder
  } else if (created != 0) {
    failure = std::error_code(created, std::generic_category());
  } else {
    activity = "trying to delete " + testFile;
    errno = 0;
    // Gone already is as good as deleted: a program that took it for left behind removed it.
    if (RemoveFile(testFile) != 0 && errno != ENOENT) failure = LastSystemError();
  }
  if (!failure) return true;

  log.dLog(4, ErrorMessage("DetectC3", ErrorFromSystem(failure), true));
  log.dLog(4, "DetectC3: I was " + activity);
  return false;
}

int32_t CountFiles(const std::string& pattern, int32_t attributes, LogSink& log) {
  std::string folder = ".";
  std::string names = pattern;
  size_t cut = pattern.rfind(kPathSeparator);
  if (cut != std::string::npos) {
    folder = cut == 0 ? pattern.substr(0, 1) : pattern.substr(0, cut);
    names = pattern.substr(cut + 1);
  }
  if (names.empty()) names = "*";  // a bare folder lists everything in it

  std::error_code error;
  std::vector<std::filesystem::path> found =
      ListMatching(PathFromUtf8(folder), names, (attributes & kAttrHidden) != 0, error);
  int32_t count = static_cast<int32_t>(found.size());
  if (error) log.dLog(1, ErrorMessage("CountFiles", ErrorFromSystem(error), true));
  return count;
}

}  // namespace kav

#include "gamedata/game_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "core/path_text.h"

namespace kav {

namespace {

std::error_code LastSystemError() {
  int code = errno;
  return code != 0 ? std::error_code(code, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// The C library's file calls with a UTF-8 name: Windows takes names beyond ASCII only in its
// wide-character forms.
std::FILE* OpenNewFile(const std::string& file) {
#ifdef _WIN32
  return ::_wfopen(PathFromUtf8(file).c_str(), L"wb");
#else
  return std::fopen(file.c_str(), "wb");
#endif
}

int RemoveFile(const std::string& file) {
#ifdef _WIN32
  return ::_wremove(PathFromUtf8(file).c_str());
#else
  return std::remove(file.c_str());
#endif
}

// The "body data" subfolder of `folder` as it is spelt on disk, or as the program spells it
// when there is none (the test then fails on the missing folder).
std::string BodyDataFolder(const std::string& folder) {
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
  errno = 0;
  std::FILE* file = OpenNewFile(testFile);
  if (file == nullptr) {
    failure = LastSystemError();
  } else {
    activity = "trying to close " + testFile;
    errno = 0;
    int closed = std::fclose(file);
    if (closed != 0) {
      failure = LastSystemError();
      RemoveFile(testFile);  // the test file must not stay behind in the game folder
    } else {
      activity = "trying to delete " + testFile;
      errno = 0;
      if (RemoveFile(testFile) != 0) failure = LastSystemError();
    }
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

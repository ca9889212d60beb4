// What a test needs to show one behaviour on POSIX systems and on Windows alike: path texts
// with the platform's separator, hidden files, paths compared the way the file system compares
// them, and a file that another program keeps open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavtest {

// `text` with every '/' turned into the platform's separator ('\' on Windows).
std::string Native(std::string text);

// Hides a file from ordinary listings: on Windows it gets the hidden attribute; elsewhere its
// name must start with '.', which hides it already.
void HideFile(const std::filesystem::path& file);

// A path as the file system tells paths apart: without regard to case on Windows, exactly
// elsewhere. For comparing a path found on disk with the one a test expects.
std::string SamePathKey(const std::filesystem::path& path);
std::optional<std::string> SamePathKey(const std::optional<std::filesystem::path>& path);
std::vector<std::string> SamePathKeys(const std::vector<std::filesystem::path>& paths);

#ifdef _WIN32
// A file kept open by another program that lets nobody else open it, as long as this object
// lives (Windows only: elsewhere an open file keeps nobody out).
class FileHeldOpen {
 public:
  explicit FileHeldOpen(const std::filesystem::path& file);
  ~FileHeldOpen();
  FileHeldOpen(const FileHeldOpen&) = delete;
  FileHeldOpen& operator=(const FileHeldOpen&) = delete;
  bool IsHeld() const;

 private:
  void* handle_;
};
#endif

}  // namespace kavtest

// A temporary folder on the real disk, removed (with everything in it) when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kavtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes a file (creating its folders) below the temporary folder; returns its full path.
  std::filesystem::path WriteFile(const std::string& relative, const std::string& content = "");
  std::filesystem::path MakeDir(const std::string& relative);

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& file);

// Puts a named pipe at `path` (on Windows, which has none in its folders, a folder): something that
// stands where a file should be and is no regular file. False when it could not be made.
bool MakeNoFile(const std::filesystem::path& path);

// The names of everything in a folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

}  // namespace kavtest

namespace kavtest {
// Copies the program's shipped data files (positions, breed names, drawing order, presets) into
// a folder, as the build does for the program folder.
void CopyShippedDataFiles(const std::filesystem::path& folder);
}  // namespace kavtest

/*
 * Gives tests a folder of their own on disk and small helpers to fill and read folders. A TempDir
 * claims a fresh random name when made and deletes the whole tree when destroyed, so paths taken
 * from it must not be used after it goes out of scope.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kavtest {

TempDir::TempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("kavelstrum-test-" + std::to_string(random() % 1000000000));
    std::error_code ec;
    // create_directory is false when the folder was there already: then another name is tried.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
    // Only name clashes are retried; a real error, such as a base folder that cannot be written,
    // would likely meet the next name too.
    if (ec) break;
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made folders read-only; give the rights back so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a folder only at the next increment, so the rights given here come in
    // time for it to be read.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::WriteFile(const std::string& relative, const std::string& content) {
  std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  // `out` is closed as the function returns, so the caller can read the file at once.
  return file;
}

std::filesystem::path TempDir::MakeDir(const std::string& relative) {
  std::filesystem::path dir = path_ / relative;
  std::filesystem::create_directories(dir);
  return dir;
}

// A file that cannot be opened gives an empty string and no error, just as an empty file does.
std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting lets a test compare the names with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kavtest

namespace kavtest {
void CopyShippedDataFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KAVELSTRUM_SOURCE_DIR) / "data")) {
    // Files already in `folder` are replaced, so copying twice is allowed.
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}
}  // namespace kavtest

namespace kavtest {

bool MakeNoFile(const std::filesystem::path& path) {
#ifdef _WIN32
  std::error_code error;
  return std::filesystem::create_directory(path, error);
#else
  // mkfifo fails when something already stands at `path`. A plain open of the pipe for reading
  // waits until a writer opens it too.
  return ::mkfifo(path.c_str(), 0644) == 0;
#endif
}

}  // namespace kavtest

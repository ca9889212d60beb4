// A file system that reports a failed write only when the file is closed (a network folder, a
// full quota): the file must not keep its final name. The failure is made by this program's own
// close(), which closes the file for real and then reports an input/output error once for the
// next file closed inside the armed folder.
#ifndef _WIN32

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>

#include "core/atomic_file.h"
#include "support/temp_dir.h"

namespace {

std::mutex armedMutex;
std::string armedFolder;  // empty: every close() is the real one

std::string PathOf(int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

extern "C" int close(int fd) {
  using CloseCall = int (*)(int);
  static const auto realClose = reinterpret_cast<CloseCall>(::dlsym(RTLD_NEXT, "close"));
  bool fail = false;
  {
    const std::lock_guard<std::mutex> lock(armedMutex);
    if (!armedFolder.empty() && PathOf(fd).rfind(armedFolder + "/", 0) == 0) {
      fail = true;
      armedFolder.clear();
    }
  }
  const int result = realClose(fd);
  if (!fail) return result;
  errno = EIO;
  return -1;
}

namespace kav {
namespace {

using kavtest::NamesIn;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

TEST(AtomicFileTest, AFileWhoseCloseFailsDoesNotKeepItsName) {
  const struct {
    const char* what;
    const char* old;  // nullptr: the target is new
    FileSync sync;
  } cases[] = {
      {"new file", nullptr, FileSync::None},
      {"new file, flushed", nullptr, FileSync::Full},
      {"replacing a file", "old", FileSync::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto target = dir.path() / "A04A_000.bmp";
    if (c.old != nullptr) dir.WriteFile("A04A_000.bmp", c.old);
    {
      const std::lock_guard<std::mutex> lock(armedMutex);
      armedFolder = std::filesystem::canonical(dir.path()).string();
    }
    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(target, "half a picture", error, c.sync));
    EXPECT_EQ(error, std::errc::io_error);
    {
      const std::lock_guard<std::mutex> lock(armedMutex);
      EXPECT_TRUE(armedFolder.empty()) << "the file was closed";
      armedFolder.clear();
    }
    if (c.old == nullptr) {
      EXPECT_TRUE(NamesIn(dir.path()).empty()) << "nothing under the final name, nothing left beside it";
    } else {
      EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"A04A_000.bmp"});
      EXPECT_EQ(ReadWholeFile(target), "old");
    }
  }
}

}  // namespace
}  // namespace kav

#endif  // !_WIN32

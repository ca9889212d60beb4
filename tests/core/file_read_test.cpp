// Reading and replacing files the program takes from outside or writes itself: only regular files
// are read or replaced (pipes, links to them and folders are refused at once and left as they
// are), and no file is read beyond the limit of its kind.
#include "core/file_read.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/platform_files.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

#ifndef _WIN32
fs::path Fifo(const fs::path& path) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}
#endif

TEST(FileReadTest, ReadsRegularFilesUpToTheirLimitAndNothingElse) {
  TempDir dir;
  const fs::path ten = dir.WriteFile("ten.bin", "0123456789");
  // Just past a large limit, without taking the room.
  const fs::path sparse = dir.WriteFile("sparse.bin", "x");
  fs::resize_file(sparse, (uint64_t{64} << 20) + 1);
  struct Case {
    std::string name;
    fs::path file;
    uint64_t limit;
    std::optional<std::string> bytes;  // nothing when refused
    std::optional<std::error_code> error;  // the program's own reasons; the system's are its own
  };
  std::vector<Case> cases = {
      {"within", ten, 100, "0123456789", {}},
      {"at the limit", ten, 10, "0123456789", {}},
      {"one past", ten, 9, std::nullopt, FileTooLargeError()},
      {"sparse past", sparse, uint64_t{64} << 20, std::nullopt, FileTooLargeError()},
      {"a folder", dir.MakeDir("folder.bin"), 100, std::nullopt, platform::NotAFileError()},
      {"missing", dir.path() / "missing.bin", 100, std::nullopt, std::nullopt},
  };
#ifndef _WIN32
  cases.push_back({"a pipe", Fifo(dir.path() / "pipe.bin"), 100, std::nullopt, platform::NotAFileError()});
#endif
  for (const Case& c : cases) {
    std::error_code error;
    const std::optional<std::string> bytes = kav::ReadWholeFile(c.file, c.limit, error);
    EXPECT_EQ(bytes, c.bytes) << c.name;
    if (!c.bytes) {
      EXPECT_TRUE(error) << c.name;
      if (c.error) {
        EXPECT_EQ(error, *c.error) << c.name << ": " << error.message();
      }
    }
  }
  EXPECT_EQ(platform::NotAFileError().message(), "not a file");

  std::error_code error;
  const std::optional<FileStretch> middle = ReadFileStretch(ten, 4, 3, 100, error);
  ASSERT_TRUE(middle) << error.message();
  EXPECT_EQ(std::string(middle->bytes.begin(), middle->bytes.end()), "456");
  EXPECT_EQ(middle->fileSize, 10u);
}

#ifndef _WIN32
TEST(FileReadTest, OnlyRegularFilesAreReplacedAndNothingElseIsTouched) {
  TempDir dir;
  const fs::path pipe = Fifo(dir.path() / "pipe.png");
  fs::create_symlink(pipe, dir.path() / "to_pipe.png");
  const fs::path folder = dir.MakeDir("folder.png");
  const fs::path file = dir.WriteFile("file.png", "old");
  fs::create_symlink(file, dir.path() / "to_file.png");
  struct Case {
    fs::path target;
    bool replaced;
    std::function<void()> after;
  };
  const std::vector<Case> cases = {
      {pipe, false, [&] { EXPECT_TRUE(fs::is_fifo(pipe)); }},
      {dir.path() / "to_pipe.png", false, [&] { EXPECT_TRUE(fs::is_symlink(dir.path() / "to_pipe.png")); }},
      {folder, false, [&] { EXPECT_TRUE(fs::is_directory(folder)); }},
      {file, true, [&] { EXPECT_EQ(ReadWholeFile(file), "new"); }},
      {dir.path() / "new.png", true, [&] { EXPECT_EQ(ReadWholeFile(dir.path() / "new.png"), "new"); }},
  };
  for (const Case& c : cases) {
    std::error_code error;
    EXPECT_EQ(WriteFileAtomically(c.target, "new", error), c.replaced) << c.target;
    if (!c.replaced) {
      EXPECT_EQ(error, platform::NotAFileError()) << c.target << ": " << error.message();
    }
    c.after();
  }
  // A folder opened for many files refuses a pipe among them the same way.
  AtomicFolder opened(dir.str());
  std::error_code error;
  EXPECT_FALSE(opened.Write("pipe.png", "new", error, FileSync::None));
  EXPECT_EQ(error, platform::NotAFileError());
  EXPECT_TRUE(fs::is_fifo(pipe));
  // Only the files named above are left: no temporary file stays behind.
  EXPECT_EQ(kavtest::NamesIn(dir.path()), (std::vector<std::string>{"file.png", "folder.png", "new.png", "pipe.png",
                                                                    "to_file.png", "to_pipe.png"}));
}

TEST(FileReadTest, TheLogIsNotWrittenIntoAPipe) {
  TempDir dir;
  const fs::path pipe = Fifo(dir.path() / "kavelstrum.log");
  kavtest::FakeServices services;
  Log log(services, pipe);
  log.dLog(0, "Kavelstrum");  // would wait for a reader for ever
  EXPECT_TRUE(fs::is_fifo(pipe));
}
#endif

}  // namespace
}  // namespace kav

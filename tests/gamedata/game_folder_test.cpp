/*
 * Checks the test that decides whether a folder is a usable game folder, and the counting of files
 * by pattern. DetectC3 trims one separator from the caller's text, then makes a test file in the
 * body data folder and removes it again, so success means the folder can be written to. The tests
 * therefore look at four things: the answer, the changed text, the log lines and whether a test
 * file stayed behind. Several of them bring in a second owner of that file, a thread or an open
 * handle. Branches for Windows and for other systems cover what differs in roots and permissions.
 */
#include "gamedata/game_folder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "core/platform_paths.h"
#include "support/fakes.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::LogLine;
using kavtest::Native;
using kavtest::RecordingLog;
using kavtest::TempDir;

// Walks the whole game folder, so the file is found whichever letter case the body data folder
// has. The file name itself is compared exactly.
bool TestFileLeft(const fs::path& game) {
  for (const auto& entry : fs::recursive_directory_iterator(game))
    if (entry.path().filename() == kDetectFileName) return true;
  return false;
}

struct DetectCase {
  const char* name;
  const char* subfolder;  // made below the game folder; "" for none
  const char* suffix;     // added to the game folder's text
  bool usable;
  const char* folderAfter;  // the caller's text afterwards, below the game folder
};

TEST(DetectC3Test, TestsTheBodyDataFolderAndTrimsOneSeparator) {
  // The text "//" after the folder becomes "/", since one separator is taken off and no more. The
  // letter case of the folder on disk does not matter, but a folder other than body data does not
  // make the game usable.
  const DetectCase cases[] = {
      {"lower case", "body data", "", true, ""},
      {"as installed", "Body Data", "", true, ""},
      {"shouting", "BODY DATA", "", true, ""},
      {"no game files needed", "body data", "", true, ""},
      {"one separator removed", "body data", "/", true, ""},
      {"only one separator removed", "Body Data", "//", true, "/"},
      {"images alone is not enough", "images", "", false, ""},
      {"nothing there", "", "", false, ""},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    if (*c.subfolder) game.MakeDir(c.subfolder);
    std::string folder = game.str() + Native(c.suffix);
    RecordingLog log;
    EXPECT_EQ(DetectC3(folder, log), c.usable);
    // The text is compared in the failing cases too: a folder that is refused must not come back
    // altered.
    EXPECT_EQ(folder, game.str() + Native(c.folderAfter));
    EXPECT_FALSE(TestFileLeft(game.path()));
    // What a failure logs is checked by the next test; here a success has to be silent.
    if (c.usable) {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

TEST(DetectC3Test, MissingBodyDataGivesTwoDetailedMessages) {
  TempDir game;
  std::string folder = game.str();
  RecordingLog log;
  EXPECT_FALSE(DetectC3(folder, log));
  // The first line gives the error, the second the full path that was tried. With no folder on
  // disk to take the spelling from, the path has body data in lower case.
  EXPECT_EQ(log.lines, (std::vector<LogLine>{
                           {4, "DetectC3: Error 76: Path not found"},
                           {4, "DetectC3: I was trying to create " + game.str() + Native("/body data/C3Detect.TMP")},
                       }));
}

TEST(DetectC3Test, EmptyTextFailsSilently) {
  std::string folder;
  RecordingLog log;
  // With no folder given there is no path to report, so unlike a missing body data folder this
  // leaves the log empty.
  EXPECT_FALSE(DetectC3(folder, log));
  EXPECT_TRUE(log.lines.empty());
}

#ifdef _WIN32
TEST(DetectC3Test, DriveRootLosesItsSeparatorAndStillNamesTheRoot) {
  // "C:" followed by "\body data" is the body data folder at the root of the drive.
  std::string root = "C:\\";
  EXPECT_TRUE(RemoveTrailingSeparator(root));
  EXPECT_EQ(root, "C:");
  // The subfolder's text brings its own leading separator, which is why the trimmed "C:" can be
  // joined to it directly.
  EXPECT_EQ(root + BodyDataSubdirText(), "C:\\body data");
  std::string folder = "C:\\games\\c3\\";
  EXPECT_TRUE(RemoveTrailingSeparator(folder));
  EXPECT_EQ(folder, "C:\\games\\c3");
}
#else
TEST(DetectC3Test, RootKeepsItsSeparator) {
  std::string root = "/";
  // Taking the separator away would leave an empty text, which DetectC3 refuses, so the root is
  // kept and the answer is false for nothing removed.
  EXPECT_FALSE(RemoveTrailingSeparator(root));
  EXPECT_EQ(root, "/");
  std::string folder = "/games/c3/";
  EXPECT_TRUE(RemoveTrailingSeparator(folder));
  EXPECT_EQ(folder, "/games/c3");
}
#endif

TEST(DetectC3Test, LeftoverTestFileIsReplacedAndRemoved) {
  TempDir game;
  // Nobody removes this file while the test runs, so DetectC3 cannot wait for an owner forever and
  // has to replace it.
  game.WriteFile("Body Data/C3Detect.TMP", "from an earlier run");
  std::string folder = game.str();
  RecordingLog log;
  EXPECT_TRUE(DetectC3(folder, log));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(TestFileLeft(game.path()));
}

// Two windows, or a window and a console command, testing one game folder at the same moment
// (each thread here is such a program): each makes a test file of its own or waits for the
// other's to go, and none finds the folder unusable.
TEST(DetectC3Test, ProgramsTestingOneFolderAtOnceAllFindItUsable) {
  TempDir game;
  game.MakeDir("Body Data");
  constexpr int kPrograms = 4;
  // Four threads with 500 rounds each make 2000 tests of one folder, enough for their test files
  // to meet often.
  constexpr int kTests = 500;
  std::vector<int> failures(kPrograms, 0);
  // Each thread writes only its own slot here and in failures, and the slots are read after the
  // joins, so no lock is needed.
  std::vector<std::vector<LogLine>> firstFailure(kPrograms);
  std::atomic<bool> go{false};
  std::vector<std::thread> programs;
  for (int p = 0; p < kPrograms; ++p) {
    // p is captured by value because the loop changes it while the threads are starting. The
    // threads spin on go so that they begin together.
    programs.emplace_back([&, p] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kTests; ++i) {
        RecordingLog log;
        std::string folder = game.str();
        // The counter goes up only when DetectC3 fails, and the log is kept for the first failure
        // alone.
        if (!DetectC3(folder, log) && failures[p]++ == 0) firstFailure[p] = log.lines;
      }
    });
  }
  go = true;
  for (std::thread& program : programs) program.join();
  for (int p = 0; p < kPrograms; ++p) {
    EXPECT_EQ(failures[p], 0) << "program " << p << ": "
                              << (firstFailure[p].empty() ? "" : firstFailure[p][0].text + "; " + firstFailure[p][1].text);
  }
  EXPECT_FALSE(TestFileLeft(game.path()));
}

// The test file of another program that is testing the folder right now is its own: it is waited
// for, neither used nor deleted, and the folder is usable once it went.
TEST(DetectC3Test, AnotherProgramsTestFileIsWaitedForAndLeftToIt) {
  TempDir game;
  const fs::path held = game.WriteFile("Body Data/C3Detect.TMP", "another program's");
  std::atomic<bool> deletedByItsOwner{false};
  std::thread other([&] {
    // The file stays for 300 milliseconds, so a DetectC3 that gave up at once, or took the file
    // for a leftover, would be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code error;
    // fs::remove gives false when the file is already gone, so the flag stays false if DetectC3
    // deleted it. The form with an error code keeps an exception from ending the whole program
    // from this thread.
    deletedByItsOwner = fs::remove(held, error);
  });
  std::string folder = game.str();
  RecordingLog log;
  const bool usable = DetectC3(folder, log);
  // Read before the join, because afterwards the owner has finished in any case and the flag would
  // no longer show that DetectC3 waited.
  const bool deletedFirst = deletedByItsOwner;
  other.join();
  EXPECT_TRUE(usable);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(deletedFirst) << "the test waited until the other program had deleted its file";
  EXPECT_FALSE(TestFileLeft(game.path()));
}

TEST(DetectC3Test, TestFileThatCannotBeMadeFailsWithTheActivity) {
  TempDir game;
  game.MakeDir("body data/C3Detect.TMP");  // a folder where the file should go
  std::string folder = game.str();
  RecordingLog log;
  EXPECT_FALSE(DetectC3(folder, log));
  // The checks below index both lines, so the test has to stop here if there are not two.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].level, 4);
  // Only the beginning is compared, which leaves the error number open; the path in the second
  // line is fixed.
  EXPECT_EQ(log.lines[0].text.rfind("DetectC3: Error ", 0), 0u) << log.lines[0].text;
  EXPECT_EQ(log.lines[1], (LogLine{4, "DetectC3: I was trying to create " + game.str() + Native("/body data/C3Detect.TMP")}));
  EXPECT_TRUE(fs::is_directory(game.path() / "body data/C3Detect.TMP")) << "only a file is ever replaced";
}

#ifdef _WIN32
// Windows has no read-only folders to speak of (the attribute does not keep files out), but a
// test file that another program holds open cannot be made either.
TEST(DetectC3Test, TestFileHeldOpenByAnotherProgramFails) {
  TempDir game;
  const fs::path held = game.WriteFile("body data/C3Detect.TMP", "another program's");
  kavtest::FileHeldOpen other(held);
  // Without the open handle the file would be an ordinary leftover, and the test would say nothing
  // about held files.
  ASSERT_TRUE(other.IsHeld());
  // The added separator must be gone from the path in the log, which shows that trimming comes
  // before the attempt.
  std::string folder = game.str() + "\\";
  RecordingLog log;
  EXPECT_FALSE(DetectC3(folder, log));
  EXPECT_EQ(log.lines, (std::vector<LogLine>{
                           {4, "DetectC3: Error 70: Permission denied"},
                           {4, "DetectC3: I was trying to create " + game.str() + "\\body data\\C3Detect.TMP"},
                       }));
  EXPECT_TRUE(fs::exists(held)) << "another program's file stays";
}
#else
// Runs DetectC3 as the unprivileged user "nobody" in a child process (root may write anywhere),
// bringing back its answer and its log lines.
struct DetectRun {
  bool usable = false;
  std::vector<LogLine> lines;
};

// The child has its own copy of memory, so its log is sent through a pipe as text and its answer
// comes back as the exit code. It leaves with _exit, which skips the exit handlers and the
// buffered output it inherited from the test program.
DetectRun DetectAsNobody(const std::string& folderText) {
  int fds[2];
  if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The order matters: groups first and the user last, since a process that has given up root
    // may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
      _exit(3);
    RecordingLog log;
    std::string folder = folderText;
    bool usable = DetectC3(folder, log);
    std::string out;
    // One record for each log line: level, tab, text, line feed. The parent splits at the first
    // tab, so a text may hold tabs but no line feed.
    for (const LogLine& line : log.lines) out += std::to_string(line.level) + "\t" + line.text + "\n";
    if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(4);
    // 1 means usable and 0 not. The codes 3 and 4 are kept for a child that could not switch user
    // or send its log.
    _exit(usable ? 1 : 0);
  }
  // The parent's copy of the write end has to be closed, or read would never report the end and
  // the loop below would hang.
  close(fds[1]);
  std::string text;
  char buffer[512];
  // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit, and both
  // would wait for each other.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  DetectRun run;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_LE(WEXITSTATUS(status), 1) << "the child could not run";
  run.usable = WEXITSTATUS(status) == 1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t tab = line.find('\t');
    run.lines.push_back({std::stoi(line.substr(0, tab)), line.substr(tab + 1)});
  }
  return run;
}

TEST(DetectC3Test, ReadOnlyGameFolderFails) {
  TempDir game;
  fs::path bodyData = game.MakeDir("body data");
  // Others need read and execute rights here so that the child, running as another user, can reach
  // body data at all.
  fs::permissions(game.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // No one has the write right, not even the owner, so the test also holds when it is run by an
  // ordinary user.
  fs::permissions(bodyData, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  DetectRun run;
  // Root is not stopped by the permission bits, so under root the attempt has to be made as
  // another user.
  if (geteuid() == 0) {
    run = DetectAsNobody(game.str() + "/");
  } else {
    RecordingLog log;
    std::string folder = game.str() + "/";
    run.usable = DetectC3(folder, log);
    run.lines = log.lines;
  }
  EXPECT_FALSE(run.usable);
  EXPECT_EQ(run.lines, (std::vector<LogLine>{
                           {4, "DetectC3: Error 70: Permission denied"},
                           {4, "DetectC3: I was trying to create " + game.str() + Native("/body data/C3Detect.TMP")},
                       }));
  EXPECT_FALSE(TestFileLeft(game.path()));
}
#endif

// An images folder as an installer might leave it.
class CountFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Images/A04A.C16", "Images/b04a.c16", "Images/c04A.C16", "Images/a04.c16",
                             "Images/a04aa.c16", "Images/.d04a.c16", "Images/e04a.c16.bak", "Images/f04a.att"})
      game.WriteFile(name);
    // On Windows a leading dot does not hide a file, so it is hidden explicitly.
    kavtest::HideFile(game.path() / "Images/.d04a.c16");
    // A folder whose name fits the pattern, to show that folders are not counted.
    game.MakeDir("Images/g04a.c16");
  }
  TempDir game;
};

TEST_F(CountFilesTest, CountsMatchingRegularFilesWithoutRegardToCase) {
  RecordingLog log;
  EXPECT_EQ(CountFiles(game.str() + Native("/images/????.c16"), kAttrNormal, log), 3);
  EXPECT_EQ(CountFiles(game.str() + Native("/IMAGES/????.C16"), kAttrNormal, log), 3);
  // The three from before, and now a04.c16 and a04aa.c16 as well. The .bak file does not count,
  // since the pattern has to fit up to the end of the name.
  EXPECT_EQ(CountFiles(game.str() + Native("/images/*.c16"), kAttrNormal, log), 5);
  // The hidden attribute adds hidden files to the ordinary ones instead of selecting them alone: 5
  // and .d04a.c16 make 6.
  EXPECT_EQ(CountFiles(game.str() + Native("/images/*.c16"), kAttrHidden, log), 6);
  EXPECT_EQ(CountFiles(game.str() + Native("/images/????.c16"), kAttrHidden, log), 3) << ".d04a.c16 has five characters";
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(CountFilesTest, MissingFolderLogsAnErrorAndCountsNothing) {
  RecordingLog log;
  // The setup makes no sounds folder. The count is 0 as for a folder without matches, so only the
  // log line tells the two apart.
  EXPECT_EQ(CountFiles(game.str() + Native("/sounds/????.c16"), kAttrNormal, log), 0);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{1, "CountFiles: Error 76: Path not found"}}));
}

}  // namespace
}  // namespace kav

// The installed tree: this build installed with `cmake --install` into a temporary prefix, and the
// programs run from there as an installed system runs them, with a fresh home.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/installed_files.h"
#include "core/platform_paths.h"
#include "core/version.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::ProgramRun;
using kavtest::ReadWholeFile;
using kavtest::RunProgramIn;
using kavtest::TempDir;

const std::string kAppId = "io.github.kavelstrum.Kavelstrum";

// Every file below a folder, by its path relative to the folder.
std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) files.insert(fs::relative(it->path(), folder).string());
  }
  return files;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class InstalledTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    install_ = RunProgramIn(*root_, KAVELSTRUM_CMAKE, {"--install", KAVELSTRUM_BINARY_DIR, "--prefix", Usr().string()});
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static fs::path Usr() { return root_->path() / "usr"; }
  static fs::path Share() { return Usr() / kInstalledShareSubdir; }
  // A manual page as man reads it.
  static std::string ManualPage(const char* name) {
    TempDir dir;
    return RunProgramIn(dir, "gzip", {"-dc", (Usr() / "share/man/man1" / name).string()}).out;
  }

  static TempDir* root_;
  static ProgramRun install_;
};

TempDir* InstalledTreeTest::root_ = nullptr;
ProgramRun InstalledTreeTest::install_;

TEST_F(InstalledTreeTest, HoldsTheProgramsTheirFilesAndWhatTheDesktopNeeds) {
  const std::string files[] = {
      "bin/kavelstrum",
      "bin/kavelstrum-cli",
      "share/kavelstrum/positions.txt",
      "share/kavelstrum/breeds.txt",
      "share/kavelstrum/ZOrder.txt",
      "share/kavelstrum/pigments.txt",
      "share/kavelstrum/kavelstrum-help.html",
      "share/icons/hicolor/scalable/mimetypes/application-x-kavelstrum-creature.svg",
      "share/applications/" + kAppId + ".desktop",
      "share/metainfo/" + kAppId + ".metainfo.xml",
      "share/mime/packages/" + kAppId + ".xml",
      "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
      "share/icons/hicolor/256x256/apps/" + kAppId + ".png",
      "share/man/man1/kavelstrum.1.gz",
      "share/man/man1/kavelstrum-cli.1.gz",
      "share/doc/kavelstrum/copyright",
      "share/doc/kavelstrum/changelog.gz",
  };
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(Usr() / file)) << file;
  EXPECT_EQ(FilesBelow(Share() / kSampleGameFolderName), FilesBelow(KAVELSTRUM_SAMPLE_DIR))
      << "the sample game as the build drew it";

  // The 256 pixel icon: width and height in the PNG header.
  const std::string png = ReadWholeFile(Usr() / "share/icons/hicolor/256x256/apps" / (kAppId + ".png"));
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(12, 12), std::string("IHDR\0\0\1\0\0\0\1\0", 12));

  // The desktop entry starts the installed program with the file it is given, under its own icon.
  const std::string entry = ReadWholeFile(Usr() / "share/applications" / (kAppId + ".desktop"));
  EXPECT_TRUE(Contains(entry, "\nExec=kavelstrum %f\n")) << entry;
  EXPECT_TRUE(Contains(entry, "\nIcon=" + kAppId + "\n")) << entry;
  EXPECT_TRUE(Contains(entry, "\nMimeType=application/x-kavelstrum-creature;\n")) << entry;
  EXPECT_TRUE(Contains(ReadWholeFile(Usr() / "share/mime/packages" / (kAppId + ".xml")), "*.kavcreature"));
  EXPECT_TRUE(Contains(ReadWholeFile(Usr() / "share/metainfo" / (kAppId + ".metainfo.xml")),
                       "<release version=\"" + VersionText() + "\""));

  // The manual pages are made from the programs' --help: the options and commands are there.
  const std::string window = ManualPage("kavelstrum.1.gz");
  EXPECT_TRUE(Contains(window, "\\-\\-game\\-dir")) << window;
  EXPECT_TRUE(Contains(window, "FILE")) << window;
  const std::string console = ManualPage("kavelstrum-cli.1.gz");
  for (const char* command : {".SS decode", ".SS compose", ".SS sprites", "\\-\\-save\\-creature"}) {
    EXPECT_TRUE(Contains(console, command)) << command;
  }
}

TEST_F(InstalledTreeTest, TheProgramsTellTheirVersion) {
  const std::pair<const char*, std::string> programs[] = {
      {"kavelstrum", "Kavelstrum " + VersionText() + "\n"},
      {"kavelstrum-cli", "kavelstrum-cli " + VersionText() + "\n"},
  };
  for (const auto& [program, version] : programs) {
    TempDir dir;
    const ProgramRun run = RunProgramIn(dir, (Usr() / "bin" / program).string(), {"--version"});
    EXPECT_EQ(run.status, 0) << program << ": " << run.err;
    EXPECT_EQ(run.out, version);
  }
}

TEST_F(InstalledTreeTest, TheConsoleComposesTheInstalledSampleWithTheInstalledToolFiles) {
  TempDir dir;
  const ProgramRun installed = RunProgramIn(dir, (Usr() / "bin/kavelstrum-cli").string(),
                                            {"compose", "--game", (Share() / "sample-game").string(), "--out",
                                             (dir.path() / "installed.png").string()});
  ASSERT_EQ(installed.status, 0) << installed.err;
  const ProgramRun built = RunProgramIn(dir, KAVELSTRUM_CLI,
                                        {"compose", "--game", KAVELSTRUM_SAMPLE_DIR, "--data",
                                         KAVELSTRUM_SOURCE_DIR "/data", "--out", (dir.path() / "built.png").string()});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ReadWholeFile(dir.path() / "installed.png"), ReadWholeFile(dir.path() / "built.png"));
}

// A breed change of the installed console program keeps the breed's name where the installed window
// program keeps its names, in the user's data folder, and writes nothing into the installed tree.
TEST_F(InstalledTreeTest, TheConsolesBreedChangesKeepTheNameInTheUsersFolder) {
  TempDir home;
  const fs::path game = home.path() / "game";
  fs::copy(Share() / kSampleGameFolderName, game, fs::copy_options::recursive);
  const std::set<std::string> installedBefore = FilesBelow(Usr());
  const std::string sharedNames = ReadWholeFile(Share() / "breeds.txt");
  const ProgramRun run =
      RunProgramIn(home, (Usr() / "bin/kavelstrum-cli").string(),
                   {"breed", "copy", "--game", game.string(), "--from", "norn:B", "--to", "q"},
                   {"-u XDG_DATA_HOME", "HOME=" + home.str()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(game / "Images" / "a04q.c16"));
  const fs::path userNames = home.path() / ".local/share/Kavelstrum/breeds.txt";
  EXPECT_NE(ReadWholeFile(userNames).find("0,16,\"Ember norn\""), std::string::npos) << "the name follows the breed";
  EXPECT_EQ(ReadWholeFile(Share() / "breeds.txt"), sharedNames);
  EXPECT_EQ(FilesBelow(Usr()), installedBefore) << "nothing is written into the installed tree";
}

// The window program started from the installed tree with a fresh home, on the offscreen platform;
// ended once its log says the load is done, or after a minute.
TEST_F(InstalledTreeTest, TheWindowProgramStartsOnTheSampleWithTheToolFilesInTheUsersFolder) {
  TempDir home;
  const std::set<std::string> installedBefore = FilesBelow(Usr());
  const fs::path userFolder = home.path() / ".local/share/Kavelstrum";
  const fs::path log = userFolder / "kavelstrum.log";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("HOME", home.str().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    const std::string program = (Usr() / "bin/kavelstrum").string();
    const std::string output = (home.path() / "output.txt").string();
    if (freopen(output.c_str(), "w", stdout) == nullptr || freopen(output.c_str(), "a", stderr) == nullptr) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ready = false;
  bool ended = false;
  for (auto waited = std::chrono::milliseconds(0); !ready && !ended && waited < std::chrono::seconds(60);
       waited += std::chrono::milliseconds(100)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ready = Contains(ReadWholeFile(log), "Init done");
    ended = waitpid(child, nullptr, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(ready) << "the log:\n" << ReadWholeFile(log) << "\nthe output:\n" << ReadWholeFile(home.path() / "output.txt");

  // The tool files were copied from the installed tree; the sample game was copied beside them
  // (a game folder must be writable) and read: its attachments are in the caches.
  for (const char* name : kShippedDataFiles) {
    EXPECT_EQ(ReadWholeFile(userFolder / name), ReadWholeFile(Share() / name)) << name;
  }
  EXPECT_EQ(FilesBelow(userFolder / kSampleGameFolderName), FilesBelow(Share() / kSampleGameFolderName));
  EXPECT_TRUE(fs::is_regular_file(userFolder / "data/ATTIndex.DAT"));
  EXPECT_EQ(FilesBelow(Usr()), installedBefore) << "nothing is written into the installed tree";
}

}  // namespace
}  // namespace kav

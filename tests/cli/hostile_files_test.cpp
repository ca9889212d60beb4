// What the console program does with files that are not what they seem: outputs that name a pipe
// (or a link to one) or one file twice, inputs that are pipes, folders or far larger than any such
// file, and the game folder's own surprises (a file in its place, two spellings of a subfolder).
// Every node here is one the test makes itself; each run is ended after a while, so that a wait
// for a pipe's other end fails the case instead of holding the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kavtest::CliRun;
using kavtest::CliRunOptions;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

const fs::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

fs::path GameCopy(const TempDir& dir, const std::string& name, const std::function<void(const fs::path&)>& change) {
  const fs::path game = dir.path() / name;
  fs::copy(kSampleGame, game, fs::copy_options::recursive);
  change(game);
  return game;
}

fs::path Fifo(const fs::path& path) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

// A file of `size` bytes that takes no room on the disk: `bytes` at its start, zeros after.
fs::path Sparse(const fs::path& path, const std::string& bytes, uintmax_t size) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::resize_file(path, size);
  return path;
}

CliRunOptions Limited() {
  CliRunOptions options;
  options.timeoutSeconds = 30;
  return options;
}

TEST(CliHostileFilesTest, NodesAndLimitsGiveStatusAndStandardError) {
  TempDir dir;
  const fs::path& d = dir.path();
  const std::string game = kSampleGame.string();
  const std::string genome = (kSampleGame / "Genetics" / "norn.meadow.gen").string();
  const std::string sprite = (kSampleGame / "Images" / "a04a.c16").string();
  const std::string out = (d / "picture.png").string();
  auto compose = [&](std::vector<std::string> extra, const std::string& g = kSampleGame.string()) {
    std::vector<std::string> args = {"compose", "--game", g, "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  auto stillFifo = [](const fs::path& node) { return [node] { EXPECT_TRUE(fs::is_fifo(node)) << node << " is kept"; }; };
  auto written = [&](const std::string& file) {
    return [file] { EXPECT_EQ(ReadWholeFile(file).substr(0, 4), "\x89PNG") << file << " is written"; };
  };
  auto nothingAt = [](const fs::path& file) { return [file] { EXPECT_FALSE(fs::exists(file)) << file; }; };

  // Pipes to write into, directly or behind a link; pipes to read from.
  const fs::path pipePicture = Fifo(d / "pipe.png");
  fs::create_symlink(pipePicture, d / "to_pipe.png");
  const fs::path pipeCreature = Fifo(d / "pipe.kavcreature");
  fs::create_symlink(pipeCreature, d / "to_pipe.kavcreature");
  const fs::path pipeGenome = Fifo(d / "pipe.gen");
  const fs::path pipeSprite = Fifo(d / "pipe.c16");
  fs::create_symlink("same.png", d / "to_same.png");

  // Game folders: the head's sprite file a pipe, a folder, or a file just past the limit of sprite
  // files; a file where the folder should be; an empty "body data" beside the installed one.
  const fs::path pipeHead = GameCopy(dir, "pipe_head", [](const fs::path& g) {
    fs::remove(g / "Images" / "a04a.c16");
    Fifo(g / "Images" / "a04a.c16");
  });
  const fs::path folderHead = GameCopy(dir, "folder_head", [](const fs::path& g) {
    fs::remove(g / "Images" / "a04a.c16");
    fs::create_directory(g / "Images" / "a04a.c16");
  });
  const fs::path hugeHead = GameCopy(dir, "huge_head", [](const fs::path& g) {
    fs::resize_file(g / "Images" / "a04a.c16", (uintmax_t{64} << 20) + 1);
  });
  const std::string gameFile = dir.WriteFile("game_file", "not a folder").string();
  const fs::path twoSpellings = GameCopy(dir, "two_spellings", [](const fs::path& g) {
    fs::create_directory(g / "body data");
    fs::create_directory(g / "images");
  });
  // A background file just past the limit of picture files, its start a bitmap's.
  const std::string hugeBackground = Sparse(d / "huge.bmp", "BM", (uintmax_t{256} << 20) + 1).string();

  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> says;  // each somewhere on standard error
    std::function<void()> after = {};
  };
  const std::vector<Case> cases = {
      // Only a regular file is ever replaced.
      {{"compose", "--save-creature", pipeCreature.string()}, 1,
       {"compose: cannot write " + pipeCreature.string() + ": it is not a file"}, stillFifo(pipeCreature)},
      {{"compose", "--save-creature", (d / "to_pipe.kavcreature").string()}, 1, {"it is not a file"},
       stillFifo(pipeCreature)},
      {compose({"--out", pipePicture.string()}), 1, {"compose: cannot write " + pipePicture.string() + ": it is not a file"},
       stillFifo(pipePicture)},
      {compose({"--out", (d / "to_pipe.png").string()}), 1, {"it is not a file"}, stillFifo(pipePicture)},
      {{"decode", sprite, "--image", "0", "--out", (d / "to_pipe.png").string()}, 1,
       {"decode: cannot write " + (d / "to_pipe.png").string() + ": it is not a file"}, stillFifo(pipePicture)},
      // Two outputs of one command naming one file, also through a link.
      {compose({"--out", (d / "same.png").string(), "--save-creature", (d / "same.png").string()}), 2,
       {"compose: --out and --save-creature name the same file"}, nothingAt(d / "same.png")},
      {compose({"--out", (d / "to_same.png").string(), "--save-creature", (d / "same.png").string()}), 2,
       {"name the same file"}, nothingAt(d / "same.png")},
      // Pipes to read are refused at once.
      {{"genome", pipeGenome.string(), "--sex", "male"}, 1, {"not a file"}},
      {compose({"--genome", pipeGenome.string(), "--sex", "male"}), 1, {"not a file"}, nothingAt(out)},
      {{"sprites", "--game", game, "--out", (d / "s").string(), "--genome", pipeGenome.string(), "--sex", "male"}, 1,
       {"not a file"}},
      {compose({"--creature", pipeCreature.string()}), 1, {"not a file"}, nothingAt(out)},
      {{"decode", pipeSprite.string(), "--image", "0", "--out", out}, 1,
       {"decode: the sprite file " + pipeSprite.string() + " is not a file"}},
      {{"decode", folderHead.string() + "/Images/a04a.c16", "--image", "0", "--out", out}, 1, {"is not a file"}},
      // A pipe or a folder in place of a game's sprite file is no file: the game's search goes on
      // to a younger age's file, without waiting. A file larger than any is named; the rest is drawn.
      {compose({}, pipeHead.string()), 0, {}, written(out)},
      {compose({}, folderHead.string()), 0, {}, written(out)},
      {compose({}, hugeHead.string()), 1,
       {"InitGraph: Error 7:Out of memory: " + (hugeHead / "Images" / "a04a.c16").string() +
        " is larger than 64 MiB, more than any sprite file holds"},
       written(out)},
      {{"decode", (hugeHead / "Images" / "a04a.c16").string(), "--image", "0", "--out", out}, 1,
       {"is larger than 64 MiB"}},
      // A background file larger than any picture says why it is not read.
      {compose({"--background", hugeBackground}), 1,
       {"compose: cannot read the background picture " + hugeBackground + ": the file is larger than 256 MiB"}},
      // The game folder and its subfolders.
      {compose({}, gameFile), 1, {"compose: the game folder " + gameFile + " is not a folder"}},
      {compose({}, twoSpellings.string()), 0, {}, written(out)},
  };
  for (const Case& c : cases) {
    fs::remove(out);
    const CliRun run = kavtest::RunCliIn(dir, c.args, Limited());
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    for (const std::string& text : c.says) EXPECT_NE(run.err.find(text), std::string::npos) << what << "\n" << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.err, "") << what;
    }
    if (c.after) c.after();
  }
}

TEST(CliHostileFilesTest, OptionsOutsideTheirRangeNameThePartTheOptionAndTheRange) {
  TempDir dir;
  const std::string game = kSampleGame.string();
  const std::string genome = (kSampleGame / "Genetics" / "norn.meadow.gen").string();
  const std::string out = (dir.path() / "picture.png").string();
  struct Case {
    std::vector<std::string> extra;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--part", "Head:pose=99"}, 2, "compose: --part Head: pose=99: the pose is a whole number 0..16"},
      {{"--part", "Head:pose=16"}, 0, ""},
      {{"--part", "Head:pigment=Tint:2147483647"}, 2,
       "compose: --part Head: pigment=Tint:2147483647: parameter 1 2147483647 is outside -32768..32767"},
      {{"--part", "Head:pigment=Tint:32767/-32768"}, 0, ""},
      {{"--pregnancy", "123456789"}, 2, "compose: --pregnancy \"123456789\": the pregnancy is a number 0..3"},
      {{"--pregnancy", "-1"}, 2, "the pregnancy is a number 0..3"},
      {{"--pregnancy", "3"}, 0, ""},
      {{"--variant", "1"}, 2, "compose: --sex and --variant go with --genome"},
      // A breed given after the genome is checked as any other; the genome's own choices are not.
      {{"--genome", genome, "--sex", "male", "--part", "Head:breed=Z4"}, 1,
       "compose: breed Z4 of the Head is not installed"},
      {{"--genome", genome, "--sex", "male", "--part", "Head:breed=B0"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"compose", "--game", game, "--out", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = kavtest::RunCliIn(dir, args, Limited());
    const std::string what = ::testing::PrintToString(c.extra);
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    if (c.says.empty()) {
      EXPECT_EQ(run.err, "") << what;
    } else {
      EXPECT_NE(run.err.find(c.says), std::string::npos) << what << "\n" << run.err;
    }
  }
  const CliRun alone = kavtest::RunCliIn(dir, {"compose", "--game", game}, Limited());
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--out is required (or --save-creature alone"), std::string::npos) << alone.err;
}

}  // namespace

// The console program's conventions across its three commands, as one table of command line ->
// exit status and standard error: options without a value, "--", writes that fail (standard
// output too) and say why, symbolic links, numbers out of range, damaged or unreadable game files
// and creature files, and warnings that do not fail a command.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "datafiles/creature_file.h"
#include "cli/part_options.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kavtest::CliRun;
using kavtest::CliRunOptions;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

const fs::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

// A copy of the sample game folder, changed by `change`.
fs::path GameCopy(const TempDir& dir, const std::string& name, const std::function<void(const fs::path&)>& change) {
  const fs::path game = dir.path() / name;
  fs::copy(kSampleGame, game, fs::copy_options::recursive);
  change(game);
  return game;
}

std::string PngOf(const QImage& image, const fs::path& file) {
  EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
  return file.string();
}

void WriteText(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

CliRunOptions StdoutTo(const std::string& file) {
  CliRunOptions options;
  options.stdoutTo = file;
  return options;
}

CliRunOptions AsNobody() {
  CliRunOptions options;
  options.unprivileged = true;
  return options;
}

CliRunOptions RunningIn(const std::string& folder) {
  CliRunOptions options;
  options.workingFolder = folder;
  return options;
}

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(CliConventionsTest, CommandLineGivesStatusAndStandardError) {
  TempDir dir;
  const fs::path& d = dir.path();
  const std::string game = kSampleGame.string();
  const std::string sprite = (kSampleGame / "Images" / "a04a.c16").string();
  const std::string spriteBytes = ReadWholeFile(sprite);
  const std::string out = (d / "picture.png").string();
  auto compose = [&](std::vector<std::string> extra, const std::string& g = kSampleGame.string()) {
    std::vector<std::string> args = {"compose", "--game", g, "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  auto written = [&](const std::string& file) {
    return [file] { EXPECT_EQ(ReadWholeFile(file).substr(0, 4), "\x89PNG") << file << " is written"; };
  };

  // Sprite files: an option-like name, empty, too short for a header, with a wrong terminator.
  dir.WriteFile("-dashed.c16", spriteBytes);
  const std::string empty = dir.WriteFile("empty.c16", "").string();
  const std::string three = dir.WriteFile("three.c16", "abc").string();
  const std::string wrongEnd = spriteBytes.substr(0, spriteBytes.size() - 2) + std::string("\x00\x01", 2);
  const std::string terminator = dir.WriteFile("terminator.c16", wrongEnd).string();

  // Game folders: a damaged attachment file (numbers beyond 16 bits, or more lines than a part
  // has poses), no head attachment files at all, a sprite file with a wrong terminator, and
  // folders that cannot be read.
  const fs::path overflow =
      GameCopy(dir, "overflow", [](const fs::path& g) { WriteText(g / "Body Data" / "d04a.att", "99999 99999 5 5\r\n"); });
  std::string eighteen;
  for (int line = 0; line < 18; ++line) eighteen += "10 10 20 20\r\n";
  const fs::path tooLong = GameCopy(dir, "too_long", [&](const fs::path& g) { WriteText(g / "Body Data" / "d04a.att", eighteen); });
  const fs::path headless = GameCopy(dir, "headless", [](const fs::path& g) {
    for (const auto& file : fs::directory_iterator(g / "Body Data"))
      if (file.path().filename().string()[0] == 'a') fs::remove(file.path());
  });
  const fs::path endless = GameCopy(dir, "terminator", [&](const fs::path& g) { WriteText(g / "Images" / "a04a.c16", wrongEnd); });
  // A copy that the user "nobody" can read, wherever the build lies.
  const std::string nobodysGame = GameCopy(dir, "open", [](const fs::path&) {}).string();
  const fs::path closedGame = GameCopy(dir, "closed", [](const fs::path& g) { fs::permissions(g, fs::perms::none); });
  const fs::path closedImages = GameCopy(dir, "closed_images", [](const fs::path& g) { fs::permissions(g / "Images", fs::perms::none); });

  // Backgrounds: 6000 x 6000 (137 MiB once read), and one wider than any picture.
  QImage large(6000, 6000, QImage::Format_RGB32);
  large.fill(qRgb(0x40, 0x60, 0x80));
  const std::string largeBackground = PngOf(large, d / "large.png");
  large = QImage();
  const std::string wideBackground = PngOf(QImage(32768, 1, QImage::Format_RGB32), d / "wide.png");

  // Creature files: nested 50,000 lists deep before "globals", and a part name of two lines.
  const std::string plainCreature = kav::CreatureToJson(kav::Creature{}, kav::cli::CatalogueParts());
  const std::string deep =
      dir.WriteFile("deep.kavcreature", "{\"later\": " + std::string(50000, '[') + std::string(50000, ']') + "," +
                                            plainCreature.substr(1))
          .string();
  std::string twoLines = plainCreature;
  twoLines.replace(twoLines.find("\"Hair\""), 6, "\"Left\\nwing\"");
  const std::string twoLineCreature = dir.WriteFile("two_lines.kavcreature", twoLines).string();

  // What is in the way of the files to write: a folder named like the file, a file named like
  // the folder, folders named like every picture of the sprite maker, a folder nobody may write.
  const std::string folderInTheWay = dir.MakeDir("folder.png").string();
  dir.WriteFile("file", "x");
  const fs::path blocked = dir.MakeDir("blocked");
  for (char part = 'A'; part <= 'Q'; ++part) fs::create_directory(blocked / (std::string(1, part) + "04A_000.bmp"));
  const fs::path readOnly = dir.MakeDir("read_only");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  // Symbolic links to the picture and the creature file to write (neither there yet).
  fs::create_symlink("linked.png", d / "link.png");
  fs::create_symlink(d / "linked.kavcreature", d / "link.kavcreature");

  const std::string nodir = (d / "nodir" / "x.png").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> says;  // each somewhere on standard error
    std::size_t lines;              // lines on standard error
    std::function<void()> after = {};
    CliRunOptions options = {};
  };
  const std::vector<Case> cases = {
      // Options that take no value, and "--".
      {{"decode", sprite, "--image", "0", "--out", out, "--verbose=1"}, 2, {"decode: --verbose takes no value"}, 1},
      {compose({"--transparent=yes"}), 2, {"compose: --transparent takes no value"}, 1},
      {{"sprites", "--game", game, "--out", dir.str() + "/s", "--current-pose=1"}, 2,
       {"sprites: --current-pose takes no value"}, 1},
      {{"--help=all"}, 2, {"--help takes no value"}, 1},
      {{"decode", "--image", "0", "--out", out, "--", "-dashed.c16"}, 0, {}, 0, written(out), RunningIn(dir.str())},
      {compose({"--"}), 0, {}, 0},
      {compose({"--", "--verbose"}), 2, {"compose: unexpected argument \"--verbose\""}, 1},
      {{"genome", game + "/Genetics/norn.meadow.gen", "--json=1"}, 2, {"genome: --json takes no value"}, 1},
      {{"genome", "--sex", "male", "--", "-dashed.gen"}, 1, {"genome: -dashed.gen: "}, 1, {}, RunningIn(dir.str())},
      {{"genome", game + "/Genetics/norn.meadow.gen", "--sex", "male"}, 1, {"cannot write to standard output"}, 1, {},
       StdoutTo("/dev/full")},
      // Standard output that cannot be written.
      {{"--help"}, 1, {"kavelstrum-cli: cannot write to standard output: No space left on device"}, 1, {}, StdoutTo("/dev/full")},
      {{"sprites", "--help"}, 1, {"cannot write to standard output"}, 1, {}, StdoutTo("/dev/full")},
      // Files that cannot be written say why; a link is written through.
      {compose({"--out", nodir}), 1, {"compose: cannot write " + nodir + ": there is no folder " + (d / "nodir").string()}, 1},
      {{"decode", sprite, "--image", "0", "--out", folderInTheWay}, 1,
       {"decode: cannot write " + folderInTheWay + ": a folder of that name is in the way"}, 1},
      {compose({"--out", dir.str() + "/file/x.png"}), 1,
       {"compose: cannot write " + dir.str() + "/file/x.png: " + dir.str() + "/file is not a folder"}, 1},
      {compose({"--out", (readOnly / "x.png").string()}, nobodysGame), 1,
       {"compose: cannot write " + (readOnly / "x.png").string() + ": Permission denied"}, 1, {}, AsNobody()},
      {compose({"--out", dir.str() + "/link.png"}), 0, {}, 0,
       [&] {
         EXPECT_TRUE(fs::is_symlink(d / "link.png"));
         written((d / "linked.png").string())();
       }},
      {{"compose", "--part", "all:breed=B0", "--save-creature", dir.str() + "/link.kavcreature"}, 0, {}, 0,
       [&] {
         EXPECT_TRUE(fs::is_symlink(d / "link.kavcreature"));
         const kav::CreatureReadResult read = kav::ReadCreatureFile(d / "linked.kavcreature", kav::cli::CatalogueParts());
         ASSERT_TRUE(read.creature) << read.error;
         EXPECT_EQ(read.creature->Parts[3].Breed, "B");
       }},
      // A number no picture can use is a wrong command line.
      {compose({"--offset", "100000000000000000000,0"}), 2, {"compose: --offset \"100000000000000000000,0\":"}, 1},
      // Damaged attachment files are named and fail the run; the picture is still written.
      {compose({}, overflow.string()), 1,
       {"compose: the attachment file " + (overflow / "Body Data" / "d04a.att").string() +
        " could not be read (NewLoadATT: Error 6:Overflow)"},
       1, written(out)},
      {compose({}, tooLong.string()), 1,
       {"compose: the attachment file " + (tooLong / "Body Data" / "d04a.att").string() +
        " could not be read (NewLoadATT: Error 9:Subscript out of range)"},
       1, written(out)},
      // Missing head attachment files are named.
      {compose({}, headless.string()), 1,
       {"compose: no attachment files for breed A0 (the Body) at age Adult: " +
            (headless / "Body Data" / "a04A.att").string() + " not found, nor one of a younger age",
        "DrawNorn: Error 9:Subscript out of range\n", "nothing written"},
       3},
      // Folders that cannot be read say so.
      {compose({}, closedGame.string()), 1, {"compose: cannot read the game folder " + closedGame.string() + ": Permission denied"},
       1, {}, AsNobody()},
      {{"sprites", "--game", closedImages.string(), "--out", dir.str() + "/s"}, 1,
       {"sprites: cannot read the folder " + (closedImages / "Images").string() + ": Permission denied"}, 1, {},
       AsNobody()},
      // Backgrounds up to the picture limit are read; beyond it, "Out of memory".
      {compose({"--background", largeBackground}), 0, {}, 0, written(out)},
      {compose({"--background", wideBackground}), 1,
       {"kavelstrum-cli: compose: Error 7:Out of memory: the background picture " + wideBackground}, 1},
      // A sprite file that cannot be read says so first; a wrong terminator is a warning only.
      {{"decode", empty, "--image", "0", "--out", out}, 1,
       {"decode: the sprite file " + empty + " could not be read: InitGraph: Error 62:Input past end of file"}, 1},
      {{"decode", three, "--image", "0", "--out", out}, 1, {"decode: the sprite file " + three + " could not be read: "}, 1},
      {{"decode", terminator, "--image", "0", "--out", out}, 0,
       {"ReadImage: Wrong terminator! Should be zero. Value: 0x100\n"}, 2, written(out)},
      {compose({}, endless.string()), 0, {"ReadImage: Wrong terminator! Should be zero. Value: 0x100\n"}, 2, written(out)},
      // Creature files nested too deep, or quoting a text of two lines.
      {compose({"--creature", deep}), 1, {"Not a Kavelstrum creature file: the file is damaged (nested more than 32 deep)"}, 1},
      {compose({"--creature", twoLineCreature}), 1, {"part \"Left\\nwing\" is no body part"}, 1},
      // The sprite maker: every part hidden, pictures that cannot be written, a hidden part's breed.
      {{"sprites", "--game", game, "--out", dir.str() + "/nothing/made", "--part", "all:visible=0"}, 1,
       {"sprites: nothing to draw: every part is hidden"}, 1, [&] { EXPECT_FALSE(fs::exists(d / "nothing")); }},
      {{"sprites", "--game", game, "--out", blocked.string(), "--current-pose"}, 1,
       {"sprites: cannot write " + (blocked / "B04A_000.bmp").string() +
            ": a folder of that name is in the way (and 16 more pictures alike)\n",
        "sprites: 17 of 17 pictures could not be written"},
       2},
      {{"sprites", "--game", nobodysGame, "--out", readOnly.string()}, 1,
       {"sprites: cannot write " + (readOnly / "B04A_000.bmp").string() + ": Permission denied (and 527 more pictures alike)\n",
        "sprites: 528 of 528 pictures could not be written"},
       2, {}, AsNobody()},
      {{"sprites", "--game", game, "--out", dir.str() + "/hidden_hair", "--current-pose", "--part", "Hair:breed=C0,visible=0"},
       0, {}, 0, [&] { EXPECT_EQ(kavtest::NamesIn(d / "hidden_hair").size(), 16u); }},
  };
  for (const Case& c : cases) {
    fs::remove(out);
    const CliRun run = kavtest::RunCliIn(dir, c.args, c.options);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    for (const std::string& text : c.says) EXPECT_NE(run.err.find(text), std::string::npos) << what << "\n" << run.err;
    EXPECT_EQ(Lines(run.err), c.lines) << what << "\n" << run.err;
    if (c.options.stdoutTo.empty()) {
      EXPECT_EQ(run.out, "") << what;
    }
    if (c.after) c.after();
  }
}

}  // namespace

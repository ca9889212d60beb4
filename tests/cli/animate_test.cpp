// The creature moving on the console: "compose --pose-string/--pose-gene" poses it as the window's
// box does, "genome --poses" lists the pose and gait genes, and "animate" writes the walk, whose
// frames decode to the composed steps; all run on the generated sample game.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "output/animation_decoding.h"
#include "support/memory_limit.h"
#include "support/pray_writer.h"
#include "support/sample_creature.h"
#include "support/temp_dir.h"

namespace {

using kavtest::CliRun;
using kavtest::TempDir;

const std::filesystem::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;
const std::string kMeadow = (kSampleGame / "Genetics" / "norn.meadow.gen").string();

QImage Compose(const TempDir& dir, const std::vector<std::string>& options, const std::string& name) {
  const std::string out = (dir.path() / name).string();
  std::vector<std::string> args = {"compose", "--game", kSampleGame.string(), "--out", out, "--transparent"};
  args.insert(args.end(), options.begin(), options.end());
  const CliRun run = kavtest::RunCliIn(dir, args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
}

// Every part's pose by its catalogue index.
std::vector<std::string> PartPoses(const std::vector<int>& poses) {
  std::vector<std::string> options;
  for (size_t i = 0; i < poses.size(); ++i) {
    options.push_back("--part");
    options.push_back(std::to_string(i) + ":pose=" + std::to_string(poses[i]));
  }
  return options;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(CliAnimateTest, APoseStringPosesTheCreatureAsPartOptionsDo) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> poseOptions;
    std::vector<int> poses;  // catalogue order 0..16
  };
  // The worked example's pose 13 (facing right; left adds 4 to every frame), and the sample's own
  // pose gene 14 ("?11211131222212X").
  const std::vector<Case> cases = {
      {"pose 13 right", {"--pose-string", "??2201122011100X"}, {2, 1, 2, 1, 0, 1, 0, 0, 2, 1, 1, 1, 2, 0, 1, 1, 1}},
      {"pose 13 left",
       {"--pose-string", "??2201122011100X", "--facing", "left"},
       {6, 5, 6, 5, 4, 5, 4, 4, 6, 5, 5, 5, 6, 4, 5, 5, 5}},
      {"X keeps the parts' own poses",
       {"--part", "all:pose=3", "--pose-string", "2X1"},
       {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {"the sample's pose gene 14",
       {"--genome", kMeadow, "--sex", "male", "--pose-gene", "14"},
       {1, 1, 2, 1, 2, 2, 1, 1, 3, 2, 2, 1, 1, 2, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage posed = Compose(dir, c.poseOptions, "posed.png");
    std::vector<std::string> explicitOptions = PartPoses(c.poses);
    if (c.poseOptions.front() == "--genome") explicitOptions.insert(explicitOptions.begin(), c.poseOptions.begin(), c.poseOptions.begin() + 4);
    const QImage byParts = Compose(dir, explicitOptions, "parts.png");
    ASSERT_FALSE(posed.isNull());
    EXPECT_EQ(posed, byParts);
  }
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

TEST(CliAnimateTest, SpritesTakeThePoseStringAsPartOptions) {
  TempDir dir;
  auto sprites = [&](const std::string& out, std::vector<std::string> options) {
    std::vector<std::string> args = {"sprites", "--game", kSampleGame.string(), "--current-pose", "--out",
                                     (dir.path() / out).string()};
    args.insert(args.end(), options.begin(), options.end());
    const CliRun run = kavtest::RunCliIn(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    return FolderFiles(dir.path() / out);
  };
  const auto posed = sprites("posed", {"--pose-string", "?3X1", "--facing", "viewer"});
  std::vector<std::string> parts = {"--part", "1:pose=11", "--part", "14:pose=11", "--part", "15:pose=11",
                                    "--part", "16:pose=11", "--part", "2:pose=9"};
  EXPECT_EQ(posed, sprites("parts", parts));
  EXPECT_NE(posed, sprites("still", {}));
  EXPECT_EQ(posed.size(), 17u);
}

TEST(CliAnimateTest, TheGenomeCommandListsPosesAndGaits) {
  TempDir dir;
  const CliRun text = kavtest::RunCliIn(dir, {"genome", kMeadow, "--poses", "--sex", "female"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Female: 5 poses, 2 gaits"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  pose  13  ?11011331332111X\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  gait   0  13 14 15 16\n"), std::string::npos) << text.out;

  const CliRun json = kavtest::RunCliIn(dir, {"genome", kMeadow, "--poses", "--json", "--age", "Baby"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["stage"], 0);
  ASSERT_EQ(document["sexes"].size(), 2u);
  for (const auto& sex : document["sexes"]) {
    EXPECT_EQ(sex["poses"].size(), 5u);
    EXPECT_EQ(sex["poses"][1]["pose"], 13);
    EXPECT_EQ(sex["poses"][1]["string"], "?11011331332111X");
    EXPECT_EQ(sex["gaits"][1]["poses"], (std::vector<int>{13, 13, 14, 14, 15, 15, 16, 16}));
  }
}

// The drawn pixels of a picture, cut to their box.
QImage Drawn(const QImage& picture) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return picture.copy(box);
}

TEST(CliAnimateTest, AnimateWritesTheWalkWhoseFramesAreTheComposedSteps) {
  TempDir dir;
  for (const char* name : {"walk.gif", "walk.webp"}) {
    SCOPED_TRACE(name);
    const std::string out = (dir.path() / name).string();
    const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", kSampleGame.string(), "--genome", kMeadow, "--sex",
                                               "male", "--across", "--transparent", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(out);
    const bool gif = std::string(name).ends_with(".gif");
    const kavtest::DecodedAnimation decoded = gif ? kavtest::DecodeGif(bytes) : kavtest::DecodeWebP(bytes);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.loopCount, 0);
    // Every pose string of the sample's walk sets every part: step i is pose 13 + i alone.
    for (int i = 0; i < 4; ++i) {
      const QImage* frame = gif ? &decoded.frames.at(i).picture : kavtest::WebPFrameAt(decoded, 100 * i);
      ASSERT_NE(frame, nullptr);
      if (gif) {
        EXPECT_EQ(decoded.frames[i].delay, 10);
      }
      const QImage alone = Compose(dir, {"--genome", kMeadow, "--sex", "male", "--pose-gene", std::to_string(13 + i)},
                                   "step.png");
      EXPECT_EQ(Drawn(*frame), Drawn(alone)) << "step " << i;
    }
  }
  // Pose strings without a genome, as a sprite sheet: two frames side by side, in place.
  const std::string sheet = (dir.path() / "sheet.png").string();
  const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", kSampleGame.string(), "--pose", "?11111111222211X",
                                             "--pose", "?11011331332111X", "--delay", "250", "--out", sheet});
  ASSERT_EQ(run.status, 0) << run.err;
  const QImage picture(QString::fromStdString(sheet));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width() % 2, 0);
  EXPECT_NE(picture.copy(0, 0, picture.width() / 2, picture.height()),
            picture.copy(picture.width() / 2, 0, picture.width() / 2, picture.height()));
}

// An exported creature walks by its own genome, at the sex, variant and life stage of its file: the
// same walk --genome draws given those by hand.
TEST(CliAnimateTest, AnExportedCreatureWalksByItsOwnGenome) {
  TempDir dir;
  kavtest::ExportSpec spec;
  spec.genome = ReadFile(kMeadow);
  spec.gender = 1;  // male
  spec.variant = 2;
  spec.stage = 3;   // youth
  const std::string file = dir.WriteFile("meadow.creature", kavtest::BuildExport(spec)).string();
  const std::string game = kSampleGame.string();
  const std::string fromExport = (dir.path() / "export.gif").string(), byHand = (dir.path() / "hand.gif").string();
  const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", game, "--export", file, "--out", fromExport});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const CliRun hand = kavtest::RunCliIn(dir, {"animate", "--game", game, "--genome", kMeadow, "--sex", "male",
                                              "--variant", "2", "--age", "Youth", "--out", byHand});
  ASSERT_EQ(hand.status, 0) << hand.err;
  EXPECT_EQ(ReadFile(fromExport), ReadFile(byHand));
  EXPECT_NE(ReadFile(fromExport), "");
  // An option that overrides the file is said before the walk is drawn.
  const CliRun female = kavtest::RunCliIn(dir, {"animate", "--game", game, "--export", file, "--sex", "female", "--out",
                                                (dir.path() / "female.gif").string()});
  EXPECT_EQ(female.status, 0) << female.err;
  EXPECT_NE(female.err.find("animate: warning: --sex female, but the file says male"), std::string::npos) << female.err;
}

TEST(CliAnimateTest, WhatCannotBeAnimatedIsSaidInOneLine) {
  TempDir dir;
  const std::string game = kSampleGame.string(), out = (dir.path() / "walk.gif").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"animate", "--game", game, "--out", out}, 2, "a gait needs --genome FILE"},
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--out", (dir.path() / "w.bmp").string()},
       2,
       "--out must name a .gif, .webp or .png file"},
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--gait", "99", "--out", out},
       1,
       "animate: the genome has no gait 99"},
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--steps", "0", "--out", out},
       2,
       "--steps \"0\": the number of steps is 1..1000"},
      {{"animate", "--game", game, "--pose", "?12345678901234567", "--out", out},
       2,
       "a pose string has at most 16 characters"},
      // A value the file lacks is a failure, not a wrong command line.
      {{"compose", "--game", game, "--genome", kMeadow, "--sex", "male", "--pose-gene", "200", "--out", out + ".png"},
       1,
       "compose: --pose-gene 200: the genome has no pose gene 200 at age Adult"},
      {{"sprites", "--game", game, "--genome", kMeadow, "--sex", "male", "--pose-gene", "200", "--out", out + ".d"},
       1,
       "sprites: --pose-gene 200: the genome has no pose gene 200 at age Adult"},
      {{"compose", "--game", game, "--pose-gene", "13", "--out", out + ".png"}, 2, "--pose-gene needs --genome"},
      {{"animate", "--game", game, "--gait", "1", "--pose", "?1", "--out", out},
       2,
       "--gait walks a genome's gait, --pose gives the steps instead: use one of them"},
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--delay", "9", "--out", out},
       2,
       "--delay \"9\": the delay is 10..60000 milliseconds"},
  };
  for (const Case& c : cases) {
    const CliRun run = kavtest::RunCliIn(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".png"));
  EXPECT_FALSE(std::filesystem::exists(out + ".d"));

  // The help says the limits of the numbers.
  const CliRun help = kavtest::RunCliIn(dir, {"animate", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("1..1000"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("10..60000"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("256 MiB"), std::string::npos) << help.out;
}

// The frames of a walk that pass a limit are refused before anything is drawn, and the message
// names the limit met: across, 200 steps of the sample make frames that together pass 256 MiB; a
// Head hung 32767 pixels from the Body makes frames longer than a picture may be; a Head hung 4000
// pixels away makes 16 frames of 64 MiB, refused even when the program may take far less memory
// than drawing them would (it must end with its message, not crash).
TEST(CliAnimateTest, FramesBeyondALimitAreRefusedWithTheLimitNamed) {
  TempDir dir;
  const std::filesystem::path far = dir.path() / "far", farther = dir.path() / "farther";
  kavtest::CopySampleGameWithAFarJoint(kSampleGame, far, 4000);
  kavtest::CopySampleGameWithAFarJoint(kSampleGame, farther, 32767);
  kavtest::CliRunOptions limited;
  if (kavtest::MemoryLimitUsable()) limited.addressSpaceMiB = 1024;
  struct Case {
    std::filesystem::path game;
    std::vector<std::string> options;
    const char* out;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {kSampleGame, {"--across", "--steps", "200"}, "walk.gif",
       {"animate: the 200 frames of 3194 x 126 pixels would take 308 MiB together, more than the 256 MiB one picture "
        "may take\n"}},
      {farther, {}, "walk.gif", {"animate: the frames would be ", " no picture may be longer than 32767 pixels a side\n"}},
      {far, {"--steps", "16", "--transparent"}, "walk.gif",
       {"animate: the 16 frames of ", "more than the 256 MiB one picture may take\n"}},
      {far, {"--steps", "16"}, "walk.webp", {"animate: the 16 frames of "}},
      {far, {"--steps", "16", "--transparent"}, "sheet.png", {"animate: the 16 frames of "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game.filename().string() + " " + c.out);
    const std::string file = (dir.path() / c.out).string();
    std::vector<std::string> args = {"animate", "--game", c.game.string(), "--genome", kMeadow, "--sex", "male",
                                     "--out", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = kavtest::RunCliIn(dir, args, limited);
    EXPECT_EQ(run.status, 1) << run.err;
    for (const std::string& says : c.says) EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// The frames of a walk, by decoding the file (a sprite sheet is cut into frames of one size).
std::vector<kavtest::DecodedFrame> Frames(const std::string& file, size_t sheetFrames = 0) {
  const std::string bytes = ReadFile(file);
  if (file.ends_with(".gif")) return kavtest::DecodeGif(bytes).frames;
  if (file.ends_with(".webp")) return kavtest::DecodeWebP(bytes).frames;
  const QImage sheet = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
  std::vector<kavtest::DecodedFrame> frames;
  if (sheetFrames == 0 || sheet.isNull()) return frames;
  const int width = sheet.width() / static_cast<int>(sheetFrames);
  for (size_t i = 0; i < sheetFrames; ++i) frames.push_back({sheet.copy(static_cast<int>(i) * width, 0, width, sheet.height())});
  return frames;
}

// With --blink and no --steps the file holds as many whole cycles as make at least 30 steps, with
// one blink: the sample's 4-step walk is 32 frames, the 30th the second pose with its eyes closed.
TEST(CliAnimateTest, TheBlinkShowsOnceInTheLoopingFile) {
  TempDir dir;
  const std::string game = kSampleGame.string(), gif = (dir.path() / "blink.gif").string();
  const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--blink",
                                             "--transparent", "--out", gif});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<kavtest::DecodedFrame> frames = Frames(gif);
  ASSERT_EQ(frames.size(), 32u);
  std::vector<size_t> differing;
  for (size_t i = 4; i < frames.size(); ++i) {
    if (frames[i].picture != frames[i % 4].picture) differing.push_back(i);
  }
  EXPECT_EQ(differing, std::vector<size_t>{29});
  const QImage closed = Compose(dir, {"--genome", kMeadow, "--sex", "male", "--pose-gene", "14", "--eyes-closed"},
                                "closed.png");
  EXPECT_EQ(Drawn(frames[29].picture), Drawn(closed));
  // Steps asked for by number keep their count.
  const CliRun ten = kavtest::RunCliIn(dir, {"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--blink",
                                             "--steps", "10", "--out", gif});
  ASSERT_EQ(ten.status, 0) << ten.err;
  EXPECT_EQ(Frames(gif).size(), 10u);
}

// In-between poses share the time of the pose they follow: the cycle lasts 4 x 10 hundredths with
// them as without, and starts at its first pose; where the GIF's shortest delay makes it longer,
// the program says so.
TEST(CliAnimateTest, InBetweenPosesKeepTheCyclesTime) {
  TempDir dir;
  const std::string game = kSampleGame.string(), gif = (dir.path() / "smooth.gif").string();
  const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", game, "--genome", kMeadow, "--sex", "male",
                                             "--in-between", "--transparent", "--out", gif});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<kavtest::DecodedFrame> frames = Frames(gif);
  ASSERT_GT(frames.size(), 4u) << "the sample's walk has in-between poses";
  int hundredths = 0;
  for (const kavtest::DecodedFrame& frame : frames) hundredths += frame.delay;
  EXPECT_EQ(hundredths, 40);
  const QImage first = Compose(dir, {"--genome", kMeadow, "--sex", "male", "--pose-gene", "13"}, "first.png");
  EXPECT_EQ(Drawn(frames[0].picture), Drawn(first));

  const CliRun fast = kavtest::RunCliIn(dir, {"animate", "--game", game, "--genome", kMeadow, "--sex", "male",
                                              "--in-between", "--delay", "20", "--out", gif});
  ASSERT_EQ(fast.status, 0) << fast.err;
  EXPECT_NE(fast.err.find("animate: a GIF shows each frame for at least 2 hundredths of a second, so it lasts "),
            std::string::npos)
      << fast.err;
  EXPECT_NE(fast.err.find(" where its steps take 0.08 s"), std::string::npos) << fast.err;
}

// A looping file loops as the game plays it: with strings that leave parts as they are ('X'), the
// first round already shows what every later round shows.
TEST(CliAnimateTest, TheFirstRoundIsTheLoop) {
  TempDir dir;
  const std::string sheet = (dir.path() / "loop.png").string();
  const CliRun run = kavtest::RunCliIn(dir, {"animate", "--game", kSampleGame.string(), "--part", "all:pose=0", "--pose",
                                             "?1XXXXXXXXXXXXXX", "--pose", "?33XXXXXXXXXXXXX", "--steps", "4",
                                             "--transparent", "--out", sheet});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<kavtest::DecodedFrame> frames = Frames(sheet, 4);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].picture, frames[2].picture);
  EXPECT_EQ(frames[1].picture, frames[3].picture);
  EXPECT_NE(frames[0].picture, frames[1].picture);
}

// A GIF frame with more colours than a table holds is reduced; with transparency its drawn pixels
// get all 255 entries, and the program says the right number.
TEST(CliAnimateTest, AReducedGifSaysHowManyColoursItKept) {
  TempDir dir;
  const std::filesystem::path game = dir.path() / "colourful";
  kavtest::CopySampleGame(kSampleGame, game);
  kavtest::PaintWithManyColours(game / "Images" / "b04a.c16");
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    const std::string gif = (dir.path() / "walk.gif").string();
    std::vector<std::string> args = {"animate", "--game", game.string(), "--genome", kMeadow, "--sex", "male", "--out", gif};
    if (transparent) args.push_back("--transparent");
    const CliRun run = kavtest::RunCliIn(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, std::string("animate: 4 of 4 frames had more colours than a GIF holds and were reduced to ") +
                           (transparent ? "255" : "256") + "\n");
  }
}

}  // namespace

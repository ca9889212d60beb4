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
#include "support/pray_writer.h"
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
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--gait", "9", "--out", out},
       1,
       "animate: the genome has no gait 9"},
      {{"animate", "--game", game, "--genome", kMeadow, "--sex", "male", "--steps", "0", "--out", out},
       2,
       "--steps \"0\": the number of steps is 1..1000"},
      {{"animate", "--game", game, "--pose", "?12345678901234567", "--out", out},
       2,
       "a pose string has at most 16 characters"},
      {{"compose", "--game", game, "--genome", kMeadow, "--sex", "male", "--pose-gene", "99", "--out", out + ".png"},
       2,
       "the genome has no pose gene 99 at age Adult"},
      {{"compose", "--game", game, "--pose-gene", "13", "--out", out + ".png"}, 2, "--pose-gene needs --genome"},
  };
  for (const Case& c : cases) {
    const CliRun run = kavtest::RunCliIn(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

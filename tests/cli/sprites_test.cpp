// kavelstrum-cli sprites: the command line, and the built program run on the generated sample
// game folder and on small game folders of the tests' own. The bitmaps are checked by reading
// their headers directly, without the image library that wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli/sprites_command.h"
#include "cli_run.h"
#include "render/c16_reader.h"
#include "support/creature_fixture.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/temp_dir.h"

namespace {

using kav::cli::ParseSpritesArgs;
using kav::cli::SpritesOptions;
using kavtest::CliRun;
using kavtest::TempDir;

// KAVELSTRUM_SAMPLE_DIR is a macro that must be defined when this file is compiled. The tests only
// read from this folder; what the runs make goes into a TempDir.
const std::filesystem::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

// ---- The command line ----

TEST(SpritesOptionsTest, DefaultsAndOptions) {
  SpritesOptions options;
  std::string error;
  // The two spellings of a value, as the next argument and after an equals sign, are mixed here in
  // one command line.
  ASSERT_TRUE(ParseSpritesArgs({"--game", "g", "--out=o"}, options, error)) << error;
  EXPECT_EQ(options.game, "g");
  EXPECT_EQ(options.out, "o");
  EXPECT_EQ(options.age, 4) << "Adult";
  EXPECT_FALSE(options.currentPose);
  EXPECT_EQ(options.parts[0].Breed, "A");

  // A fresh struct, so that nothing left by the first parse can pass for a result of the second.
  options = SpritesOptions{};
  // "all" sets breed and pose on each part, then the second --part adds to the head alone. Ages
  // and part names are given here in lower case, so the parser has to match them whatever their
  // case.
  ASSERT_TRUE(ParseSpritesArgs({"--game", "g", "--out", "o", "--age", "child", "--current-pose", "--part",
                                "all:breed=B4,pose=3", "--part", "head:pigment=Tint:200/128/128,x=4"},
                               options, error))
      << error;
  EXPECT_EQ(options.age, 1);
  EXPECT_TRUE(options.currentPose);
  // B4 is split into the breed letter B and the number 4. Index 16 is the last part, which shows
  // that "all" reaches the end of the list.
  EXPECT_EQ(options.parts[16].Breed, "B");
  EXPECT_EQ(options.parts[16].SpeciesGender, 4);
  EXPECT_EQ(options.parts[2].Pose, 3);
  EXPECT_EQ(options.parts[1].Pigments[0].Effect, kav::kEffectTint);
  // The 200/128/128 of the option stand as the second to fourth numbers of the signature, and the
  // settings not given stay 0.
  EXPECT_EQ(options.parts[1].Pigments[0].Signature, "$200|200|128|128|0|0|0|0|0|0|0|0|0|$");
}

TEST(SpritesOptionsTest, WrongCommandLinesAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--out", "o"}, "--game is required"},
      {{"--game", "g"}, "--out is required"},
      {{"--game", "g", "--out", "o", "--age", "7"}, "--age \"7\": the age is one of 0..6, Baby"},
      {{"--game", "g", "--out", "o", "--size", "auto"}, "unknown option --size"},
      {{"--game", "g", "--out", "o", "extra"}, "unexpected argument \"extra\""},
      {{"--game", "g", "--out", "o", "--part", "Tail:pose=1"}, "--part: no part is called \"Tail\""},
      {{"--game", "g", "--out"}, "--out needs a value"},
  };
  for (const auto& c : cases) {
    // Both are made anew for each case, so a message from the case before cannot satisfy the
    // check.
    SpritesOptions options;
    std::string error;
    EXPECT_FALSE(ParseSpritesArgs(c.args, options, error)) << c.error;
    // rfind with position 0 asks whether the message starts with the expected text. That lets a
    // case leave out the tail, as the --age one does after "Baby".
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// ---- The program ----

// Width and height of a Windows bitmap, read from its header.
struct BitmapSize {
  // No image has a size of -1, so a file that could not be read as a bitmap fails the comparison
  // with the sprite's size.
  int32_t width = -1, height = -1;
};
// Takes the two sizes from their fixed places in the header: width at byte 18, height at byte 22,
// each a little-endian 32-bit number. Gives -1 by -1 when the file is too short or does not start
// with "BM".
BitmapSize ReadBitmapSize(const std::filesystem::path& file) {
  const std::string bytes = kavtest::ReadWholeFile(file);
  auto i32 = [&](size_t at) {
    // Each char goes through uint8_t first, because a signed char of 0x80 or more would fill the
    // higher bits with ones. Bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
    return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8) |
                                (static_cast<uint8_t>(bytes[at + 2]) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24));
  };
  // 26 is the end of the height field (22 + 4). This check has to come before the first i32 call,
  // which reads without looking at the length.
  if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return {};
  // A bitmap whose rows are stored from the top down has a negative height, so the sign is
  // dropped.
  return {i32(18), std::abs(i32(22))};
}

TEST(CliSpritesTest, EveryImageOfTheSampleAdultIsABitmapOfTheImagesSize) {
  TempDir dir;
  // Neither of the two folders exists yet, so the command has to make the whole path.
  const std::filesystem::path out = dir.path() / "made" / "here";
  const CliRun run = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";

  const std::vector<std::string> names = kavtest::NamesIn(out);
  // 192 + 64 + 48 + 224 = 528. An ASSERT, since the loop below checks only the names it finds and
  // would pass over a picture that is absent.
  ASSERT_EQ(names.size(), 528u) << "192 head, 64 body, 48 hair and 14 x 16 limb images";
  // The letters A to Q are the file parts 0 to 16. The fixed layout is also what the two substr
  // calls below rely on: B04A_012.bmp gives the base B04A and the image number 12.
  const std::regex pattern("[A-Q]04A_[0-9]{3}\\.bmp");
  std::map<std::string, kav::SpriteIndex> indexes;
  kavtest::RecordingLog log;
  for (const std::string& name : names) {
    ASSERT_TRUE(std::regex_match(name, pattern)) << name;
    const std::string base = name.substr(0, 4);
    // Each sprite file is read once, at the first picture that comes from it. The indexes[base] in
    // the call creates the entry that the next picture of the same file finds.
    if (!indexes.count(base)) {
      kav::SpriteHeader header;
      kav::ReadImage((kSampleGame / "Images" / (base + ".c16")).string(), header, indexes[base], log);
    }
    const kav::SpriteIndex& index = indexes[base];
    const size_t image = std::stoul(name.substr(5, 3));
    // Must stop the test on failure, because index[image] is not checked for its range.
    ASSERT_LT(image, index.size()) << name;
    const BitmapSize size = ReadBitmapSize(out / name);
    EXPECT_EQ(size.width, index[image].Width) << name;
    EXPECT_EQ(size.height, index[image].Height) << name;
  }
  // One sprite file for each of the 17 parts, so none was left out.
  EXPECT_EQ(indexes.size(), 17u);
  EXPECT_TRUE(log.lines.empty());
}

TEST(CliSpritesTest, CurrentPoseMakesOnePicturePerVisiblePart) {
  TempDir dir;
  // The later "all:breed=B4" changes the breed only. The Hair stays hidden and the pose stays 5,
  // which leaves 16 of the 17 parts.
  const CliRun run = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out", dir.str() + "/o",
                                             "--age", "Old", "--current-pose", "--part", "all:pose=5", "--part",
                                             "Hair:visible=0", "--part", "all:breed=B4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = kavtest::NamesIn(dir.path() / "o");
  ASSERT_EQ(names.size(), 16u);
  // Read as part A, number 4 of B4, age 4, breed B, image 5. Old is age 5, so the 4 in the age's
  // place shows the fallback.
  EXPECT_EQ(names.front(), "A44B_005.bmp") << "the old norn's files fall back to the adult ones";
  // P is file part 15. The Hair would be Q, the last letter, and it is hidden.
  EXPECT_EQ(names.back(), "P44B_005.bmp");
}

TEST(CliSpritesTest, ACreatureFileGivesThePartsAndTheAge) {
  TempDir dir;
  const std::string file = dir.str() + "/old.kavcreature";
  // The creature file is made by the program's own compose command, so this test also needs saving
  // and loading to agree.
  ASSERT_EQ(kavtest::RunCliIn(dir, {"compose", "--age", "Old", "--part", "all:pose=5", "--part", "Hair:visible=0",
                                    "--part", "all:breed=B4", "--save-creature", file})
                .status,
            0);
  // No breed or pose is given here: the B, the 4 and the 005 in the names below can only come from
  // the creature file. The --part option is laid over what the file says and does not replace it.
  const CliRun run = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out", dir.str() + "/o",
                                             "--creature", file, "--current-pose", "--part", "Tail-tip:visible=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = kavtest::NamesIn(dir.path() / "o");
  ASSERT_EQ(names.size(), 15u) << "the file's hidden Hair and the option's hidden Tail tip";
  EXPECT_EQ(names.front(), "A44B_005.bmp");

  const CliRun bad = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out", dir.str() + "/p",
                                             "--creature", dir.str() + "/none.kavcreature"});
  // Status 1 and not 2: the command line itself is well formed, and the failure comes when the
  // file is read.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Could not read none.kavcreature"), std::string::npos) << bad.err;
}

// A symbolic link standing in the output folder under a picture's name stays a link: the file it
// points to gets the picture, as --out of a single picture does.
TEST(CliSpritesTest, ALinkInTheOutputFolderIsWrittenThrough) {
  TempDir dir;
  const std::filesystem::path out = dir.MakeDir("out");
  const std::filesystem::path elsewhere = dir.WriteFile("kept/head.bmp", "old bytes");
  // A relative target is looked up from the folder that holds the link, so ../kept leads from out
  // to its sibling.
  std::filesystem::create_symlink("../kept/head.bmp", out / "A04A_000.bmp");
  // Pose 0 of the head gives the name A04A_000.bmp, the very name the link already has.
  const CliRun run = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out", out.string(),
                                             "--current-pose", "--part", "all:pose=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(out / "A04A_000.bmp"));
  EXPECT_EQ(kavtest::ReadWholeFile(elsewhere).substr(0, 2), "BM") << "the head's picture is behind the link";
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  kavtest::RecordingLog log;
  kav::ReadImage((kSampleGame / "Images" / "a04a.c16").string(), header, index, log);
  // index[0] below needs at least one image.
  ASSERT_FALSE(index.empty());
  // The width ties the bytes behind the link to the head's first image, not just to some bitmap.
  EXPECT_EQ(ReadBitmapSize(elsewhere).width, index[0].Width);
}

TEST(CliSpritesTest, AMissingSpriteFileIsLoggedAndMakesNoPicture) {
  TempDir dir;
  kavtest::GameFolderBuilder game(dir.path() / "game");
  // The arguments 'A', 0 and 4 show up in the file names as 04A: breed A, number 0, age 4.
  kavtest::CreatureFixture::WriteSprites(game, 'A', 0, 4, kavtest::StandardCreature());
  // B is the Body's letter. The other 16 parts keep their files and are still drawn, and the run
  // still ends with status 0.
  std::filesystem::remove(game.ImagesDir() / "B04A.c16");
  const CliRun run = kavtest::RunCliIn(dir, {"sprites", "--game", game.Root().string(), "--out", dir.str() + "/o",
                                             "--current-pose"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(kavtest::NamesIn(dir.path() / "o").size(), 16u);
  const std::string missing = "B04A.c16 not found\n";
  EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
  // The first and the last place found are the same only if the text occurs once. The check above
  // is needed too, since both searches would also agree on npos if it were absent.
  EXPECT_EQ(run.err.find(missing), run.err.rfind(missing)) << "logged once";
}

TEST(CliSpritesTest, FailuresEndWithStatusOneAndOneLine) {
  TempDir dir;
  // A plain file under the name that a case below gives as output folder, so that folder cannot be
  // made.
  dir.WriteFile("file", "x");
  // These command lines all parse. What is wrong shows only when the command runs, hence status 1,
  // where the incomplete command line further down ends with 2.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--game", dir.str() + "/nowhere", "--out", dir.str() + "/o"}, "sprites: game folder not found: "},
      {{"--game", kSampleGame.string(), "--out", dir.str() + "/o", "--part", "Head:breed=C0"},
       "sprites: breed C0 of the Head is not installed in "},
      {{"--game", kSampleGame.string(), "--out", dir.str() + "/file"}, "sprites: cannot make the output folder "},
      {{"--game", kSampleGame.string(), "--out", dir.str() + "/o", "--part", "all:visible=0"},
       "sprites: nothing to draw: every part is hidden"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"sprites"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = kavtest::RunCliIn(dir, args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err.rfind(std::string("kavelstrum-cli: ") + c.message, 0), 0u) << run.err;
    // Exactly one newline: a failure must not bring further log lines with it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // There is no folder "g" here, yet the complaint is about --out: the options are checked before
  // the game folder is looked for.
  const CliRun usage = kavtest::RunCliIn(dir, {"sprites", "--game", "g"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "kavelstrum-cli: sprites: --out is required (see kavelstrum-cli sprites --help)\n");
  const CliRun help = kavtest::RunCliIn(dir, {"sprites", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--current-pose"), std::string::npos);
}

TEST(CliSpritesTest, AProgressLineWhenStandardErrorIsATerminal) {
  TempDir dir;
  // script(1) gives the program a terminal and copies what it writes there.
  const std::string command = kavtest::ShellQuoted(KAVELSTRUM_CLI) + " sprites --current-pose --game " +
                              kavtest::ShellQuoted(kSampleGame.string()) + " --out " +
                              kavtest::ShellQuoted(dir.str() + "/o");
  const std::filesystem::path typescript = dir.path() / "typescript";
  // The command is quoted a second time because two shells read it: the one std::system starts and
  // the one script starts. With -e, script ends with the program's own exit status, so the check
  // below sees a failed run.
  const std::string shell = "script -qec " + kavtest::ShellQuoted(command) + " " +
                            kavtest::ShellQuoted(typescript.string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(shell.c_str()), 0);
  const std::string shown = kavtest::ReadWholeFile(typescript);
  // With --current-pose there is one picture for each part, so the count runs to 17.
  EXPECT_NE(shown.find("Drawing 17/17"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Done 17/17"), std::string::npos) << shown;
}

}  // namespace

// kavelstrum-cli compose: the command line read into part and global settings (later options
// overriding earlier ones), and the built program run on the generated sample game folder.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/compose_options.h"
#include "datafiles/creature_file.h"
#include "cli_run.h"
#include "gamedata/att_files.h"
#include "gamedata/att_text.h"
#include "support/att_fixtures.h"
#include "support/sample_creature.h"
#include "support/temp_dir.h"

namespace {

using kav::CreatureReadResult;
using kav::ReadCreatureFile;
using kav::cli::CatalogueParts;
using kav::cli::ComposeOptions;
using kav::cli::ParseComposeArgs;
using kavtest::CliRun;
using kavtest::TempDir;

// Tests read this folder in place. Those that need a changed game copy it into their own temporary
// folder first, so the sample stays as it was for the runs that follow.
const std::filesystem::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

// ---- The command line ----

ComposeOptions Parsed(std::vector<std::string> extra) {
  // The two options given to every parse come first, so a test lists only what it is about. The
  // names "g" and "o.png" need not exist, because nothing is opened or composed here.
  std::vector<std::string> args = {"--game", "g", "--out", "o.png"};
  args.insert(args.end(), extra.begin(), extra.end());
  ComposeOptions options;
  std::string error;
  // EXPECT rather than ASSERT, because an ASSERT macro can only stand in a function returning
  // void. After a refused line the caller still gets the options as far as they were filled, so
  // its own checks may fail as well.
  EXPECT_TRUE(ParseComposeArgs(args, options, error)) << error;
  return options;
}

TEST(ComposeOptionsTest, PartsAreNamedByIndexOrByNameWithoutRegardToCase) {
  kav::BodyPartTable parts;
  kav::SpeciesNameTable species;
  kav::IsMaleTable male;
  kav::ZOrderTableType zOrder;
  // Fills all four tables together; only the part names are used below.
  kav::InitCatalogue(parts, species, male, zOrder);
  struct Case {
    const char* spec;
    std::optional<int> part;
  };
  // The result -1 stands for all parts, yet the text "-1" is refused, so that value is reached
  // only by the word "all". Indices run from 0 to 16. A hyphen or an underscore may replace the
  // space in a name, but two spaces do not match one, and neither part of a name nor an empty text
  // is accepted.
  const std::vector<Case> cases = {
      {"all", -1},       {"ALL", -1},         {"0", 0},           {"16", 16},          {"Left thigh", 2},
      {"LEFT-THIGH", 2}, {"tail_tip", 13},    {"hair", 16},       {"17", std::nullopt}, {"-1", std::nullopt},
      {"Leg", std::nullopt}, {"Left  thigh", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(kav::cli::PartOfSpec(c.spec, parts), c.part) << c.spec;
}

TEST(ComposeOptionsTest, LaterPartOptionsOverrideEarlierOnes) {
  // Each option writes only the keys it names. "all" gives every part breed B4 and pose 3; Head
  // then takes A0 but keeps pose 3. Part 2 gets x=5 and y=-4 by index, and the same part by name
  // then gets x=7, so it ends with 7 and -4.
  const ComposeOptions options = Parsed({"--part", "all:breed=B4,pose=3", "--part", "Head:breed=a0",
                                         "--part=2:x=5,y=-4", "--part", "left-thigh:x=7,visible=0"});
  // These parts are named by no later option, so they show the values of "all" untouched, at the
  // first index, the last one and one between.
  for (int part : {0, 3, 16}) {
    EXPECT_EQ(options.parts[part].Breed, "B") << part;
    EXPECT_EQ(options.parts[part].SpeciesGender, 4) << part;
    EXPECT_EQ(options.parts[part].Pose, 3) << part;
    EXPECT_TRUE(options.parts[part].Visible) << part;
  }
  EXPECT_EQ(options.parts[1].Breed, "A");
  EXPECT_EQ(options.parts[1].SpeciesGender, 0);
  EXPECT_EQ(options.parts[1].Pose, 3) << "only the breed was given again";
  EXPECT_EQ(options.parts[2].XOffset, 7);
  EXPECT_EQ(options.parts[2].YOffset, -4);
  EXPECT_FALSE(options.parts[2].Visible);
  // Part 3 is the neighbour of the part that was moved: an offset must not spill over to the next
  // index.
  EXPECT_EQ(options.parts[3].XOffset, 0);
}

TEST(ComposeOptionsTest, PigmentsAreAppendedInOrderWithTheirSignature) {
  // Unlike the other keys, a pigment adds to the part's list instead of replacing what is there.
  // Head ends with Tint and then Invert, Body has only the Invert from "all", and Hair is emptied
  // again by "none".
  const ComposeOptions options =
      Parsed({"--part", "Head:pigment=Tint:200/128/128", "--part", "all:pigment=invert:0", "--part", "Hair:pigment=none"});
  const kav::PigmentList& head = options.parts[1].Pigments;
  ASSERT_EQ(kav::PigmentCount(head), 2);
  EXPECT_EQ(head[0].Effect, 200);
  EXPECT_EQ(head[0].Param[0], 200);
  EXPECT_EQ(head[0].Param[2], 128);
  EXPECT_EQ(head[1].Effect, 202);
  // The signature on the first entry describes the whole list: for each pigment its effect number
  // and twelve parameters, with those not given as 0. Tint:200/128/128 therefore becomes 200, then
  // 200, 128, 128 and nine zeros, followed by the Invert entry.
  EXPECT_EQ(head[0].Signature, "$200|200|128|128|0|0|0|0|0|0|0|0|0|$202|0|0|0|0|0|0|0|0|0|0|0|0|$");
  EXPECT_EQ(options.parts[0].Pigments[0].Signature, "$202|0|0|0|0|0|0|0|0|0|0|0|0|$");
  EXPECT_EQ(kav::PigmentCount(options.parts[16].Pigments), 0);
  // Entry 0 can be read even when the count is 0; the signature of an empty list is a lone "$".
  EXPECT_EQ(options.parts[16].Pigments[0].Signature, "$");
}

TEST(ComposeOptionsTest, GlobalSettingsByNumberOrName) {
  const ComposeOptions defaults = Parsed({});
  EXPECT_EQ(defaults.globals.Age, 4);
  EXPECT_EQ(defaults.sizeMode, kav::SizeMode::Automatic);
  EXPECT_TRUE(defaults.useCache);

  // Both ways of giving a value are mixed here, as a separate argument and after "=". Names become
  // their index, so "child" is 1 and "Tired" is 5. The offset "-3,4.5" begins with a hyphen and
  // must still be taken as a value, not as another option.
  const ComposeOptions options = Parsed({"--age", "child", "--face=Tired", "--hair", "Very dirty", "--eyes-closed",
                                         "--pregnancy", "1.5", "--offset", "-3,4.5", "--size", "custom:300x200",
                                         "--no-cache", "--data", "d"});
  EXPECT_EQ(options.globals.Age, 1);
  EXPECT_EQ(options.globals.Face, 5);
  EXPECT_EQ(options.globals.Hair, 2);
  EXPECT_TRUE(options.globals.EyesClosed);
  EXPECT_EQ(options.globals.Pregnancy, 1.5);
  EXPECT_EQ(options.globals.GlobalXOffset, -3);
  EXPECT_EQ(options.globals.GlobalYOffset, 4.5);
  EXPECT_EQ(options.sizeMode, kav::SizeMode::Custom);
  EXPECT_EQ(options.customWidth, 300);
  EXPECT_EQ(options.customHeight, 200);
  EXPECT_FALSE(options.useCache);
  EXPECT_EQ(options.data, "d");

  // The age is given first as a number and then as a name; the forms share one setting, so Baby
  // (0) replaces 6, and the hair option between them does not disturb it.
  EXPECT_EQ(Parsed({"--age", "6", "--hair", "very-dirty", "--age", "Baby"}).globals.Age, 0) << "the last one counts";
  EXPECT_EQ(Parsed({"--hair", "very-dirty"}).globals.Hair, 2);
}

// ---- The program on the sample game ----

struct Picture {
  CliRun run;
  QImage image;
};

class ComposeRun {
 public:
  // Composes the sample creature (or the game `game`) with `extra` options into `name`.
  Picture Compose(const std::vector<std::string>& extra, const std::string& name = "creature.png",
                  const std::filesystem::path& game = kSampleGame) {
    const std::string out = (dir.path() / name).string();
    // Many runs of a test write to the same name. Without this removal a run that wrote nothing
    // would leave the earlier picture in place, and it would be loaded as the new result.
    std::filesystem::remove(out);
    std::vector<std::string> args = {"compose", "--game", game.string(), "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    Picture picture;
    picture.run = kavtest::RunCliIn(dir, args);
    // The result of loading is not checked here: if the run wrote no picture, the image stays
    // null, and the tests ask for that with isNull(). The pixels are held in memory, so a later
    // run to the same name does not change a Picture already returned.
    picture.image.load(QString::fromStdString(out));
    return picture;
  }
  // The folder lives as long as the ComposeRun. Tests also put their own games, backgrounds and
  // data folders in it, beside the pictures.
  TempDir dir;
};

// The mask drops the alpha byte, so opaque black (0xFF000000) counts as undrawn just as
// transparent black does. Black is what the program leaves where nothing is drawn, which makes
// this a measure of how much creature is visible.
int CountNonBlack(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) != 0;
  return count;
}

// The picture's pixels without regard to how the file stored them.
QImage Pixels(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

TEST(CliComposeTest, ComposesTheSampleCreatureToTheSizeOfItsExtent) {
  ComposeRun c;
  const Picture png = c.Compose({});
  ASSERT_EQ(png.run.status, 0) << png.run.err;
  // A run without trouble is silent on both streams; warnings would show up here even though the
  // status is 0.
  EXPECT_EQ(png.run.err, "");
  EXPECT_EQ(png.run.out, "");
  ASSERT_FALSE(png.image.isNull());
  // The picture is cut to the creature: each of its four edges touches a drawn pixel.
  const QImage& image = png.image;
  auto rowDrawn = [&](int y) {
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
  };
  auto columnDrawn = [&](int x) {
    for (int y = 0; y < image.height(); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
  };
  EXPECT_TRUE(rowDrawn(0));
  EXPECT_TRUE(rowDrawn(image.height() - 1));
  EXPECT_TRUE(columnDrawn(0));
  EXPECT_TRUE(columnDrawn(image.width() - 1));

  // The upper-case extension must choose the BMP format too. The first two bytes prove what was
  // written, since the image loader could recognise a PNG by its content whatever the file is
  // called.
  const Picture bmp = c.Compose({}, "creature.BMP");
  ASSERT_EQ(bmp.run.status, 0) << bmp.run.err;
  EXPECT_EQ(kavtest::ReadWholeFile(c.dir.path() / "creature.BMP").substr(0, 2), "BM");
  EXPECT_EQ(Pixels(bmp.image), Pixels(png.image));

  // The global offset widens the automatic size and moves the creature by as much.
  const Picture moved = c.Compose({"--offset", "10,5"});
  ASSERT_EQ(moved.run.status, 0) << moved.run.err;
  // With an offset of 10,5 a picture of W x H becomes W+10 x H+5, and the pixel once at 0,0 is
  // found at 10,5. The size is asserted first because the copy below is cut by the old width and
  // height.
  ASSERT_EQ(moved.image.size(), image.size() + QSize(10, 5));
  EXPECT_EQ(Pixels(moved.image).copy(10, 5, image.width(), image.height()), Pixels(image));
  EXPECT_EQ(CountNonBlack(moved.image.copy(0, 0, 10, moved.image.height())), 0);

  const Picture custom = c.Compose({"--size", "custom:300x200"});
  ASSERT_EQ(custom.run.status, 0) << custom.run.err;
  EXPECT_EQ(custom.image.size(), QSize(300, 200));
  // A custom size neither scales nor centres the creature: it keeps its place at the top left, and
  // the rest of the 300 x 200 is added to the right and below.
  EXPECT_EQ(Pixels(custom.image).copy(0, 0, image.width(), image.height()), Pixels(image));
}

TEST(CliComposeTest, WithoutTheImageCacheThePictureIsTheSame) {
  ComposeRun c;
  // The second setting sends recoloured sprites through both paths. As pigments add up, Head is
  // drawn with the Tint from "all" and then with its own Rotation, while the other parts have the
  // Tint alone.
  const std::vector<std::vector<std::string>> settings = {
      {}, {"--part", "all:pigment=Tint:200/90/128,pose=6", "--part", "Head:pigment=Rotation:40"}};
  for (const std::vector<std::string>& extra : settings) {
    const Picture cached = c.Compose(extra);
    std::vector<std::string> direct = extra;
    direct.push_back("--no-cache");
    const Picture disk = c.Compose(direct, "disk.png");
    ASSERT_EQ(cached.run.status, 0) << cached.run.err;
    ASSERT_EQ(disk.run.status, 0) << disk.run.err;
    ASSERT_FALSE(cached.image.isNull());
    EXPECT_EQ(Pixels(disk.image), Pixels(cached.image)) << ::testing::PrintToString(extra);
  }
}

TEST(CliComposeTest, EachSettingChangesThePicture) {
  ComposeRun c;
  const Picture base = c.Compose({});
  ASSERT_EQ(base.run.status, 0) << base.run.err;
  // Each entry is run by itself against the same base picture, so a setting that has no effect is
  // reported by name and cannot hide behind another one.
  const std::vector<std::vector<std::string>> changes = {
      {"--part", "all:pose=5"},
      {"--part", "Body:pose=8"},
      {"--age", "Baby"},
      {"--age", "2"},
      {"--part", "all:breed=B0"},
      {"--part", "Head:breed=A4"},
      {"--eyes-closed"},
      {"--face", "Happy"},
      {"--hair", "Dirty"},
      {"--pregnancy", "1"},
      {"--part", "Left thigh:x=6"},
      {"--part", "all:pigment=Invert:0/128/128"},
  };
  for (const std::vector<std::string>& change : changes) {
    const Picture changed = c.Compose(change);
    ASSERT_EQ(changed.run.status, 0) << ::testing::PrintToString(change) << changed.run.err;
    ASSERT_FALSE(changed.image.isNull());
    EXPECT_NE(Pixels(changed.image), Pixels(base.image)) << ::testing::PrintToString(change);
  }
  // Options apply in order: what a later one sets back gives the first picture again.
  const Picture undone = c.Compose({"--part", "all:breed=B4,visible=0,pigment=Tint:1", "--part",
                                    "all:breed=A0,visible=1,pigment=none"});
  ASSERT_EQ(undone.run.status, 0) << undone.run.err;
  EXPECT_EQ(Pixels(undone.image), Pixels(base.image));
}

// Hiding parts may also shrink the picture, since it is cut to what is drawn. Counting coloured
// pixels works for pictures of different sizes, where a comparison by position would not.
TEST(CliComposeTest, AnInvisiblePartIsNotDrawn) {
  ComposeRun c;
  const Picture base = c.Compose({});
  const Picture headless = c.Compose({"--part", "Head:visible=0"});
  ASSERT_EQ(headless.run.status, 0) << headless.run.err;
  EXPECT_LT(CountNonBlack(headless.image), CountNonBlack(base.image));
  // The ears and the hair still hang where the head would be.
  const Picture bare = c.Compose({"--part", "Head:visible=0", "--part", "left-ear:visible=0", "--part",
                                  "Right ear:visible=0", "--part", "16:visible=0"});
  ASSERT_EQ(bare.run.status, 0) << bare.run.err;
  EXPECT_LT(CountNonBlack(bare.image), CountNonBlack(headless.image));
}

TEST(CliComposeTest, ABackgroundGoesUnderTheCreatureAndCanSizeThePicture) {
  ComposeRun c;
  const QColor colour(10, 20, 30);
  // The background must be at least as large as the composed creature, because the loop below
  // reads it at every position of the base picture. Its colour is not black, so it can be told
  // from undrawn pixels.
  QImage background(150, 140, QImage::Format_RGB32);
  background.fill(colour);
  const std::string backgroundPath = (c.dir.path() / "back.png").string();
  ASSERT_TRUE(background.save(QString::fromStdString(backgroundPath)));

  const Picture base = c.Compose({});
  const Picture sized = c.Compose({"--background", backgroundPath, "--size", "background"});
  ASSERT_EQ(sized.run.status, 0) << sized.run.err;
  ASSERT_EQ(sized.image.size(), QSize(150, 140));
  EXPECT_EQ(sized.image.pixel(149, 139), colour.rgb());
  int drawn = 0;
  for (int y = 0; y < base.image.height(); ++y)
    for (int x = 0; x < base.image.width(); ++x) {
      const QRgb pixel = base.image.pixel(x, y);
      // Where the base picture is black the background must show through, and elsewhere the
      // creature's own pixel must be unchanged. Both sides compare all 32 bits, which works
      // because opaque pixels and colour.rgb() both carry alpha 255.
      if ((pixel & 0xFFFFFF) == 0) {
        EXPECT_EQ(sized.image.pixel(x, y), colour.rgb()) << x << "," << y;
      } else {
        EXPECT_EQ(sized.image.pixel(x, y), pixel) << x << "," << y;
        ++drawn;
      }
    }
  // Guards against a base picture with nothing in it, for which the loop would pass without having
  // compared a single creature pixel.
  EXPECT_GT(drawn, 0);

  const Picture automatic = c.Compose({"--background", backgroundPath});
  ASSERT_EQ(automatic.run.status, 0) << automatic.run.err;
  EXPECT_EQ(automatic.image.size(), base.image.size()) << "loading a background does not choose its size";
}

TEST(CliComposeTest, MissingPartFilesAreLoggedAndThePictureIsStillWritten) {
  ComposeRun c;
  const std::filesystem::path game = c.dir.path() / "game";
  std::filesystem::copy(kSampleGame, game, std::filesystem::copy_options::recursive);
  // Every sprite and attachment file of the left thigh (part letter c).
  int removed = 0;
  for (const char* folder : {"Images", "Body Data"}) {
    for (const auto& file : std::filesystem::directory_iterator(game / folder)) {
      if (file.path().filename().string()[0] == 'c') removed += std::filesystem::remove(file.path());
    }
  }
  // If the sample's file names changed and none began with "c", the copy would still be whole and
  // the checks below would be about nothing.
  ASSERT_GT(removed, 0);

  const Picture whole = c.Compose({});
  const Picture missing = c.Compose({}, "missing.png", game);
  // A missing file is only a warning and leaves the status at 0, unlike a damaged attachment file,
  // which makes it 1.
  EXPECT_EQ(missing.run.status, 0) << missing.run.err;
  ASSERT_FALSE(missing.image.isNull());
  EXPECT_NE(Pixels(missing.image), Pixels(whole.image));
  EXPECT_NE(missing.run.err.find("InitGraph: "), std::string::npos) << missing.run.err;
  EXPECT_NE(missing.run.err.find("NewLoadATT: "), std::string::npos) << missing.run.err;
  std::string lines = missing.run.err;
  // Takes one line off the front each time. The +1 removes the newline as well, and erase stops at
  // the end of the text if the last line has none.
  while (!lines.empty()) {
    const std::string line = lines.substr(0, lines.find('\n'));
    lines.erase(0, line.size() + 1);
    EXPECT_TRUE(line.ends_with(" not found") || line.ends_with(" not found!")) << line;
    // Steps past the last slash to the file name. Without a slash rfind gives npos, and adding 1
    // wraps to 0, the start of the line.
    const size_t name = line.rfind('/') + 1;
    EXPECT_TRUE(line.compare(name, 1, "C") == 0 || line.compare(name, 1, "c") == 0)
        << "only the left thigh's files: " << line;
  }
}

// A head attachment file overwritten by something else still loads as far as it reads, so the
// picture is drawn (the head out of place), but the file is named in a line of its own and the run
// fails. So is one beyond the size an attachment file may have, which is not read at all.
TEST(CliComposeTest, ADamagedHeadAttachmentFileIsNamedAndFailsTheRunThePictureIsStillWritten) {
  ComposeRun c;
  const Picture whole = c.Compose({});
  ASSERT_EQ(whole.run.status, 0) << whole.run.err;
  std::vector<kavtest::AttachmentForm> forms = kavtest::DamagedHeadAttachments();
  forms.push_back({"beyond the limit", ""});
  // Matched by index with the forms above, so the order must stay the same and the limit case must
  // remain last. An empty entry checks only that the file is named. The head's 5 points need 10
  // numbers because each point is an X and a Y.
  const std::vector<std::string> problems = {
      "is damaged: line 1 holds \"The\", which is no number",
      "is damaged: line 1 has 3 numbers where the head's 5 points need 10",
      "is damaged: it has 0 lines where the 16 poses need 16",
      "",  // noise: damaged or beyond the table, as it falls
      "could not be read (NewLoadATT: Error 7:Out of memory): it is larger than 65536 bytes, the most an attachment "
      "file may hold",
  };
  ASSERT_EQ(forms.size(), problems.size());
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i].name);
    const std::filesystem::path game = c.dir.path() / ("game" + std::to_string(i));
    std::filesystem::copy(kSampleGame, game, std::filesystem::copy_options::recursive);
    const std::filesystem::path head = game / "Body Data" / "a04a.att";
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is resized or read by the program. For the limit case the text is empty and the
    // next line stretches the file to one byte over the maximum.
    std::ofstream(head, std::ios::binary | std::ios::trunc) << forms[i].text;
    if (forms[i].name == "beyond the limit") std::filesystem::resize_file(head, kav::kMaxATTFileBytes + 1);

    const Picture damaged = c.Compose({}, "damaged.png", game);
    EXPECT_EQ(damaged.run.status, 1) << damaged.run.err;
    const std::string line = "kavelstrum-cli: compose: the attachment file " + head.string() + " ";
    EXPECT_TRUE(damaged.run.err.starts_with(line + problems[i])) << damaged.run.err;
    // The first newline being the last character means exactly one line, properly ended.
    EXPECT_EQ(damaged.run.err.find('\n'), damaged.run.err.size() - 1) << "one line: " << damaged.run.err;
    ASSERT_FALSE(damaged.image.isNull()) << "the picture is still written";
    EXPECT_NE(Pixels(damaged.image), Pixels(whole.image)) << "the head is not where the sound file puts it";
  }
}

// --att PART=FILE draws the part with a file not installed yet: the same picture as with the file
// installed in its place; a file that is damaged or missing is named and fails the run.
TEST(CliComposeTest, AnAttachmentFileGivenForAPartIsDrawnAsIfItWereInstalled) {
  ComposeRun c;
  const Picture whole = c.Compose({"--part", "all:pose=2"});
  ASSERT_EQ(whole.run.status, 0) << whole.run.err;
  std::ifstream in(kSampleGame / "Body Data" / "c04a.att", std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string. Binary mode keeps the line ends as they are in the
  // file.
  const std::string installed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const kav::ATTText text = kav::ATTText::Read(installed, 2);
  kav::PosePoints points = text.Points();
  // Only the points at index 2 are changed, which is why the runs compared here ask for pose 2; in
  // another pose the pictures would not differ from the untouched game.
  points[2][0].X += 3;  // the left thigh hangs 3 pixels further left
  points[2][1].Y -= 2;  // and its shin 2 higher
  const std::filesystem::path tried = c.dir.path() / "tried.att";
  std::ofstream(tried, std::ios::binary) << text.Write(points);

  const Picture given = c.Compose({"--part", "all:pose=2", "--att", "Left-thigh=" + tried.string()}, "given.png");
  ASSERT_EQ(given.run.status, 0) << given.run.err;
  const std::filesystem::path game = c.dir.path() / "game";
  std::filesystem::copy(kSampleGame, game, std::filesystem::copy_options::recursive);
  // The copied game already holds a c04a.att, and copy_file reports an error for an existing
  // target unless it is told to overwrite.
  std::filesystem::copy_file(tried, game / "Body Data" / "c04a.att", std::filesystem::copy_options::overwrite_existing);
  const Picture installedNow = c.Compose({"--part", "all:pose=2"}, "installed.png", game);
  ASSERT_EQ(installedNow.run.status, 0) << installedNow.run.err;
  EXPECT_EQ(Pixels(given.image), Pixels(installedNow.image));
  EXPECT_NE(Pixels(given.image), Pixels(whole.image));
  // By index too.
  EXPECT_EQ(Pixels(c.Compose({"--part", "all:pose=2", "--att", "2=" + tried.string()}, "index.png").image),
            Pixels(given.image));

  const std::filesystem::path damaged = c.dir.path() / "damaged.att";
  // Two numbers make one point, while the left thigh has 2 points and so needs 4.
  std::ofstream(damaged, std::ios::binary) << "1 2\r\n";
  const Picture bad = c.Compose({"--att", "Left-thigh=" + damaged.string()}, "bad.png");
  EXPECT_EQ(bad.run.status, 1);
  EXPECT_EQ(bad.run.err, "kavelstrum-cli: compose: the attachment file " + damaged.string() +
                             " is damaged: line 1 has 2 numbers where part c's 2 points need 4\n");
  EXPECT_FALSE(bad.image.isNull()) << "the picture is still written";
  const Picture missing = c.Compose({"--att", "Head=" + (c.dir.path() / "none.att").string()}, "missing.png");
  EXPECT_EQ(missing.run.status, 1);
  EXPECT_NE(missing.run.err.find("none.att was not found"), std::string::npos) << missing.run.err;

  // Status 2 marks a wrong command line, as opposed to 1 for a file that fails. Refused are an
  // unknown part, "all" since the file belongs to a single part, an option without "=", and one
  // with nothing after it.
  for (const char* wrong : {"Leg=x.att", "all=x.att", "Head", "Head="}) {
    const Picture refused = c.Compose({"--att", wrong}, "refused.png");
    EXPECT_EQ(refused.run.status, 2) << wrong;
    EXPECT_NE(refused.run.err.find("--att"), std::string::npos) << refused.run.err;
  }
}

TEST(CliComposeTest, TheDrawingOrderComesFromTheDataFolder) {
  ComposeRun c;
  // View 0 draws the Body alone.
  std::string zOrder;
  // Writes 33 lines of view, slot and part: "0,0,0" puts the Body in the first slot, and "0,1,-1"
  // to "0,32,-1" leave the others empty.
  for (int slot = 0; slot <= 32; ++slot) zOrder += "0," + std::to_string(slot) + "," + (slot == 0 ? "0" : "-1") + "\r\n";
  const std::filesystem::path data = c.dir.path() / "data";
  c.dir.WriteFile("data/ZOrder.txt", zOrder);

  const Picture all = c.Compose({});
  const Picture body = c.Compose({"--data", data.string()});
  ASSERT_EQ(body.run.status, 0) << body.run.err;
  ASSERT_FALSE(body.image.isNull());
  EXPECT_LE(body.image.width(), all.image.width());
  EXPECT_LE(body.image.height(), all.image.height());
  // Neither side may grow, and the area must shrink. Comparing areas lets the test pass when the
  // Body alone is as wide or as high as the whole creature.
  EXPECT_LT(body.image.width() * body.image.height(), all.image.width() * all.image.height());

  // Without a drawing order there is nothing to compose with.
  const Picture none = c.Compose({"--data", (c.dir.path() / "empty").string()});
  EXPECT_EQ(none.run.status, 1);
  c.dir.MakeDir("empty");
  const Picture empty = c.Compose({"--data", (c.dir.path() / "empty").string()});
  EXPECT_EQ(empty.run.status, 1);
  EXPECT_NE(empty.run.err.find("ZOrder.txt not found"), std::string::npos) << empty.run.err;
  EXPECT_EQ(empty.run.err.find('\n'), empty.run.err.size() - 1) << "one line: " << empty.run.err;
  EXPECT_TRUE(empty.image.isNull());

  // The third field is not a number, so loading stops with an error, which must reach the user as
  // a single line.
  c.dir.WriteFile("broken/ZOrder.txt", "0,1,x\r\n");
  const Picture broken = c.Compose({"--data", (c.dir.path() / "broken").string()});
  EXPECT_EQ(broken.run.status, 1);
  EXPECT_NE(broken.run.err.find("LoadZOrder: Error 13:"), std::string::npos) << broken.run.err;
  EXPECT_EQ(broken.run.err.find('\n'), broken.run.err.size() - 1) << "one line: " << broken.run.err;
}

TEST(CliComposeTest, AnAttachmentPointFarAwayIsRefusedAsOutOfMemory) {
  ComposeRun c;
  const std::filesystem::path game = c.dir.path() / "far";
  kavtest::CopySampleGameWithAFarJoint(kSampleGame, game);
  const Picture far = c.Compose({}, "far.png", game);
  EXPECT_EQ(far.run.status, 1);
  EXPECT_NE(far.run.err.find("compose: Error 7:Out of memory: no canvas of "), std::string::npos) << far.run.err;
  EXPECT_EQ(far.run.err.find('\n'), far.run.err.size() - 1) << "one line: " << far.run.err;
  // Here no picture is left behind, unlike with a damaged attachment file, where the run also
  // fails but the creature is still drawn.
  EXPECT_FALSE(std::filesystem::exists(c.dir.path() / "far.png"));
}

TEST(CliComposeTest, BadInputGivesOneLineAndANonZeroExit) {
  ComposeRun c;
  const std::string out = (c.dir.path() / "never.png").string();
  const std::string game = kSampleGame.string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 means that the command line itself is refused, and 1 that it was understood but the
  // run could not be done. Breed "C0" is well formed but not installed, so it gives 1, while "B8"
  // and "4B" give 2. The two sizes at the end fail differently: 32768x1 has one side too long,
  // whereas 30045x30040 has shorter sides but over 900 million pixels.
  const std::vector<Case> cases = {
      {{"--part", "Leftthigh:x=1"}, 2, "no part is called \"Leftthigh\""},
      {{"--part", "17:x=1"}, 2, "no part is called \"17\""},
      {{"--part", "all:breed=B8"}, 2, "breed key"},
      {{"--part", "all:breed=4B"}, 2, "breed key"},
      {{"--part", "Head:pose=up"}, 2, "pose"},
      {{"--part", "Head:pose=-1"}, 2, "pose"},
      {{"--part", "Head:visible=yes"}, 2, "visible is 0 or 1"},
      {{"--part", "Head:colour=1"}, 2, "unknown part setting"},
      {{"--part", "Head:pigment=Glow:1"}, 2, "unknown effect"},
      {{"--part", "Head"}, 2, "SPEC:KEY=VALUE"},
      {{"--age", "Ancient"}, 2, "the age is one of"},
      {{"--age", "7"}, 2, "the age is one of"},
      {{"--face", "6"}, 2, "the face is one of"},
      {{"--hair", "Greasy"}, 2, "the hair is one of"},
      {{"--pregnancy", "some"}, 2, "pregnancy"},
      {{"--offset", "10"}, 2, "offset"},
      {{"--size", "custom:10"}, 2, "size"},
      {{"--size", "background"}, 2, "needs --background"},
      {{"--colour"}, 2, "unknown option"},
      {{"--age"}, 2, "needs a value"},
      {{"--part", "all:breed=C0"}, 1, "breed C0 of the Body is not installed"},
      {{"--part", "all:visible=0"}, 1, "nothing to draw"},
      {{"--offset", "-500,0"}, 1, "nothing to draw"},
      {{"--background", (c.dir.path() / "none.bmp").string()}, 1, "background picture"},
      {{"--creature", (c.dir.path() / "none.kavcreature").string()}, 1, "Could not read none.kavcreature"},
      {{"--size", "custom:30045x30040"}, 1, "Error 7:Out of memory: no canvas of 30045x30040 pixels"},
      {{"--size", "custom:32768x1"}, 1, "Error 7:Out of memory: no canvas of 32768x1 pixels"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = {"compose", "--game", game, "--out", out};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const CliRun run = kavtest::RunCliIn(c.dir, args);
    const std::string what = ::testing::PrintToString(k.args);
    EXPECT_EQ(run.status, k.status) << what << "\n" << run.err;
    EXPECT_NE(run.err.find(k.says), std::string::npos) << what << "\n" << run.err;
    // Must come before the next check: for an empty text find gives npos and size() - 1 wraps to
    // the same value, so the one-line comparison would hold.
    ASSERT_FALSE(run.err.empty()) << what;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.out, "") << what;
  }
  // These lines are written out in full because the loop above always supplies --game and --out,
  // which would hide their absence. Only a failure is asked for, not which status it has.
  const std::vector<std::pair<std::vector<std::string>, const char*>> bare = {
      {{"compose", "--out", out}, "--game is required"},
      {{"compose", "--game", game}, "--out is required"},
      {{"compose", "--game", game, "--out", (c.dir.path() / "never.gif").string()}, ".bmp or .png"},
      {{"compose", "--game", game, "--out", (c.dir.path() / "never.bmp").string(), "--transparent"},
       "--transparent needs a .png picture"},
      {{"compose", "--game", (c.dir.path() / "nowhere").string(), "--out", out}, "game folder not found"},
      {{"compose", "--game", c.dir.str(), "--out", out}, "not a game folder"},
      {{"compose", "--game", game, "--out", (c.dir.path() / "no_folder" / "never.png").string()}, "cannot write"},
  };
  for (const auto& [args, says] : bare) {
    const CliRun run = kavtest::RunCliIn(c.dir, args);
    EXPECT_NE(run.status, 0) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  // Checked once for all the runs above, since those that name a usable picture file share this
  // one and none of them may create it.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliComposeTest, CreatureFilesAndTransparentPictures) {
  ComposeRun c;
  const std::string file = (c.dir.path() / "ember.kavcreature").string();
  // Written without a picture, from options only; read back, the options after it change it.
  CliRun save = kavtest::RunCliIn(c.dir, {"compose", "--part", "all:breed=B0", "--part", "Head:pose=9,pigment=Swap:100",
                                          "--age", "Adolescent", "--pregnancy", "0.50", "--save-creature", file});
  ASSERT_EQ(save.status, 0) << save.err;
  const CreatureReadResult read = ReadCreatureFile(file, CatalogueParts());
  ASSERT_TRUE(read.creature) << read.error;
  EXPECT_EQ(read.creature->Parts[1].Pose, 9);
  EXPECT_EQ(read.creature->Parts[1].Pigments[0].Signature, "$101|100|0|0|0|0|0|0|0|0|0|0|0|$");
  EXPECT_EQ(read.creature->Globals.Age, 2);
  // The creature file keeps the pregnancy as text, so the final zero of "0.50" survives; the
  // parsed compose options hold it as a number.
  EXPECT_EQ(read.creature->Globals.Pregnancy, "0.50");

  const Picture fromFile = c.Compose({"--creature", file}, "file.png");
  const Picture fromOptions = c.Compose({"--part", "all:breed=B0", "--part", "Head:pose=9,pigment=Swap:100", "--age",
                                         "Adolescent", "--pregnancy", "0.50"},
                                        "options.png");
  ASSERT_EQ(fromFile.run.status, 0) << fromFile.run.err;
  EXPECT_EQ(Pixels(fromFile.image), Pixels(fromOptions.image));
  // The pose option is applied on top of the creature read from the file, so Head goes from pose 9
  // to 0 and the rest of the file still counts.
  const Picture changed = c.Compose({"--creature", file, "--part", "Head:pose=0"}, "changed.png");
  EXPECT_NE(Pixels(changed.image), Pixels(fromFile.image));

  // Saving what was read writes the same creature again.
  const std::string again = (c.dir.path() / "again.kavcreature").string();
  ASSERT_EQ(kavtest::RunCliIn(c.dir, {"compose", "--creature", file, "--save-creature", again}).status, 0);
  EXPECT_EQ(ReadCreatureFile(again, CatalogueParts()).creature, read.creature);

  // A transparent PNG hides exactly the pixels the opaque one leaves black and undrawn.
  const Picture transparent = c.Compose({"--creature", file, "--transparent"}, "transparent.png");
  ASSERT_EQ(transparent.run.status, 0) << transparent.run.err;
  ASSERT_TRUE(transparent.image.hasAlphaChannel());
  int hidden = 0;
  for (int y = 0; y < transparent.image.height(); ++y) {
    for (int x = 0; x < transparent.image.width(); ++x) {
      const QRgb pixel = transparent.image.pixel(x, y);
      // Alpha is either 0 or 255, never between. A hidden pixel must be black in the opaque
      // picture, and a visible one must have the same colour there. The reverse is not demanded: a
      // visible pixel may itself be black, as drawn black belongs to the creature.
      if (qAlpha(pixel) == 0) {
        ++hidden;
        EXPECT_EQ(fromFile.image.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
      } else {
        EXPECT_EQ(qAlpha(pixel), 255);
        EXPECT_EQ(pixel & 0xFFFFFF, fromFile.image.pixel(x, y) & 0xFFFFFF);
      }
    }
  }
  EXPECT_GT(hidden, 0);
}

TEST(CliComposeTest, HelpListsTheOptions) {
  TempDir dir;
  const CliRun help = kavtest::RunCliIn(dir, {"compose", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The texts are searched for exactly as written, so a reworded help text has to be changed here
  // as well. Part names such as "Left thigh" are included because the user needs them for --part.
  for (const char* option : {"--game DIR", "--data DIR", "--out FILE", "--age", "--face", "--hair", "--eyes-closed",
                             "--pregnancy", "--offset X,Y", "--size auto|custom:WxH|background", "--background FILE",
                             "--no-cache", "--verbose", "--part SPEC:KEY=VALUE", "breed=", "pose=", "visible=",
                             "x=N, y=N", "pigment=CODE:P1/P2/.../P12", "Left thigh", "Mask (Exclude)"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const CliRun main = kavtest::RunCliIn(dir, {"--help"});
  EXPECT_NE(main.out.find("compose"), std::string::npos);
}

}  // namespace

/*
 * Runs the sprite maker on sprite files written to a temporary game folder and checks the bitmaps,
 * the report, the log and the progress it leaves behind. The fixture joins the application state,
 * a canvas and a fake page; a test writes its sprites, adjusts visibility, poses or page settings,
 * then calls Run and reads the output folder back. Code hooked into the fake event processing acts
 * as the user in the middle of a run, which shows what is read once at the start and what is read
 * again. State, canvas and recorders last for the whole test, so a second Run adds to what the
 * first recorded.
 */
#include "output/sprite_maker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "support/c16_builder.h"
#include "support/creature_fixture.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::C16Builder;
using kavtest::CreatureFixture;
using kavtest::FakeProgressBar;
using kavtest::FakeServices;
using kavtest::FillColour;
using kavtest::GameFolderBuilder;
using kavtest::MarkerColour;
using kavtest::PixelCell;
using kavtest::PixelRows;
using kavtest::RecordingLog;
using kavtest::StandardCreature;
using kavtest::TempDir;
namespace parts = kavtest::parts;

// The page as a run sees it: the two check boxes, the folder box, the age and the part tree in
// catalogue order; it records the switching of its button.
struct FakeHost : SpriteMakerHost {
  // The getters return the fields as they are at the moment of the call, so a test that changes a
  // field during a run is seen at the next read.
  bool DontRotate() override { return dontRotate; }
  bool NoSave() override { return noSave; }
  std::string OutputFolder() override { return folder; }
  int32_t AgeCode() override { return age; }
  std::vector<std::string> NodeTags() override { return tags; }
  void EnableMakeButton(bool enabled) override { buttons.push_back(enabled); }

  bool dontRotate = false;
  bool noSave = false;
  std::string folder;
  int32_t age = 4;
  std::vector<std::string> tags;
  std::vector<bool> buttons;
};

// The standard creature (solid parts, every image its own colours) as breed A, male norn, adult,
// and an empty output folder.
struct SpriteMakerTest : ::testing::Test {
  // The catalogue must be filled before a run, since the part numbers in the tags are looked up in
  // it. The tags are the decimal part numbers as text, "0" upwards, and saving goes to a folder
  // apart from the game's.
  SpriteMakerTest() {
    InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
    state.C3Dir = game.Root().string();
    state.ImagesSubdir = ImagesSubdirText();
    for (int part = 0; part < kPartCount; ++part) host.tags.push_back(std::to_string(part));
    host.folder = out.str();
  }
  // Writes files for the one given age only, so with age 2 a run for any older age has to fall
  // back.
  void WriteStandardCreature(int age = 4) { CreatureFixture::WriteSprites(game, 'A', 0, age, StandardCreature()); }
  SpriteMakerReport Run() { return MakeSprites(state, canvas, host, {log, services, progress}); }
  // Every part but `keep` hidden.
  void OnlyVisible(std::initializer_list<int> keep) {
    // Hides everything first, so the result does not depend on earlier calls. The order in `keep`
    // has no effect: pictures follow the order of host.tags.
    for (int part = 0; part < kPartCount; ++part) state.PartSettingsTable[part].Visible = false;
    for (int part : keep) state.PartSettingsTable[part].Visible = true;
  }
  std::vector<std::string> Written() const { return kavtest::NamesIn(out.path()); }
  // A file that is missing or unreadable gives a null image of size 0 x 0, which is why tests
  // assert the size before they read pixels.
  QImage Picture(const std::string& name) const { return QImage(QString::fromStdString((out.path() / name).string())); }

  // Must stay declared before `game`, whose initializer uses dir.path(); members are built in the
  // order of declaration and destroyed in reverse.
  TempDir dir, out;
  GameFolderBuilder game{dir.path() / "Creatures 3"};
  AppState state;
  Canvas canvas;
  FakeHost host;
  RecordingLog log;
  FakeServices services;
  FakeProgressBar progress;
};

TEST(SpriteSuffixTest, AtLeastThreeDigitsAndNeverCut) {
  EXPECT_EQ(SpriteSuffix(0), "_000");
  EXPECT_EQ(SpriteSuffix(7), "_007");
  EXPECT_EQ(SpriteSuffix(123), "_123");
  EXPECT_EQ(SpriteSuffix(1000), "_1000");
  EXPECT_EQ(SpriteSuffix(32766), "_32766");
}

TEST_F(SpriteMakerTest, ABlankFolderWhileSavingBeepsAndDoesNothingElse) {
  WriteStandardCreature();
  // noSave is false here, and that is what makes the folder matter: the preview test runs with an
  // empty one. Spaces alone count as blank too.
  for (const std::string folder : {"", "   "}) {
    host.folder = folder;
    EXPECT_FALSE(Run().Ran);
  }
  EXPECT_EQ(services.beeps, 2);
  EXPECT_TRUE(progress.captions.empty()) << "the progress bar keeps its caption";
  EXPECT_TRUE(host.buttons.empty());
  // A width of 1 shows that no picture reached the canvas, as the images drawn in these tests
  // would resize it.
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(SpriteMakerTest, EveryImageOfEveryVisiblePartInTreeOrderWithProgressAndOneBeep) {
  WriteStandardCreature();
  OnlyVisible({parts::Body, parts::LeftRadius});
  std::vector<std::string> captionsWhileDrawing;
  std::vector<bool> buttonWhileDrawing;
  // host.buttons.back() needs an entry, so this relies on the button being switched off before the
  // first round of events.
  services.onProcessEvents = [&] {
    captionsWhileDrawing.push_back(progress.caption);
    buttonWhileDrawing.push_back(host.buttons.back());
  };
  const SpriteMakerReport report = Run();

  // Body (file b, 65 images) and Left radius (file j, 17 images).
  EXPECT_EQ(report.Total, 82);
  EXPECT_EQ(report.Saved, 82);
  EXPECT_EQ(report.Failed, 0);
  std::vector<std::string> expected;
  for (int i = 0; i < 65; ++i) expected.push_back("B04A" + SpriteSuffix(i) + ".bmp");
  for (int i = 0; i < 17; ++i) expected.push_back("J04A" + SpriteSuffix(i) + ".bmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Written(), expected) << "one bitmap per picture and no temporary file left";

  EXPECT_EQ(progress.captions, (std::vector<std::string>{"Initializing", "Drawing", "Done"}));
  EXPECT_EQ(progress.max, 82);
  EXPECT_EQ(progress.value, 82);
  EXPECT_EQ(progress.advances, 82);
  EXPECT_EQ(services.eventRounds, 82) << "events run after every picture";
  EXPECT_EQ(captionsWhileDrawing.front(), "Drawing");
  EXPECT_EQ(buttonWhileDrawing, std::vector<bool>(82, false)) << "Make stays disabled while the run goes on";
  EXPECT_EQ(host.buttons, (std::vector<bool>{false, true}));
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(log.lines.empty()) << log.Texts().front();

  // Each picture is its image alone at the image's size, from the part's own file (the Body's
  // settings are drawn from the file of part number 1, "B").
  const QImage body7 = Picture("B04A_007.bmp");
  // The first argument of the colour helpers is the number of the part's file, 1 for B and 9 for
  // J, and the second is the image. Checking opposite corners shows that the picture is neither
  // shifted nor cut.
  ASSERT_EQ(body7.size(), QSize(12, 10));
  EXPECT_EQ(ColourOfQtPixel(body7.pixel(0, 0)), MarkerColour(1, 7));
  EXPECT_EQ(ColourOfQtPixel(body7.pixel(11, 9)), FillColour(1, 7));
  const QImage radius16 = Picture("J04A_016.bmp");
  ASSERT_EQ(radius16.size(), QSize(2, 3));
  EXPECT_EQ(ColourOfQtPixel(radius16.pixel(1, 2)), FillColour(9, 16));
  EXPECT_EQ(canvas.Width(), 2) << "the canvas keeps the last picture at its size";
}

TEST_F(SpriteMakerTest, DoNotRotateMakesOnePicturePerVisiblePartInItsPoseWhateverTheOffsets) {
  WriteStandardCreature();
  // With rotation off the pose picks the image, so each name ends in _005.
  for (PartSettings& part : state.PartSettingsTable) part.Pose = 5;
  state.PartSettingsTable[parts::TailTip].Visible = false;
  host.dontRotate = true;
  const SpriteMakerReport report = Run();
  EXPECT_EQ(report.Total, 16) << "the hidden part is not counted";
  std::vector<std::string> expected;
  for (int part = 0; part < kPartCount; ++part) {
    if (part == parts::TailTip) continue;
    expected.push_back(SpriteBaseName(state.BodyParts[part].FilePart, 4, 0, 0) + "_005.bmp");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Written(), expected);

  // Offsets move nothing: the pictures are the same bytes.
  std::map<std::string, std::string> first;
  for (const std::string& name : Written()) first[name] = kavtest::ReadWholeFile(out.path() / name);
  for (PartSettings& part : state.PartSettingsTable) {
    part.XOffset = 7;
    part.YOffset = -3;
  }
  // The poses are unchanged, so this run writes to the same names and the bytes can be compared
  // file by file.
  Run();
  for (const auto& [name, bytes] : first) EXPECT_EQ(kavtest::ReadWholeFile(out.path() / name), bytes) << name;
}

TEST_F(SpriteMakerTest, PreviewDrawsEveryPictureAndWritesNothing) {
  WriteStandardCreature();
  OnlyVisible({parts::Head});
  host.noSave = true;
  host.folder = "";
  const SpriteMakerReport report = Run();
  EXPECT_TRUE(report.Ran);
  EXPECT_EQ(report.Drawn, 194);
  EXPECT_EQ(report.Saved, 0);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(canvas.PixelColour(3, 3), FillColour(0, 193)) << "the last picture stays on the canvas";

  // The box is read again before every save: switching the preview off during a run saves from
  // the next picture on.
  host.folder = out.str();
  int pictures = 0;
  services.onProcessEvents = [&] {
    // Round 190 belongs to image 189, and that image is already among the saved files. Events are
    // therefore handled before the save of the same picture, which leaves five files, 189 to 193.
    if (++pictures == 190) host.noSave = false;
  };
  Run();
  EXPECT_EQ(Written(), (std::vector<std::string>{"A04A_189.bmp", "A04A_190.bmp", "A04A_191.bmp", "A04A_192.bmp",
                                                 "A04A_193.bmp"}));
}

TEST_F(SpriteMakerTest, PigmentsOfTheSnapshotColourTheRunAndLaterChangesDoNotReachIt) {
  WriteStandardCreature();
  OnlyVisible({parts::Head});
  host.dontRotate = false;
  // A reference into the live state, set before the run. Inverting with parameters of 0 flips
  // every bit of the colour, hence the XOR with 0xFFFFFF below.
  PigmentSlot& invert = state.PartSettingsTable[parts::Head].Pigments[0];
  invert.Effect = kEffectInvert;
  invert.Param = {0, 0, 0};
  services.onProcessEvents = [&] {
    // The user changes the Head's pigments and hides it while the run goes on.
    state.PartSettingsTable[parts::Head].Pigments[0].Param = {128, 128, 128};
    state.PartSettingsTable[parts::Head].Visible = false;
  };
  EXPECT_EQ(Run().Saved, 194);
  // The hook changes the state from the first round on, so image 100 and the last one would differ
  // if the run read live pigments. Saving all 194 shows the same for visibility.
  for (int image : {0, 100, 193}) {
    const QImage picture = Picture("A04A" + SpriteSuffix(image) + ".bmp");
    EXPECT_EQ(ColourOfQtPixel(picture.pixel(2, 2)), FillColour(0, image) ^ 0xFFFFFFu) << image;
  }
}

TEST_F(SpriteMakerTest, TheAgeFallsBackToAYoungerFileAndIsReadForEveryPart) {
  WriteStandardCreature(2);
  OnlyVisible({parts::Body, parts::Head});
  host.dontRotate = true;
  // Only age 2 files exist, so age 6 falls back to them, and the picture is named after the file
  // found: B02A, not B06A.
  host.age = 6;
  // The age list changes after the Body's picture: the Head is looked for with the new age.
  services.onProcessEvents = [&] { host.age = 0; };
  Run();
  EXPECT_EQ(Written(), (std::vector<std::string>{"B02A_000.bmp"}));
  // The Head's baby file does not exist: no picture, and the miss is logged once.
  EXPECT_EQ(log.CountStartingWith("InitGraph: "), 1);
  EXPECT_TRUE(log.Contains(4, "InitGraph: " + state.C3Dir + ImagesSubdirText() + kPathSeparator + "A00A.c16 not found"))
      << log.Texts().front();
}

TEST_F(SpriteMakerTest, AVisiblePartWithoutSpriteFileMakesNoPictureAndIsNotCounted) {
  WriteStandardCreature();
  // Files were written for age 4 only, so no younger head file can stand in for this one.
  std::filesystem::remove(game.ImagesDir() / "A04A.c16");
  OnlyVisible({parts::Head, parts::LeftFoot});
  for (bool dontRotate : {false, true}) {
    // The log belongs to the fixture and would otherwise carry the first pass's line into the
    // second count.
    log.lines.clear();
    host.dontRotate = dontRotate;
    const SpriteMakerReport report = Run();
    // The left foot alone counts: one picture in its pose, or all 17 images of its file.
    EXPECT_EQ(report.Total, dontRotate ? 1 : 17);
    EXPECT_EQ(report.Failed, 0);
    EXPECT_EQ(log.lines.size(), 1u) << "the missing head file is logged once";
    EXPECT_EQ(log.CountStartingWith("InitGraph: "), 1);
  }
}

TEST_F(SpriteMakerTest, FourDigitSuffixesFromImageOneThousand) {
  C16Builder builder;
  // Images of a single pixel keep the file small while their number passes 999.
  for (int i = 0; i < 1002; ++i) builder.AddImage({{PixelCell(static_cast<uint16_t>(i))}});
  game.AddSprite("o04a.c16", builder.Bytes());
  OnlyVisible({parts::LeftEar});
  EXPECT_EQ(Run().Saved, 1002);
  const std::vector<std::string> written = Written();
  EXPECT_EQ(written.size(), 1002u);
  for (const char* name : {"O04A_000.bmp", "O04A_999.bmp", "O04A_1000.bmp", "O04A_1001.bmp"}) {
    // binary_search needs ascending names. In that order O04A_1000.bmp comes right after
    // O04A_100.bmp, because '.' sorts before '0'.
    EXPECT_TRUE(std::binary_search(written.begin(), written.end(), name)) << name;
  }
}

TEST_F(SpriteMakerTest, TheBackgroundShowsBehindEveryPictureCroppedToItsSize) {
  // A part whose images have a transparent hole in the middle.
  const PixelCell red = kavtest::Pixel565(248, 0, 0);
  C16Builder builder;
  builder.AddImage({{red, red, red}, {red, std::nullopt, red}, {red, red, red}});
  builder.AddImage({{red, red}, {std::nullopt, red}});
  game.AddSprite("q04a.c16", builder.Bytes());
  OnlyVisible({parts::Hair});
  // Smaller than the first image but just large enough to reach its hole at (1, 1). The picture
  // still comes out as 3 x 3, so its size follows the image and not the background.
  QImage background(2, 2, QImage::Format_RGB32);
  background.fill(qRgb(0, 0, 200));
  canvas.SetBackground(background);

  EXPECT_EQ(Run().Saved, 2);
  const QImage first = Picture("Q04A_000.bmp");
  ASSERT_EQ(first.size(), QSize(3, 3));
  EXPECT_EQ(first.pixel(1, 1), qRgb(0, 0, 200)) << "the hole shows the background";
  EXPECT_EQ(first.pixel(0, 0), qRgb(248, 0, 0));
  const QImage second = Picture("Q04A_001.bmp");
  ASSERT_EQ(second.size(), QSize(2, 2));
  EXPECT_EQ(second.pixel(0, 1), qRgb(0, 0, 200));
}

TEST_F(SpriteMakerTest, FailuresAreLoggedAndTheRunGoesOn) {
  WriteStandardCreature();
  OnlyVisible({parts::LeftFoot, parts::RightFoot});
  host.dontRotate = true;
  // This part fails before any saving, so it logs error 9 and not the missing folder. The right
  // foot has an image to draw and fails only at the save, with error 76.
  state.PartSettingsTable[parts::LeftFoot].Pose = 40;  // the file holds 17 images
  host.folder = (out.path() / "missing").string();
  const SpriteMakerReport report = Run();
  EXPECT_EQ(report.Total, 2);
  EXPECT_EQ(report.Failed, 2);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"MakeSprites: Error #9: Subscript out of range",
                                                   "MakeSprites: Error #76: Path not found"}));
  EXPECT_EQ(progress.caption, "Done");
  EXPECT_EQ(host.buttons.back(), true);

  // Saving into a folder that is there writes the picture that exists and nothing for the other.
  host.folder = out.str();
  log.lines.clear();
  EXPECT_EQ(Run().Saved, 1);
  EXPECT_EQ(Written(), (std::vector<std::string>{"H04A_000.bmp"}));
}

TEST_F(SpriteMakerTest, NodeTagsThatNameNoPartAreLoggedAndSkipped) {
  WriteStandardCreature();
  host.tags = {"x", "70", "11"};
  host.dontRotate = true;
  EXPECT_EQ(Run().Saved, 1);
  // "x" is no number and "70" is beyond the part table. The pair of messages appears twice in tag
  // order because the run goes through the tags twice; "11" still makes its picture.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"MakeSprites: Error #13: Type mismatch",
                                                   "MakeSprites: Error #9: Subscript out of range",
                                                   "MakeSprites: Error #13: Type mismatch",
                                                   "MakeSprites: Error #9: Subscript out of range"}));
}

}  // namespace
}  // namespace kav

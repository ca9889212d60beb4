// The creature moving in the windows: the main window's "Pose string" box and pose list, and the
// large view's animation bar, driven with real key presses and mouse clicks (the '.' key steps, so
// no clock is waited on), their pictures compared with what the console program composes.
#include "ui/animation_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <sstream>

#include "editor/picture_saves.h"
#include "output/animation_decoding.h"
#include "support/genome_builder.h"
#include "ui/canvas_picture.h"
#include "ui/frm_genome.h"
#include "ui/frm_large_view.h"
#include "ui/genome_controller.h"
#include "ui/large_view_controller.h"
#include "ui/pose_controller.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui_frm_genome.h"
#include "ui_frm_large_view.h"
#include "ui_frm_main.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

// Opens a genome as a male, answering the dialogs as the user does.
void OpenGenome(SampleProgram& program, const std::string& file) {
  GenomeController& genomes = program.controller->Genomes();
  const QString path = QString::fromStdString(file);
  genomes.AskGenomePath = [path](const QString&) { return path; };
  genomes.ShowMessage = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
  program.controller->RunModal = [](QDialog& dialog) {
    auto* choice = qobject_cast<frmGenome*>(&dialog);
    ASSERT_NE(choice, nullptr);
    choice->show();
    QTest::mouseClick(choice->ui()->optMale, Qt::LeftButton);
    QTest::mouseClick(choice->ui()->cmdOk, Qt::LeftButton);
  };
  program.Main().show();
  program.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
  QTest::keyClick(&program.Main(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(genomes.Link().InForce());
  program.controller->RunModal = kavtest::FailOnModal;
}

// The sample's Meadow genome, as a male.
void OpenMeadowGenome(SampleProgram& program) {
  OpenGenome(program, program.GameFolder() + "/Genetics/norn.meadow.gen");
}

std::vector<int32_t> Poses(SampleProgram& program) {
  std::vector<int32_t> poses;
  for (int p = 0; p < kPartCount; ++p) poses.push_back(program.Record(p).Pose);
  return poses;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The console's animation of the same creature: one cycle of gait 0 in place (or `count` steps
// with the options `extra`), transparent, as a sprite sheet cut into its frames.
std::vector<QImage> ConsoleFrames(SampleProgram& program, int count = 4, const std::vector<std::string>& extra = {}) {
  TempDir dir;
  const auto out = dir.path() / "sheet.png";
  std::vector<std::string> args = {"animate", "--game", program.GameFolder(), "--data", program.programFolder.str(),
                                   "--genome", program.GameFolder() + "/Genetics/norn.meadow.gen", "--sex", "male",
                                   "--transparent", "--out", out.string()};
  if (count != 4) args.insert(args.end(), {"--steps", std::to_string(count)});
  args.insert(args.end(), extra.begin(), extra.end());
  const kavtest::CliRun run = kavtest::RunCliIn(dir, args);
  EXPECT_EQ(run.status, 0) << run.err;
  const QImage sheet = QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_ARGB32);
  std::vector<QImage> frames;
  const int width = sheet.width() / count;
  for (int i = 0; i < count; ++i) frames.push_back(sheet.copy(i * width, 0, width, sheet.height()));
  return frames;
}

// Opens the large view (F11) and makes it the active window.
frmLargeView& OpenLargeView(SampleProgram& program) {
  QTest::keyClick(&program.Main(), Qt::Key_F11);
  frmLargeView& view = program.controller->LargeView().Window();
  view.resize(900, 700);
  view.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
  return view;
}

// A click on a check box of the animation bar, as the user ticks it.
void Tick(frmLargeView& view, const char* name) {
  QCheckBox* box = view.findChild<QCheckBox*>(name);
  ASSERT_NE(box, nullptr) << name;
  const bool was = box->isChecked();
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
  EXPECT_NE(box->isChecked(), was) << name;
}

// What the large view shows, one picture pixel per `factor` screen pixels: each drawn pixel of
// `frame` must show its colour.
int PixelsShownWrongly(CanvasPicture& view, const QImage& frame) {
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const int factor = view.Factor();
  if (shown.size() != frame.size() * factor) return -1;
  int wrong = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb want = frame.pixel(x, y);
      if (qAlpha(want) == 0) continue;
      if (shown.pixel(x * factor + factor / 2, y * factor + factor / 2) != want) ++wrong;
    }
  }
  return wrong;
}

TEST(AnimationWindowTest, ThePoseStringBoxAndThePoseListPoseTheCreature) {
  SampleProgram program;
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  // The "Poses" page beside the part tree, as the user opens it.
  program.Main().show();
  QTabWidget* strip = program.Control<QTabWidget>("TabStrip");
  ASSERT_EQ(strip->tabText(1), "Poses");
  QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(1).center());
  ASSERT_EQ(strip->currentWidget()->objectName(), "picPoses");
  QLineEdit* box = program.Control<QLineEdit>("txtPoseString");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(program.Control<QLabel>("lblPoseGenesHint")->isVisible());
  QTreeWidget* list = program.Control<QTreeWidget>("lvPoseGenes");
  EXPECT_FALSE(list->isVisibleTo(&program.Main())) << "no genome in force";
  const std::vector<int32_t> before = Poses(program);

  // The worked example's pose 13, typed; every part takes its frame, the picture follows.
  QTest::keyClicks(box, "??2201122011100X");
  EXPECT_EQ(Poses(program), (std::vector<int32_t>{2, 1, 2, 1, 0, 1, 0, 0, 2, 1, 1, 1, 2, 0, 1, 1, 1}));
  EXPECT_EQ(program.Picture(), kavtest::ComposedByTheConsole(program, {}, {"--pose-string", "??2201122011100X"}));
  // Taking the last characters back takes the tail tip's change back.
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(program.Record(13).Pose, before[13]);
  EXPECT_EQ(program.Record(6).Pose, 0);
  // '?' turns toward the facing chosen beside the box.
  QComboBox* facing = program.Control<QComboBox>("cmbPoseFacing");
  box->clear();
  QTest::keyClick(box, Qt::Key_Return);  // ends the editing
  facing->setFocus();
  QTest::keyClick(facing, Qt::Key_Down);  // Left
  EXPECT_EQ(facing->currentText(), "Left");
  QTest::keyClicks(box, "?X1");
  EXPECT_EQ(program.Record(0).Pose, 5);

  // With the genome in force the list shows its pose genes; a click poses the creature.
  OpenMeadowGenome(program);
  ASSERT_TRUE(list->isVisible());
  EXPECT_FALSE(program.Control<QLabel>("lblPoseGenesHint")->isVisible());
  ASSERT_EQ(list->topLevelItemCount(), 5);
  EXPECT_EQ(list->topLevelItem(2)->text(0), "14");
  EXPECT_EQ(list->topLevelItem(2)->text(1), "?11211131222212X");
  QTest::keyClick(facing, Qt::Key_Up);  // Right again
  program.ClickItem(list, list->topLevelItem(2));
  EXPECT_EQ(box->text(), "?11211131222212X");
  EXPECT_EQ(Poses(program), (std::vector<int32_t>{1, 1, 2, 1, 2, 2, 1, 1, 3, 2, 2, 1, 1, 2, 1, 1, 1}));
  QCoreApplication::sendPostedEvents();  // the layouts follow the list shown
  kavtest::SaveScreen(program.Main(), "main_window_pose_string.png");
}

TEST(AnimationWindowTest, APoseGeneThePoseStringBoxRefusesIsListedWithTheReasonAndCannotBePicked) {
  SampleProgram program;
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  // Pose 14 of the genome with a control character in its string.
  const std::filesystem::path genome = std::filesystem::path(program.GameFolder()) / "Genetics" / "norn.meadow.gen";
  std::string bytes;
  {
    std::ifstream in(genome, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = bytes.find("?11211131222212X");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = '\x01';
  std::ofstream(genome, std::ios::binary) << bytes;
  OpenMeadowGenome(program);
  QTabWidget* strip = program.Control<QTabWidget>("TabStrip");
  QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(1).center());
  QTreeWidget* list = program.Control<QTreeWidget>("lvPoseGenes");
  ASSERT_EQ(list->topLevelItemCount(), 5);
  QTreeWidgetItem* refused = list->topLevelItem(2);
  ASSERT_EQ(refused->text(0), "14");
  EXPECT_TRUE(refused->text(1).endsWith("(a pose string holds printable characters only)")) << refused->text(1).toStdString();
  EXPECT_TRUE(refused->toolTip(1).startsWith("Cannot pose the creature")) << refused->toolTip(1).toStdString();
  EXPECT_FALSE(refused->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(list->topLevelItem(1)->flags() & Qt::ItemIsEnabled) << "the others stay";
  QLineEdit* box = program.Control<QLineEdit>("txtPoseString");
  const QString text = box->text();
  const std::vector<int32_t> before = Poses(program);
  program.ClickItem(list, refused);
  EXPECT_EQ(Poses(program), before);
  EXPECT_EQ(box->text(), text);
}

TEST(AnimationWindowTest, TheAnimationBarStepsTheGaitWithKeysAndUsesAPose) {
  SampleProgram program;
  OpenMeadowGenome(program);
  const std::vector<int32_t> still = Poses(program);
  const QImage stillPicture = program.Picture();
  frmMain& main = program.Main();
  frmLargeView& view = OpenLargeView(program);
  ASSERT_TRUE(view.isVisible());
  AnimationController& animation = program.controller->Animation();
  QComboBox* gait = view.findChild<QComboBox*>("cmbGait");
  QLabel* stepText = view.findChild<QLabel*>("lblAnimationStep");
  ASSERT_NE(gait, nullptr);
  EXPECT_EQ(gait->count(), 2);
  EXPECT_EQ(gait->currentText(), "0");

  const std::vector<QImage> expected = ConsoleFrames(program);
  CanvasPicture* picture = view.ui()->picLarge;
  // '.' shows the first step, '.' again the second.
  QTest::keyClick(&view, Qt::Key_Period);
  EXPECT_EQ(stepText->text(), QString::fromUtf8("Step 1 of 4 \u00b7 pose 13"));
  ASSERT_EQ(picture->ShownSize(), expected[0].size());
  EXPECT_EQ(PixelsShownWrongly(*picture, expected[0]), 0);
  kavtest::SaveScreen(view, "large_view_animation_step1.png");
  QTest::keyClick(&view, Qt::Key_Period);
  EXPECT_EQ(stepText->text(), QString::fromUtf8("Step 2 of 4 \u00b7 pose 14"));
  EXPECT_EQ(PixelsShownWrongly(*picture, expected[1]), 0);
  EXPECT_NE(expected[0], expected[1]);
  kavtest::SaveScreen(view, "large_view_animation.png");
  // Playing changes neither the parts nor the main window's picture.
  EXPECT_EQ(Poses(program), still);
  EXPECT_EQ(program.Picture(), stillPicture);

  // Space plays and pauses (no clock is waited on: the state is read at once).
  QTest::keyClick(&view, Qt::Key_Space);
  EXPECT_TRUE(animation.Player().Playing());
  QTest::keyClick(&view, Qt::Key_Space);
  EXPECT_FALSE(animation.Player().Playing());
  // With the Step box in focus (a click into it) Space and '.' still play and step, and the box
  // keeps its number.
  QSpinBox* stepTime = view.findChild<QSpinBox*>("spnStepTime");
  ASSERT_NE(stepTime, nullptr);
  QTest::mouseClick(stepTime, Qt::LeftButton, {}, QPoint(8, stepTime->height() / 2));
  ASSERT_TRUE(stepTime->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period);
  EXPECT_TRUE(stepText->text().startsWith("Step 3 of 4")) << stepText->text().toStdString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(animation.Player().Playing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(animation.Player().Playing());
  EXPECT_EQ(stepTime->value(), 100);
  // The Step button steps as '.' does, round the loop.
  QPushButton* step = view.findChild<QPushButton*>("cmdStep");
  QTest::mouseClick(step, Qt::LeftButton);
  QTest::mouseClick(step, Qt::LeftButton);
  EXPECT_EQ(stepText->text(), QString::fromUtf8("Step 1 of 4 \u00b7 pose 13"));
  QTest::mouseClick(step, Qt::LeftButton);
  EXPECT_EQ(PixelsShownWrongly(*picture, expected[1]), 0);

  // "Use this pose" puts the step's poses in, and only now the main window follows.
  QTest::mouseClick(view.findChild<QPushButton*>("cmdUsePose"), Qt::LeftButton);
  EXPECT_EQ(Poses(program), (std::vector<int32_t>{1, 1, 2, 1, 2, 2, 1, 1, 3, 2, 2, 1, 1, 2, 1, 1, 1}));
  EXPECT_FALSE(animation.ShowingStep());
  EXPECT_EQ(picture->ShownSize(), QSize(main.GetCanvas().Width(), main.GetCanvas().Height()));
  EXPECT_EQ(program.Picture(),
            kavtest::ComposedByTheConsole(program, {},
                                          {"--genome", program.GameFolder() + "/Genetics/norn.meadow.gen", "--sex",
                                           "male", "--pose-gene", "14"}));
}

// The bar says what is missing: first a genome, then (a genome whose only gait starts when the
// creature is old, shown as an adult) gaits at this age.
TEST(AnimationWindowTest, TheBarSaysWhetherAGenomeOrAGaitAtThisAgeIsMissing) {
  SampleProgram program;
  program.Main().show();
  program.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
  frmLargeView& view = OpenLargeView(program);
  QLabel* stepText = view.findChild<QLabel*>("lblAnimationStep");
  EXPECT_EQ(stepText->text(), QString::fromUtf8("Open a genome (File \u203a Open genome\u2026) to play its gaits"));
  EXPECT_FALSE(view.findChild<QPushButton*>("cmdPlay")->isEnabled());

  const std::string file = program.GameFolder() + "/Genetics/norn.late.gen";
  kavtest::GenomeBuilder().Genus(0).Pose(13, "XXXXXXXXXXXXXXXX").Gait(0, {13}, {5, 0, 0}).End().Write(file);
  OpenGenome(program, file);
  ASSERT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Adult");
  EXPECT_EQ(stepText->text(), "The genome has no gaits at this age");
  EXPECT_FALSE(view.findChild<QPushButton*>("cmdPlay")->isEnabled());
}

// With Blink ticked the player closes the eyes in the 30th step it shows (the 4-step walk has gone
// round seven times and a half), as the console's 30 steps with --blink show it; the steps around
// it keep their eyes open.
TEST(AnimationWindowTest, ThePlayerBlinksEveryThirtyStepsItShows) {
  SampleProgram program;
  OpenMeadowGenome(program);
  frmLargeView& view = OpenLargeView(program);
  Tick(view, "chkBlink");
  const std::vector<QImage> blinking = ConsoleFrames(program, 30, {"--blink"});
  const std::vector<QImage> open = ConsoleFrames(program);
  ASSERT_NE(blinking[29], open[1]) << "the sample closes its eyes";
  CanvasPicture* picture = view.ui()->picLarge;
  QLabel* stepText = view.findChild<QLabel*>("lblAnimationStep");
  for (int shown = 1; shown <= 31; ++shown) {
    QTest::keyClick(&view, Qt::Key_Period);
    const QImage& expected = shown == 30 ? blinking[29] : open[(shown - 1) % 4];
    EXPECT_EQ(PixelsShownWrongly(*picture, expected), 0) << "step " << shown;
    if (shown == 30) {
      EXPECT_EQ(stepText->text(), QString::fromUtf8("Step 2 of 4 \u00b7 pose 14"));
      kavtest::SaveScreen(view, "large_view_animation_blink.png");
    }
  }
}

// Save animation with Blink and In-between poses ticked: whole cycles holding one blink, each cycle
// lasting 4 x 10 hundredths with its in-between poses as without.
TEST(AnimationWindowTest, SaveAnimationBlinksOnceAndKeepsTheCyclesTime) {
  SampleProgram program;
  AnimationController& animation = program.controller->Animation();
  QStringList messages;
  animation.ShowMessage = [&messages](const QString& message) { messages << message; };
  TempDir dir;
  const QString gif = QString::fromStdString((dir.path() / "walk.gif").string());
  animation.AskAnimationPath = [&gif] { return gif; };
  OpenMeadowGenome(program);
  frmLargeView& view = OpenLargeView(program);
  Tick(view, "chkBlink");
  Tick(view, "chkInBetween");
  program.ChooseFromMenu("menuFile", program.Main().actSaveAnimation);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const kavtest::DecodedAnimation decoded = kavtest::DecodeGif(ReadFile(dir.path() / "walk.gif"));
  ASSERT_TRUE(decoded.error.empty()) << decoded.error;
  // The cycle's length: where the first frame comes again.
  size_t cycle = 1;
  while (cycle < decoded.frames.size() && decoded.frames[cycle].picture != decoded.frames[0].picture) ++cycle;
  ASSERT_GT(cycle, 4u) << "in-between poses";
  ASSERT_EQ(decoded.frames.size() % cycle, 0u);
  EXPECT_GE(decoded.frames.size(), 30u);
  EXPECT_LT(decoded.frames.size(), 30u + cycle);
  int hundredths = 0, blinks = 0;
  for (size_t i = 0; i < decoded.frames.size(); ++i) {
    hundredths += decoded.frames[i].delay;
    if (decoded.frames[i].picture != decoded.frames[i % cycle].picture) ++blinks;
  }
  EXPECT_EQ(hundredths, 40 * static_cast<int>(decoded.frames.size() / cycle));
  EXPECT_EQ(blinks, 1);
}

// A GIF whose frames have more colours than a table holds: the window says so after saving, with
// the number the drawn pixels were reduced to (255, one entry being the transparent one).
TEST(AnimationWindowTest, SaveAnimationSaysWhatTheGifGaveUp) {
  SampleProgram program(false);
  kavtest::PaintWithManyColours(std::filesystem::path(program.GameFolder()) / "Images" / "b04a.c16");
  program.controller->Start();
  AnimationController& animation = program.controller->Animation();
  QStringList messages;
  animation.ShowMessage = [&messages](const QString& message) { messages << message; };
  TempDir dir;
  const QString gif = QString::fromStdString((dir.path() / "walk.gif").string());
  animation.AskAnimationPath = [&gif] { return gif; };
  OpenMeadowGenome(program);
  program.ChooseFromMenu("menuFile", program.Main().actSaveAnimation);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], gif + " was saved: 4 of 4 frames had more colours than a GIF holds and were reduced to 255.");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "walk.gif"));
}

// The real dialog of File › Save animation…: it starts where the last picture went; a name typed
// without extension gets the chosen type's; the save is said in the status line and the log, and
// the next dialog starts in its folder.
TEST(AnimationWindowTest, SaveAnimationGivesATypedNameTheChosenTypeAndSaysWhereItWent) {
  SampleProgram program;
  TempDir dir;
  const auto walks = dir.path() / "walks";
  std::filesystem::create_directories(walks);
  program.store.SaveSetting(kPictureFilesSection, "LastFolder", walks.string());
  AnimationController& animation = program.controller->Animation();
  animation.ShowMessage = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
  OpenMeadowGenome(program);

  struct Case {
    const char* typed;
    int typeDowns;  // 0 GIF, 1 WebP, 2 PNG sprite sheet
    const char* written;
  };
  const Case cases[] = {{"walk", 0, "walk.gif"}, {"walk", 1, "walk.webp"}, {"sheet", 2, "sheet.png"}};
  for (const Case& c : cases) {
    kavtest::SaveDialogSeen seen;
    kavtest::AnswerNextSaveDialog(&program.Main(), c.typed, c.typeDowns, seen);
    program.ChooseFromMenu("menuFile", program.Main().actSaveAnimation);
    ASSERT_TRUE(seen.shown) << c.written;
    EXPECT_EQ(seen.folder.toStdString(), walks.string()) << c.written;
    EXPECT_EQ(seen.filters, (QStringList{"Animated GIF (*.gif)", "Animated WebP (*.webp)", "PNG sprite sheet (*.png)"}));
    const std::filesystem::path written = walks / c.written;
    ASSERT_TRUE(std::filesystem::is_regular_file(written)) << c.written;
    const std::string said = "Saved " + written.string();
    EXPECT_EQ(program.Main().ui()->sbStatus->currentMessage().toStdString(), said);
    EXPECT_NE(program.LogText().find(said), std::string::npos) << c.written;
  }
  EXPECT_EQ(kavtest::DecodeGif(ReadFile(walks / "walk.gif")).frames.size(), 4u);
  EXPECT_FALSE(std::filesystem::exists(walks / "walk"));
}

TEST(AnimationWindowTest, SaveAnimationWritesTheBarsGaitAsTheConsoleDoes) {
  SampleProgram program;
  AnimationController& animation = program.controller->Animation();
  QStringList messages;
  animation.ShowMessage = [&messages](const QString& message) { messages << message; };
  TempDir dir;
  const QString gif = QString::fromStdString((dir.path() / "walk.gif").string());
  animation.AskAnimationPath = [&gif] { return gif; };
  // Without a genome there is no gait to save.
  program.ChooseFromMenu("menuFile", program.Main().actSaveAnimation);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("open a genome")) << messages[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "walk.gif"));

  OpenMeadowGenome(program);
  EXPECT_EQ(program.Main().actSaveAnimation->text(), QString::fromUtf8("Save animation\u2026"));
  program.ChooseFromMenu("menuFile", program.Main().actSaveAnimation);
  EXPECT_EQ(messages.size(), 1);
  const kavtest::DecodedAnimation decoded = kavtest::DecodeGif(ReadFile(dir.path() / "walk.gif"));
  ASSERT_TRUE(decoded.error.empty()) << decoded.error;
  const std::vector<QImage> expected = ConsoleFrames(program);
  ASSERT_EQ(decoded.frames.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(decoded.frames[i].delay, 10);
    // The GIF keeps no colour under a transparent pixel: compare the drawn ones and the alpha.
    int wrong = 0;
    for (int y = 0; y < expected[i].height(); ++y) {
      for (int x = 0; x < expected[i].width(); ++x) {
        const QRgb want = expected[i].pixel(x, y), got = decoded.frames[i].picture.pixel(x, y);
        if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << i;
  }
}

}  // namespace
}  // namespace kav

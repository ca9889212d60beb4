// The creature moving in the windows: the main window's "Pose string" box and pose list, and the
// large view's animation bar, driven with real key presses and mouse clicks (the '.' key steps, so
// no clock is waited on), their pictures compared with what the console program composes.
#include "ui/animation_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "output/animation_decoding.h"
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

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

// Opens the sample's Meadow genome as a male, answering the dialogs as the user does.
void OpenMeadowGenome(SampleProgram& program) {
  GenomeController& genomes = program.controller->Genomes();
  const QString path = QString::fromStdString(program.GameFolder() + "/Genetics/norn.meadow.gen");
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

// The console's animation of the same creature: one cycle of gait 0 in place, transparent, as a
// sprite sheet cut into its frames.
std::vector<QImage> ConsoleFrames(SampleProgram& program) {
  TempDir dir;
  const auto out = dir.path() / "sheet.png";
  const kavtest::CliRun run = kavtest::RunCliIn(
      dir, {"animate", "--game", program.GameFolder(), "--data", program.programFolder.str(), "--genome",
            program.GameFolder() + "/Genetics/norn.meadow.gen", "--sex", "male", "--transparent", "--out", out.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const QImage sheet = QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_ARGB32);
  std::vector<QImage> frames;
  const int width = sheet.width() / 4;
  for (int i = 0; i < 4; ++i) frames.push_back(sheet.copy(i * width, 0, width, sheet.height()));
  return frames;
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

TEST(AnimationWindowTest, TheAnimationBarStepsTheGaitWithKeysAndUsesAPose) {
  SampleProgram program;
  OpenMeadowGenome(program);
  const std::vector<int32_t> still = Poses(program);
  const QImage stillPicture = program.Picture();
  frmMain& main = program.Main();
  QTest::keyClick(&main, Qt::Key_F11);
  frmLargeView& view = program.controller->LargeView().Window();
  ASSERT_TRUE(view.isVisible());
  view.resize(900, 700);
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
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
  // The Step button steps as '.' does, round the loop.
  QPushButton* step = view.findChild<QPushButton*>("cmdStep");
  QTest::mouseClick(step, Qt::LeftButton);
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

TEST(AnimationWindowTest, SaveAnimationWritesTheBarsGaitAsTheConsoleDoes) {
  SampleProgram program;
  AnimationController& animation = program.controller->Animation();
  QStringList messages;
  animation.ShowMessage = [&messages](const QString& message) { messages << message; };
  TempDir dir;
  const QString gif = QString::fromStdString((dir.path() / "walk.gif").string());
  animation.AskAnimationPath = [&gif] { return gif; };
  // Without a genome there is no gait to save.
  program.Main().actSaveAnimation->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("open a genome")) << messages[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "walk.gif"));

  OpenMeadowGenome(program);
  EXPECT_EQ(program.Main().actSaveAnimation->text(), QString::fromUtf8("Save animation\u2026"));
  program.Main().actSaveAnimation->trigger();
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

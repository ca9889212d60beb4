// The breed workbench window driven as a user drives it: "Breeds…" beside the breed list opens the
// report of the sample game's slots; "Copy" asks first (listing what a used slot would lose),
// writes the breed into the new slot and the breed list shows it at once; "Save as breed" asks
// about offsets, writes the creature on screen as a new breed and names it.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <semaphore>
#include <string>
#include <vector>

#include "sample_program.h"
#include "screens.h"
#include "support/game_folder_builder.h"
#include "ui/breeds_controller.h"
#include "ui/frm_breeds.h"
#include "ui_frm_breeds.h"

namespace {

namespace fs = std::filesystem;
using kav::BreedsController;
using kavtest::SampleProgram;

// Answers every question of the workbench with `yes`, keeping its text; the question is pictured
// once under `screen` when given.
struct Questions {
  explicit Questions(SampleProgram& program) {
    program.controller->RunModal = [this](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr) << "a question of the workbench";
      asked.push_back(box->text().toStdString());
      more.push_back(box->informativeText().toStdString());
      details.push_back(box->detailedText().toStdString());
      if (!screen.empty()) {
        box->adjustSize();
        kavtest::SaveScreen(*box, screen.c_str());
        screen.clear();
      }
      box->button(answers.empty() || answers.front() ? QMessageBox::Yes : QMessageBox::No)->click();
      if (!answers.empty()) answers.erase(answers.begin());
    };
  }
  std::vector<bool> answers;  // in order; Yes when none is left
  std::vector<std::string> asked, more, details;
  std::string screen;
};

// Types the start of an entry into a list, as a user picks it by keys. Letters typed within the
// keyboard's search interval of the last ones add to them ("q" after "q" looks for "qq"): a new
// search starts once that interval has passed, as it would between a user's choices.
void ChooseByKeys(QComboBox* list, const QString& keys) {
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  list->setFocus();
  QTest::keyClicks(list, keys);
}

void ClickTab(QTabWidget* tabs, int index) {
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

// A change is written on a thread of its own: waits until the window shows its outcome.
bool ChangeDone(SampleProgram& program) {
  return QTest::qWaitFor([&] { return !program.controller->Breeds().Changing(); }, 60000);
}

Ui::frmBreeds* OpenWorkbench(SampleProgram& program) {
  QToolButton* button = program.Control<QToolButton>("cmdBreeds");
  EXPECT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  kav::frmBreeds& window = program.controller->Breeds().Window();
  EXPECT_TRUE(window.isVisible());
  return window.ui();
}

TEST(BreedsControllerTest, TheBreedsButtonOpensTheReportOfTheSlots) {
  SampleProgram program;
  Ui::frmBreeds* ui = OpenWorkbench(program);
  EXPECT_EQ(ui->tabBreeds->currentIndex(), 0);
  ASSERT_EQ(ui->tvReport->topLevelItemCount(), 2);
  QTreeWidgetItem* meadow = ui->tvReport->topLevelItem(0);
  EXPECT_EQ(meadow->text(0).toStdString(), "norn A \"Meadow norn\"");
  EXPECT_EQ(meadow->text(1).toStdString(), "272 files fall back");
  ASSERT_EQ(meadow->childCount(), 17 * 7 * 2);
  EXPECT_EQ(meadow->child(6)->text(1).toStdString(), "missing → the game uses a02a.c16");
  EXPECT_NE(ui->lblFreeSlots->text().indexOf("norn: CDEFGHIJKLMNOPQRSTUVWXYZ"), -1);

  // The report of one genus only.
  ChooseByKeys(ui->cmbReportGenus, "g");
  EXPECT_EQ(ui->cmbReportGenus->currentText().toStdString(), "grendel");
  QTest::mouseClick(ui->cmdReport, Qt::LeftButton);
  EXPECT_EQ(ui->tvReport->topLevelItemCount(), 0);
  ui->cmbReportGenus->setFocus();
  QTest::keyClick(ui->cmbReportGenus, Qt::Key_Home);
  EXPECT_EQ(ui->cmbReportGenus->currentText().toStdString(), "All genera");
  QTest::mouseClick(ui->cmdReport, Qt::LeftButton);
  ASSERT_EQ(ui->tvReport->topLevelItemCount(), 2);
  ui->tvReport->expandItem(ui->tvReport->topLevelItem(1));
  kavtest::SaveScreen(program.controller->Breeds().Window(), "breeds-report.png");
}

TEST(BreedsControllerTest, CopyAsksFirstAndTheBreedListKnowsTheNewSlotAtOnce) {
  SampleProgram program;
  Questions questions(program);
  Ui::frmBreeds* ui = OpenWorkbench(program);
  ClickTab(ui->tabBreeds, 1);
  ASSERT_EQ(ui->tabBreeds->currentIndex(), 1);
  ASSERT_EQ(ui->cmbFromSlot->count(), 2);
  ChooseByKeys(ui->cmbFromSlot, "norn b");
  EXPECT_EQ(ui->cmbFromSlot->currentText().toStdString(), "norn B  Ember norn");
  ChooseByKeys(ui->cmbToLetter, "q");
  const fs::path images = fs::path(program.GameFolder()) / "Images";

  // Answered No: nothing is written.
  questions.answers = {false};
  QTest::mouseClick(ui->cmdCopy, Qt::LeftButton);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0], "Copy breed norn B to slot norn Q? 205 files will be written.");
  EXPECT_FALSE(fs::exists(images / "a04q.c16"));
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Nothing was written.");

  QTest::mouseClick(ui->cmdCopy, Qt::LeftButton);
  ASSERT_TRUE(ChangeDone(program));
  EXPECT_TRUE(fs::exists(images / "a04q.c16"));
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Copied norn B to slot norn Q: 205 files written.");
  EXPECT_NE(program.EntryWithTag("lvBreed", "Q0"), nullptr) << "the breed list shows the new slot at once";
  EXPECT_EQ(program.EntryWithTag("lvBreed", "Q4")->text(0).toStdString(), "[Q] Ember norn");
  EXPECT_GE(program.State().ATTIndex[16][0][4], 0) << "its attachment files are read";
  kavtest::SaveScreen(program.controller->Breeds().Window(), "breeds-copy.png");

  // Slot Q is used now: moving A there names what would be lost; No keeps everything.
  QTest::mouseClick(ui->optMove, Qt::LeftButton);
  EXPECT_EQ(ui->cmdCopy->text().toStdString(), "Move");
  ui->cmbFromSlot->setFocus();
  QTest::keyClick(ui->cmbFromSlot, Qt::Key_Home);
  EXPECT_EQ(ui->cmbFromSlot->currentText().toStdString(), "norn A  Meadow norn");
  EXPECT_EQ(ui->cmbToLetter->currentText().toStdString(), "C") << "Q is in use now: the first free slot is proposed";
  ChooseByKeys(ui->cmbToLetter, "q");
  questions.answers = {false};
  questions.screen = "breeds-copy-question.png";
  QTest::mouseClick(ui->cmdCopy, Qt::LeftButton);
  ASSERT_EQ(questions.asked.size(), 3u) << ui->cmbFromSlot->currentText().toStdString() << ": "
                                         << ui->lblBreedsStatus->text().toStdString();
  EXPECT_EQ(questions.asked[2], "Move breed norn A to slot norn Q? 205 files will be written.");
  // The slot's 204 files and the genome copy made for it with Ember's copy.
  EXPECT_EQ(questions.more[2].substr(0, 80),
            "Slot norn Q is in use: these 205 files would be overwritten or removed: a00q.c16")
      << questions.more[2];
  EXPECT_NE(questions.details[2].find((images / "q44q.c16").string()), std::string::npos);
  EXPECT_NE(questions.details[2].find((fs::path(program.GameFolder()) / "Genetics" / "norn.ember-q.gen").string()),
            std::string::npos);
  EXPECT_TRUE(fs::exists(images / "a04a.c16"));
  EXPECT_EQ(kavtest::ReadWholeFile(images / "a04q.c16"), kavtest::ReadWholeFile(images / "a04b.c16"));
}

TEST(BreedsControllerTest, SaveAsBreedBakesTheCreatureOnScreenAfterAskingAboutOffsets) {
  SampleProgram program;
  Questions questions(program);
  // The creature on screen: Ember's head on a Meadow body, tinted, the tail tip moved a little.
  for (int part = 0; part < kav::kPartCount; ++part) {
    kav::PartSettings& record = program.Record(part);
    record.Breed = part == 1 ? "B" : "A";
    record.Pigments = kav::PigmentList{};
    record.Pigments[0].Effect = kav::kEffectTint;
    record.Pigments[0].Param = {220, 150, 90};
    record.Pigments[0].Signature = kav::SignatureOfSlots(record.Pigments);
  }
  program.Record(13).XOffset = 2;
  Ui::frmBreeds* ui = OpenWorkbench(program);
  ClickTab(ui->tabBreeds, 2);
  ChooseByKeys(ui->cmbBakeLetter, "s");
  QTest::mouseClick(ui->cmdBake, Qt::LeftButton);
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Give the new breed a name.");
  EXPECT_TRUE(questions.asked.empty());
  QTest::keyClicks(ui->txtBakeName, "Sunset norn");
  questions.screen = "breeds-bake-question.png";
  QTest::mouseClick(ui->cmdBake, Qt::LeftButton);
  ASSERT_TRUE(ChangeDone(program));
  ASSERT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(questions.asked[0],
            "Offsets cannot be baked into sprite files. These parts have one: Tail tip.");
  EXPECT_EQ(questions.more[0], "Save the breed without the offsets?");
  EXPECT_EQ(questions.asked[1], "Save the creature as breed norn S \"Sunset norn\"? 204 files will be written.");
  const fs::path game = program.GameFolder();
  EXPECT_TRUE(fs::exists(game / "Images" / "a44s.c16"));
  EXPECT_TRUE(fs::exists(game / "Body Data" / "n00s.att"));
  ASSERT_NE(program.EntryWithTag("lvBreed", "S0"), nullptr);
  EXPECT_EQ(program.EntryWithTag("lvBreed", "S0")->text(0).toStdString(), "[S] Sunset norn");
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Saved as breed norn S \"Sunset norn\": 204 files written.");
  kavtest::SaveScreen(program.controller->Breeds().Window(), "breeds-bake.png");
}

// The slots proposed are free ones: the copy's target is the first free slot of the breed's genus
// (never the breed's own), the new breed's the first free slot of the Body's genus, which the
// window starts with however it was opened. A genome that cannot be read is named in the question;
// a folder where a file of the breed should be stops the copy before anything is asked.
TEST(BreedsControllerTest, ProposesFreeSlotsAndTheBodysGenus) {
  SampleProgram program;
  Questions questions(program);
  const fs::path game = program.GameFolder();
  kavtest::GameFolderBuilder(game).AddGenome("broken.gen", "no genome");
  Ui::frmBreeds* ui = OpenWorkbench(program);
  ClickTab(ui->tabBreeds, 1);
  EXPECT_EQ(ui->cmbFromSlot->currentText().toStdString(), "norn A  Meadow norn");
  EXPECT_EQ(ui->cmbToLetter->currentText().toStdString(), "C") << "A and B are in use";
  kavtest::SaveScreen(program.controller->Breeds().Window(), "breeds-proposed-slot.png");
  ChooseByKeys(ui->cmbFromSlot, "norn b");
  EXPECT_EQ(ui->cmbToLetter->currentText().toStdString(), "C");
  ClickTab(ui->tabBreeds, 2);
  EXPECT_EQ(ui->cmbBakeGenus->currentText().toStdString(), "norn");
  EXPECT_EQ(ui->cmbBakeLetter->currentText().toStdString(), "C");

  const auto before = kavtest::FolderTree(game);
  ClickTab(ui->tabBreeds, 1);
  questions.answers = {false};
  QTest::mouseClick(ui->cmdCopy, Qt::LeftButton);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0], "Copy breed norn B to slot norn C? 205 files will be written.");
  EXPECT_NE(questions.more[0].find("The genome " + (game / "Genetics" / "broken.gen").string() + " cannot be read ("),
            std::string::npos)
      << questions.more[0];

  fs::create_directory(game / "Images" / "a01b.c16");
  QTest::mouseClick(ui->cmdCopy, Qt::LeftButton);
  EXPECT_EQ(questions.asked.size(), 1u) << "refused before anything is asked";
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), (game / "Images" / "a01b.c16").string() + " is not a file (in slot norn B)");
  fs::remove(game / "Images" / "a01b.c16");
  EXPECT_EQ(kavtest::FolderTree(game), before);

  // Opened again from "Breeds…" with a grendel's body: the new breed goes to the grendels.
  program.controller->Breeds().Window().close();
  program.Record(0).SpeciesGender = 1;
  ui = OpenWorkbench(program);
  EXPECT_EQ(ui->tabBreeds->currentIndex(), 0);
  EXPECT_EQ(ui->cmbBakeGenus->currentText().toStdString(), "grendel");
  EXPECT_EQ(ui->cmbBakeLetter->currentText().toStdString(), "C") << "a free grendel slot stays chosen";
}

// "Save as breed" writes the sample's 204 files on a thread of its own: the progress bar counts
// them, the buttons wait, and the window answers meanwhile (its pages can be changed).
TEST(BreedsControllerTest, SaveAsBreedShowsItsProgressAndTheWindowAnswers) {
  std::counting_semaphore<1024> go(0);  // outlives the program, which waits for its change at the end
  SampleProgram program;
  Questions questions(program);
  struct LetGo {
    std::counting_semaphore<1024>& go;
    ~LetGo() { go.release(300); }  // a failed test never leaves the change waiting
  } letGo{go};
  kav::BreedsController& breeds = program.controller->Breeds();
  breeds.BeforeEachFile = [&go] { go.acquire(); };
  Ui::frmBreeds* ui = OpenWorkbench(program);
  ClickTab(ui->tabBreeds, 2);
  QTest::keyClicks(ui->txtBakeName, "Evening norn");
  QTest::mouseClick(ui->cmdBake, Qt::LeftButton);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0], "Save the creature as breed norn C \"Evening norn\"? 204 files will be written.");
  ASSERT_TRUE(breeds.Changing());
  QProgressBar* progress = ui->prgBreeds;
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->maximum(), 204);
  EXPECT_EQ(progress->value(), 0);
  EXPECT_FALSE(ui->cmdBake->isEnabled());
  EXPECT_FALSE(ui->cmdCopy->isEnabled());
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Writing 204 files…");

  go.release(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() == 10; }, 10000)) << progress->value();
  kavtest::SaveScreen(breeds.Window(), "breeds-bake-progress.png");
  ClickTab(ui->tabBreeds, 0);
  EXPECT_EQ(ui->tabBreeds->currentIndex(), 0) << "the window answers while the files are written";
  EXPECT_TRUE(breeds.Changing());

  go.release(194);
  ASSERT_TRUE(ChangeDone(program));
  EXPECT_FALSE(progress->isVisible());
  EXPECT_TRUE(ui->cmdBake->isEnabled());
  EXPECT_EQ(ui->lblBreedsStatus->text().toStdString(), "Saved as breed norn C \"Evening norn\": 204 files written.");
  EXPECT_TRUE(fs::exists(fs::path(program.GameFolder()) / "Images" / "a44c.c16"));
  ASSERT_NE(program.EntryWithTag("lvBreed", "C0"), nullptr);
}

}  // namespace

/*
 * Drives the real main window through opening a genome, and compares the picture it draws with
 * what the console composes for the same file, sex, variant and age. The answers struct stands in
 * for the file dialog, the message box and the modal run, so a key press passes through the
 * program's own command and comes back with its result set. The tests then follow how long the
 * genome holds: age changes re-apply it, while the user's own Set, Default or an opened creature
 * end it. Program state is read from the part records, the status panel and the drawn picture.
 */
#include "ui/genome_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "ui/creature_controller.h"
#include "ui/frm_genome.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui_frm_genome.h"

namespace kav {
namespace {

using kavtest::ComposedByTheConsole;
using kavtest::SampleProgram;

// The Genetics folder of the program's own copy of the sample game.
std::string Genetics(const SampleProgram& program) { return program.GameFolder() + "/Genetics"; }

// The file dialog, the message box and the choice of sex and variant, answered by the test on the
// real dialog's controls.
struct GenomeAnswers {
  // The callbacks capture this object, so a field changed after Attach counts from the next
  // opening, and the object must live as long as a command may still run.
  void Attach(SampleProgram& program) {
    GenomeController& genomes = program.controller->Genomes();
    // The starting folder is recorded before the answer is given; an empty path stands for a
    // cancelled file dialog.
    genomes.AskGenomePath = [this](const QString& folder) {
      folders << folder;
      return path;
    };
    genomes.ShowMessage = [this](const QString& message) { messages << message; };
    // Takes the place of the modal loop: every click is handled before the lambda returns, so the
    // command goes on with the dialog already answered. A failed ASSERT here leaves only the
    // lambda, not the test.
    program.controller->RunModal = [this](QDialog& dialog) {
      auto* choice = qobject_cast<frmGenome*>(&dialog);
      ASSERT_NE(choice, nullptr);
      Ui::frmGenome* ui = choice->ui();
      ++shown;
      shownFile = ui->lblGenomeFile->text();
      choice->show();
      // One of the two buttons is clicked on every showing, so the result never rests on which one
      // the dialog preselects.
      QTest::mouseClick(male ? ui->optMale : ui->optFemale, Qt::LeftButton);
      if (variant != 0) {
        // A click toggles the button, so it is clicked only while unchecked; otherwise it would
        // fold the variant box away again.
        if (!ui->cmdVariant->isChecked()) QTest::mouseClick(ui->cmdVariant, Qt::LeftButton);
        EXPECT_TRUE(ui->spnVariant->isVisible()) << "unfolded";
        ui->spnVariant->setValue(variant);
      }
      kavtest::SaveScreen(*choice, variant != 0 ? "genome_choice_variant.png" : "genome_choice.png");
      QTest::mouseClick(ok ? ui->cmdOk : ui->cmdCancel, Qt::LeftButton);
    };
  }
  QString path;
  bool male = false;
  int variant = 0;  // 0: left folded away
  bool ok = true;
  QStringList folders, messages;
  int shown = 0;
  QString shownFile;
};

// Ctrl+G on the main window, as the user presses it.
void PressOpenGenome(SampleProgram& program) {
  program.Main().show();
  program.Main().activateWindow();
  // Shortcuts reach only an active window, so the key press has to wait for activation. On failure
  // the ASSERT leaves this helper alone and the calling test runs on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
  QTest::keyClick(&program.Main(), Qt::Key_G, Qt::ControlModifier);
}

// Steps "Age" with the keyboard, each step a choice of the user.
void StepAge(SampleProgram& program, Qt::Key key, int steps) {
  // Real key presses make the box report a choice by the user, which setting its index from code
  // would not. Two Down steps lead from Baby to Adolescent, two more to Adult.
  QComboBox* age = program.Control<QComboBox>("cmbAge");
  for (int i = 0; i < steps; ++i) QTest::keyClick(age, key);
}

// The text is empty while no genome holds, so the tests use it to see whether one does.
QString Status(SampleProgram& program) { return program.controller->Genomes().StatusPanel()->text(); }

std::vector<std::string> GenomeOptions(const std::string& file, const char* sex, const char* age) {
  return {"--genome", file, "--sex", sex, "--age", age};
}

TEST(GenomeWindowTest, TheFileMenuOpensGenomesWithCtrlG) {
  SampleProgram program;
  QAction* action = program.Main().actOpenGenome;
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QString::fromUtf8("Open genome\u2026"));
  EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+G"));
  const QList<QAction*> file = program.Main().MenuBar()->actions()[0]->menu()->actions();
  // Checked before the order below, because indexOf gives -1 for a missing action, which would
  // pass as "before" anything.
  EXPECT_TRUE(file.contains(action));
  EXPECT_LT(file.indexOf(program.Main().actOpenCreature), file.indexOf(action));
  EXPECT_LT(file.indexOf(action), file.indexOf(program.Main().actSavePicture));
  EXPECT_EQ(Status(program), "");
}

TEST(GenomeWindowTest, OpenGenomeThenAgeBabyToAdultDrawsWhatTheConsoleComposes) {
  SampleProgram program;
  GenomeAnswers answers;
  answers.Attach(program);
  // "Autoset" on with the mode "All": an age change still applies no panels to the parts.
  program.Control<QCheckBox>("chkAutosave")->setChecked(true);
  // With this on, each age step draws by itself, so the pictures below need no press of Make.
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  program.ChooseMode("optAll");
  // Home jumps to the first entry in one step, wherever the box stood.
  StepAge(program, Qt::Key_Home, 1);
  ASSERT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Baby");

  const std::string file = Genetics(program) + "/norn.meadow.gen";
  answers.path = QString::fromStdString(file);
  PressOpenGenome(program);
  EXPECT_EQ(answers.folders, QStringList{QString::fromStdString(Genetics(program))}) << "the dialog starts in Genetics";
  EXPECT_EQ(answers.shown, 1);
  EXPECT_EQ(answers.shownFile, "norn.meadow.gen");
  EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
  EXPECT_EQ(Status(program), "Genome: norn.meadow.gen, female");
  // Every one of the 17 parts, 0 to 16, has to carry the genome's look: Meadow's breed letter "A",
  // the value for the chosen female, and the tint effect in the first pigment.
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(program.Record(k).Breed, "A") << k;
    EXPECT_EQ(program.Record(k).SpeciesGender, 4) << k;
    EXPECT_EQ(program.Record(k).Pigments[0].Effect, kEffectGenomeTint) << k;
  }
  const QImage baby = program.Picture();
  // Compared pixel by pixel with the console's picture, so window and console must agree on the
  // whole way from genome to drawing.
  EXPECT_EQ(baby, ComposedByTheConsole(program, {}, GenomeOptions(file, "female", "Baby")));
  kavtest::SaveScreen(program.Main(), "genome_window_baby.png");

  StepAge(program, Qt::Key_Down, 2);
  const QImage adolescent = program.Picture();
  // Shows that the age step really drew something new before the picture is compared with the
  // console's.
  EXPECT_NE(adolescent, baby);
  EXPECT_EQ(adolescent, ComposedByTheConsole(program, {}, GenomeOptions(file, "female", "Adolescent")));
  kavtest::SaveScreen(program.Main(), "genome_window_adolescent.png");

  StepAge(program, Qt::Key_Down, 2);
  ASSERT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Adult");
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, GenomeOptions(file, "female", "Adult")));
  kavtest::SaveScreen(program.Main(), "genome_window_adult.png");
  EXPECT_EQ(Status(program), "Genome: norn.meadow.gen, female");
  // Still one showing: the age steps reuse the sex chosen at opening and never ask again.
  EXPECT_EQ(answers.shown, 1);
}

// Without "Autoredraw": the genome just opened is drawn at once, so that the player sees it; a new
// age puts its look in without drawing, and Make draws it.
TEST(GenomeWindowTest, OpeningDrawsAtOnceWithoutAutoredrawWhileANewAgeWaitsForMake) {
  SampleProgram program;
  GenomeAnswers answers;
  answers.Attach(program);
  QCheckBox* autoRedraw = program.Control<QCheckBox>("chkAutoredraw");
  program.Main().show();
  // The start state may be either, and a click toggles, so only a checked box is clicked.
  if (autoRedraw->isChecked()) QTest::mouseClick(autoRedraw, Qt::LeftButton);
  ASSERT_FALSE(autoRedraw->isChecked());
  // Draws the settings as they are without a genome, which gives the later comparison a real
  // picture to differ from.
  program.Click("cmdMake");
  const QImage before = program.Picture();

  const std::string file = Genetics(program) + "/norn.ember.gen";
  answers.path = QString::fromStdString(file);
  answers.male = true;
  PressOpenGenome(program);
  ASSERT_EQ(Status(program), "Genome: norn.ember.gen, male");
  const QImage opened = program.Picture();
  EXPECT_NE(opened, before) << "the genome was drawn";
  EXPECT_EQ(opened, ComposedByTheConsole(program, {}, GenomeOptions(file, "male", "Adult")));

  // From Adult two steps back, over one age between, to Adolescent.
  StepAge(program, Qt::Key_Up, 2);
  ASSERT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Adolescent");
  EXPECT_EQ(program.Picture(), opened) << "a new age is not drawn without Autoredraw";
  program.Click("cmdMake");
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, GenomeOptions(file, "male", "Adolescent")))
      << "the new age's look was put in";
}

TEST(GenomeWindowTest, TheUsersOwnSetOrDefaultEndsTheGenomesHold) {
  SampleProgram program;
  GenomeAnswers answers;
  answers.Attach(program);
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  answers.path = QString::fromStdString(Genetics(program) + "/norn.ember.gen");
  answers.male = true;
  answers.variant = 3;
  PressOpenGenome(program);
  EXPECT_EQ(Status(program), "Genome: norn.ember.gen, male, variant 3");
  EXPECT_EQ(program.Record(1).Breed, "B");
  // No age is passed here, so the console's default age has to match the one the window starts
  // with.
  EXPECT_EQ(program.Picture(),
            ComposedByTheConsole(program, {}, {"--genome", answers.path.toStdString(), "--sex", "male", "--variant", "3"}));

  // Choosing Meadow for every part and pressing Set: the genome lets go, and a new age keeps
  // the user's breeds.
  program.ChooseMode("optAll");
  program.ClickItem(program.Control<QTreeWidget>("lvBreed"), program.EntryWithTag("lvBreed", "A0"));
  program.Click("cmdSet");
  EXPECT_EQ(Status(program), "");
  StepAge(program, Qt::Key_Up, 2);
  // Ember's parts are "B", so a genome still holding would have put "B" back at the age change.
  for (int k = 0; k < 17; ++k) EXPECT_EQ(program.Record(k).Breed, "A") << k;

  // "Default" too; and opening a creature file.
  PressOpenGenome(program);
  EXPECT_NE(Status(program), "");
  program.Click("cmdDefault");
  EXPECT_EQ(Status(program), "");
  PressOpenGenome(program);
  kavtest::TempDir dir;
  CreatureController& creatures = program.controller->Creatures();
  const QString creature = QString::fromStdString((dir.path() / "norn.kavcreature").string());
  creatures.AskSavePath = [&](const QString&) { return creature; };
  creatures.AskOpenPath = [&](const QString&) { return creature; };
  // Saving under a new name first gives the Ctrl+O below a valid creature file to read, written
  // while the genome still holds.
  QTest::keyClick(&program.Main(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(std::filesystem::exists(creature.toStdString()));
  EXPECT_NE(Status(program), "") << "saving changes nothing";
  QTest::keyClick(&program.Main(), Qt::Key_O, Qt::ControlModifier);
  // Opening ends the hold even though the file was saved from the genome's own look.
  EXPECT_EQ(Status(program), "");
}

TEST(GenomeWindowTest, ABadFileOrACancelChangesNothing) {
  SampleProgram program;
  GenomeAnswers answers;
  answers.Attach(program);
  // A breed set by hand makes the state differ from the start settings, so a silent reset would
  // show up as well as a half-applied genome.
  program.Record(1).Breed = "B";
  const PartSettingsTableType before = program.State().PartSettingsTable;
  kavtest::TempDir dir;

  answers.path = QString::fromStdString(dir.WriteFile("creature.gen", "{\"format\": 1}").string());
  PressOpenGenome(program);
  ASSERT_EQ(answers.messages.size(), 1);
  EXPECT_EQ(answers.messages[0], "creature.gen: Not a genome: the file does not start with \"dna3\"");
  // The file is read and refused before the choice dialog, so the count stays 0.
  EXPECT_EQ(answers.shown, 0) << "no choice is asked for";

  answers.path = QString::fromStdString(Genetics(program) + "/norn.meadow.gen");
  answers.ok = false;
  PressOpenGenome(program);
  EXPECT_EQ(answers.shown, 1);
  EXPECT_EQ(Status(program), "");

  answers.path.clear();  // the file dialog cancelled
  PressOpenGenome(program);
  // The count stays at 1 from the cancelled choice above: without a path the command ends before
  // asking for sex and variant.
  EXPECT_EQ(answers.shown, 1);
  // One comparison covers all three attempts: the bad file, the cancelled choice and the cancelled
  // file dialog.
  EXPECT_EQ(program.State().PartSettingsTable, before);

  // A game folder without a Genetics folder: the dialog starts in the game folder.
  const std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directories(game);
  program.State().C3Dir = game.string();
  EXPECT_EQ(program.controller->Genomes().GeneticsFolder(), QString::fromStdString(game.string()));
  // Adding the folder changes the answer at once, so the lookup reads the disk on each call and
  // returns the folder's name as it is spelled there.
  std::filesystem::create_directories(game / "GENETICS");
  EXPECT_EQ(program.controller->Genomes().GeneticsFolder(), QString::fromStdString((game / "GENETICS").string()))
      << "found without regard to case";
}

}  // namespace
}  // namespace kav

// A creature file named on the window program's command line (`kavelstrum FILE.kavcreature`, as
// the desktop's "open with" starts it): the start opens it once the window is ready and draws it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <fstream>

#include "ui/creature_controller.h"
#include "ui/frm_genome.h"
#include "ui/genome_controller.h"
#include "ui_frm_genome.h"
#include "ui/sample_program.h"
#include "ui/screens.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

// The console program's creature of the sample: every part of the red breed, the head turned, a child.
QString SavedByTheConsole(SampleProgram& program, const TempDir& dir) {
  // The name holds a space, so the path has to stay one argument through the console run and one
  // string into Start.
  const std::filesystem::path file = dir.path() / "ember child.kavcreature";
  // The tests find these arguments again in the window: all:breed=B0 shows as Breed "B" in record
  // 0, Head:pose=9 as Pose 9 in record 1, and --age Child as the text of cmbAge.
  const kavtest::CliRun run = kavtest::RunCliIn(
      dir, {"compose", "--game", program.GameFolder(), "--data", program.programFolder.str(), "--age", "Child",
            "--part", "all:breed=B0", "--part", "Head:pose=9", "--save-creature", file.string()});
  // A fatal ASSERT_ works only in a function returning void, so a failed run is noted with the
  // console's error text and the path is returned all the same.
  EXPECT_EQ(run.status, 0) << run.err;
  return QString::fromStdString(file.string());
}

TEST(CommandLineTest, TheStartOpensTheGivenCreatureAndDrawsIt) {
  TempDir dir;
  // With false the sample is not started yet, which leaves the test time to set its callbacks and
  // call Start itself.
  SampleProgram program(false);
  const QString file = SavedByTheConsole(program, dir);
  QStringList messages;
  // Set before Start, because the opening happens during that call and a failure would be reported
  // through this callback.
  program.controller->Creatures().ShowMessage = [&](const QString& message) { messages << message; };

  program.controller->Start(file);

  ASSERT_TRUE(program.State().InitDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  EXPECT_EQ(program.controller->Creatures().CurrentFile(), file);
  EXPECT_EQ(program.Record(0).Breed, "B");
  EXPECT_EQ(program.Record(1).Pose, 9) << "the head";
  EXPECT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Child");
  // Drawn without a click on "Make", as the console draws the same file.
  EXPECT_EQ(program.Picture(), kavtest::ComposedByTheConsole(program, {}, {"--creature", file.toStdString()}));
  kavtest::SaveScreen(program.Main(), "main-window.png");
}

TEST(CommandLineTest, AFileThatCannotBeReadIsReportedAndTheWindowStaysReady) {
  TempDir dir;
  SampleProgram started;  // the window as a start without a file leaves it
  // The text stops after a comma, inside the JSON object, so it names the right format and still
  // cannot be parsed.
  const std::filesystem::path damaged = dir.WriteFile("damaged.kavcreature", "{\"format\": \"kavelstrum-creature\", ");
  // Each message is compared from its start: the file name without its folder, a colon, then the
  // reason.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir.path() / "missing.kavcreature", "missing.kavcreature: Could not read"},
      {damaged, "damaged.kavcreature: Not a Kavelstrum creature file"},
  };
  // Every case gets a program of its own, so a message or state left by one file cannot pass for
  // the result of the next.
  for (const auto& [file, message] : cases) {
    SampleProgram program(false);
    QStringList messages;
    program.controller->Creatures().ShowMessage = [&](const QString& text) { messages << text; };
    program.controller->Start(QString::fromStdString(file.string()));

    EXPECT_TRUE(program.State().InitDone) << file;
    EXPECT_TRUE(program.Main().isVisible()) << file;
    // Exactly one message is expected; the fatal check also guards the access to messages[0]
    // below.
    ASSERT_EQ(messages.size(), 1) << file;
    EXPECT_TRUE(messages[0].startsWith(message)) << messages[0].toStdString();
    // The whole part table must equal that of a program started without a file, so a failed
    // opening leaves no half-read parts behind.
    EXPECT_EQ(program.State().PartSettingsTable, started.State().PartSettingsTable) << file;
    EXPECT_TRUE(program.controller->Creatures().CurrentFile().isEmpty()) << file;
  }
  // A failed opening must neither create the missing file nor rewrite the damaged one.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.kavcreature"));
  EXPECT_EQ(kavtest::ReadWholeFile(damaged), "{\"format\": \"kavelstrum-creature\", ");
}

// "Open with" on a genome: the start opens it as File › Open genome opens it, the sex asked for.
TEST(CommandLineTest, TheStartOpensAGivenGenomeAfterAskingTheSexAndDrawsIt) {
  SampleProgram program(false);
  const std::string genome = program.GameFolder() + "/Genetics/norn.ember.gen";
  QStringList messages, asked;
  // Both controllers report into one list, so a genome wrongly handed to the creature files would
  // show up here too.
  program.controller->Genomes().ShowMessage = [&](const QString& message) { messages << message; };
  program.controller->Creatures().ShowMessage = [&](const QString& message) { messages << message; };
  program.controller->RunModal = [&](QDialog& dialog) {
    auto* choice = qobject_cast<frmGenome*>(&dialog);
    // A fatal failure leaves only this lambda, not the test; asked then stays empty and the
    // comparison after the start fails as well.
    ASSERT_NE(choice, nullptr) << dialog.windowTitle().toStdString();
    asked << choice->ui()->lblGenomeFile->text();
    // The test stands in for the modal loop: it shows the dialog, and the clicks below are handled
    // before RunModal returns.
    choice->show();
    QTest::mouseClick(choice->ui()->optMale, Qt::LeftButton);
    QTest::mouseClick(choice->ui()->cmdOk, Qt::LeftButton);
  };

  program.controller->Start(QString::fromStdString(genome));

  ASSERT_TRUE(program.State().InitDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  // One entry means the sex was asked for once, with the file named without its folder.
  EXPECT_EQ(asked, QStringList{"norn.ember.gen"});
  EXPECT_TRUE(program.controller->Genomes().Link().InForce());
  EXPECT_TRUE(program.controller->Creatures().CurrentFile().isEmpty()) << "not taken for a creature file";
  EXPECT_EQ(program.Record(0).Breed, "B");
  // The test chooses no age, so the one the window settled on is read back and given to the
  // console; otherwise the two pictures could show different life stages.
  const std::string age = program.Control<QComboBox>("cmbAge")->currentText().toStdString();
  EXPECT_EQ(program.Picture(),
            kavtest::ComposedByTheConsole(program, {}, {"--genome", genome, "--sex", "male", "--age", age}));
}

TEST(CommandLineTest, NothingIsOpenedWhenTheStartEndsWithoutAGame) {
  TempDir dir;
  SampleProgram program(false);
  const QString file = SavedByTheConsole(program, dir);
  // This folder is never created, so the configured game cannot be found and the start has to ask.
  program.store.SaveSetting("Config", "C3Dir", (dir.path() / "no game here").string());
  program.controller->RunModal = [](QDialog& dialog) { dialog.findChild<QPushButton*>("cmdCancel")->click(); };
  QStringList messages;
  program.controller->Creatures().ShowMessage = [&](const QString& message) { messages << message; };

  program.controller->Start(file);

  EXPECT_TRUE(program.State().FatalError);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  EXPECT_TRUE(program.controller->Creatures().CurrentFile().isEmpty());
  // The file would have set "B"; a default-constructed PartSettings gives the breed of an
  // untouched record.
  EXPECT_EQ(program.Record(0).Breed, PartSettings{}.Breed);
}

}  // namespace
}  // namespace kav

// Exported creatures in the window: File › Open genome… (Ctrl+G) and a drop open them drawn at
// once at their exported life stage as "compose --export" draws them, with the status bar naming
// the creature and the Exported creature window showing its facts, photos and history; a sex
// other than male or female is asked for; File › Open creature… tells where an export opens; the
// gallery (File › Creatures…) lists "My Creatures" and added folders and opens a creature on a
// double-click. Exports are built by the tests' own PRAY writer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <semaphore>

#include "datafiles/creature_history.h"
#include "datafiles/s16_photo.h"
#include "editor/picture_saves.h"
#include "ui/creature_controller.h"
#include "ui/export_controller.h"
#include "ui/export_gallery_controller.h"
#include "ui/frm_creatures.h"
#include "ui/frm_export.h"
#include "ui/frm_genome.h"
#include "ui/genome_controller.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "support/pray_writer.h"
#include "ui_frm_creatures.h"
#include "ui_frm_export.h"
#include "ui_frm_genome.h"

namespace kav {
namespace {

using kavtest::BuildExport;
using kavtest::ComposedByTheConsole;
using kavtest::ExportSpec;
using kavtest::SampleProgram;
using kavtest::TempDir;

// Local time two hours ahead of UTC all year, for this program and the console it runs.
struct FixedZone {
  FixedZone() {
    setenv("TZ", "XYZ-2", 1);
    tzset();
  }
  ~FixedZone() {
    unsetenv("TZ");
    tzset();
  }
};

// Bramble, a female adolescent norn of the sample's breeds, with two photos.
ExportSpec Bramble() {
  ExportSpec spec;
  spec.name = "Bramble";
  spec.stage = 2;
  spec.ageTicks = 150000;
  spec.photoWidth = 119;
  spec.photoHeight = 139;
  return spec;
}

// The answers a test gives: the file dialogs, the messages, and the sex dialog (counted; answered
// on its own controls).
struct Answers {
  void Attach(SampleProgram& program) {
    program.controller->Genomes().AskGenomePath = [this](const QString&) { return path; };
    program.controller->Genomes().ShowMessage = [this](const QString& m) { messages << m; };
    program.controller->Exports().ShowMessage = [this](const QString& m) { messages << m; };
    program.controller->Creatures().ShowMessage = [this](const QString& m) { messages << m; };
    program.controller->Creatures().AskOpenPath = [this](const QString&) { return path; };
    program.controller->RunModal = [this](QDialog& dialog) {
      auto* choice = qobject_cast<frmGenome*>(&dialog);
      ASSERT_NE(choice, nullptr);
      ++asked;
      askedText = choice->ui()->lblGenomeFile->text();
      choice->show();
      QTest::mouseClick(choice->ui()->optMale, Qt::LeftButton);
      QTest::mouseClick(choice->ui()->cmdOk, Qt::LeftButton);
    };
  }
  QString path;
  QStringList messages;
  int asked = 0;
  QString askedText;
};

void Press(SampleProgram& program, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  program.Main().show();
  program.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
  QTest::keyClick(&program.Main(), key, modifiers);
}

// A file dropped on the main window as a file manager drops it; the drop opens once it is over.
bool DropFile(QWidget* target, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at = target->rect().center();
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCoreApplication::processEvents();
  return enter.isAccepted() && drop.isAccepted();
}

QString Status(SampleProgram& program) { return program.controller->Genomes().StatusPanel()->text(); }

// Lets the window's events run until the gallery's listing has read every file.
bool ListingDone(SampleProgram& program) {
  return QTest::qWaitFor([&] { return !program.controller->ExportGallery().Listing(); }, 10000);
}

TEST(ExportWindowTest, CtrlGOpensAnExportDrawnAtItsStageWithItsWindow) {
  FixedZone zone;
  SampleProgram program;
  TempDir dir;
  Answers answers;
  answers.Attach(program);
  EXPECT_TRUE(GenomeController::FileFilter().startsWith("Genomes and exported creatures (*.gen *.creature)"));
  const std::string file = dir.WriteFile("bramble.creature", BuildExport(Bramble())).string();
  answers.path = QString::fromStdString(file);
  Press(program, Qt::Key_G, Qt::ControlModifier);

  EXPECT_EQ(answers.asked, 0) << "the file gives the sex";
  EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
  EXPECT_EQ(Status(program), QString::fromUtf8("Bramble \u2014 female norn, adolescent"));
  EXPECT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Adolescent");
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, {"--export", file}));
  kavtest::SaveScreen(program.Main(), "export_main_window.png");

  ASSERT_TRUE(program.controller->Exports().WindowLoaded());
  frmExport& window = program.controller->Exports().Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.ui()->lblTitle->text(), QString::fromUtf8("Bramble \u2014 female norn, adolescent"));
  const std::pair<const char*, const char*> facts[] = {
      {"Name", "Bramble"}, {"Moniker", "063-wind-gvqyh-ul36x-6hf64-rdnl2"}, {"Sex", "female"}, {"Genus", "norn"},
      {"Variant", "4"}, {"Life stage", "adolescent"}, {"Age", "2 h 05 min (150000 ticks)"}, {"Pregnant", "no"},
      {"World", "stinky (ship-pcnfc-evaq5-2zmqz-45yy2)"}, {"Exported", "2001-08-25 09:54:36"}, {"Game", "Creatures 3"}};
  for (const auto& [label, value] : facts) {
    QLabel* shown = window.Fact(label);
    ASSERT_NE(shown, nullptr) << label;
    EXPECT_EQ(shown->text(), QString::fromUtf8(value)) << label;
  }
  QListWidget* photos = window.ui()->lstPhotos;
  ASSERT_EQ(photos->count(), 2);
  EXPECT_TRUE(photos->item(1)->text().startsWith("Event 11: Photographed, adolescent, ")) << photos->item(1)->text().toStdString();
  EXPECT_EQ(photos->iconSize(), QSize(238, 278));
  QTreeWidget* history = window.ui()->lvHistory;
  ASSERT_EQ(history->topLevelItemCount(), 13);
  EXPECT_EQ(history->topLevelItem(0)->text(1), "Conceived");
  EXPECT_EQ(history->topLevelItem(0)->text(5),
            "mother 035-twig-2vnfm-3f4pj-gysnb-myysz, father 062-fern-c8844-tujrj-wx7bn-cpbvv");
  EXPECT_EQ(history->topLevelItem(12)->text(1), "Exported");
  EXPECT_EQ(history->topLevelItem(12)->text(2), "2001-08-25 09:54:36");
  EXPECT_EQ(history->topLevelItem(12)->text(4), "stinky");
  EXPECT_FALSE(window.ui()->lblProblems->isVisible());
  window.resize(1000, 720);
  kavtest::SaveScreen(window, "export_window.png");

  // "Save photo…" writes the chosen photo as a PNG, starting where the last picture went (not in
  // the export's folder); a name typed without extension gets ".png"; the save is said.
  const auto pictures = dir.path() / "pictures";
  std::filesystem::create_directories(pictures);
  program.store.SaveSetting(kPictureFilesSection, "LastFolder", pictures.string());
  QTest::mouseClick(photos->viewport(), Qt::LeftButton, {}, photos->visualItemRect(photos->item(1)).center());
  ASSERT_EQ(photos->currentRow(), 1);
  kavtest::SaveDialogSeen seen;
  kavtest::AnswerNextSaveDialog(&window, "photo", 0, seen);
  QTest::mouseClick(window.ui()->cmdSavePhoto, Qt::LeftButton);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.folder.toStdString(), pictures.string());
  EXPECT_EQ(seen.proposed, "Bramble-event-11.png");
  const QString saved = QString::fromStdString((pictures / "photo.png").string());
  EXPECT_EQ(window.ui()->sbExport->currentMessage(), "Saved " + saved);
  EXPECT_NE(program.LogText().find("Saved " + saved.toStdString()), std::string::npos);
  const QImage picture(saved);
  ASSERT_EQ(picture.size(), QSize(119, 139));
  EXPECT_EQ(picture.pixel(5, 2), S16PixelColour(kavtest::TestPhotoPixel(5, 2, 11), 1));

  // Escape closes the window, and so does Ctrl+W once it is open again.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &window, keys);
    EXPECT_FALSE(window.isVisible()) << keys.toString().toStdString();
  }

  // "Age" still moves the creature through its life.
  QTest::keyClick(program.Control<QComboBox>("cmbAge"), Qt::Key_Up);
  QTest::keyClick(program.Control<QComboBox>("cmbAge"), Qt::Key_Up);
  ASSERT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Baby");
  program.Click("cmdMake");
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, {"--export", file, "--age", "Baby"}));
  EXPECT_EQ(Status(program), QString::fromUtf8("Bramble \u2014 female norn, adolescent"));
}

TEST(ExportWindowTest, ADroppedExportOpensAndASexOtherThanMaleOrFemaleIsAskedFor) {
  FixedZone zone;
  SampleProgram program;
  TempDir dir;
  Answers answers;
  answers.Attach(program);
  const QString file = QString::fromStdString(dir.WriteFile("lilo.creature", BuildExport(ExportSpec{})).string());
  EXPECT_TRUE(DropFile(&program.Main(), file));
  EXPECT_EQ(answers.asked, 0);
  EXPECT_EQ(Status(program), QString::fromUtf8("lilo \u2014 female norn, adult"));
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, {"--export", file.toStdString()}));

  ExportSpec modified;
  modified.name = "Quill";
  modified.gender = 3;
  modified.history = kavtest::DefaultHistory(modified);
  const QString odd = QString::fromStdString(dir.WriteFile("quill.CREATURE", BuildExport(modified)).string());
  EXPECT_TRUE(DropFile(&program.Main(), odd));
  EXPECT_EQ(answers.asked, 1);
  EXPECT_EQ(answers.askedText, "quill.CREATURE (sex 3)");
  EXPECT_EQ(Status(program), QString::fromUtf8("Quill \u2014 sex 3 norn, adult"));
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {}, {"--export", odd.toStdString(), "--sex", "male"}));
  EXPECT_EQ(program.controller->Exports().Window().Fact("Sex")->text(), "sex 3");

  // A damaged file changes nothing and says why.
  const QString broken = QString::fromStdString(dir.WriteFile("broken.creature", "PRAY" + std::string(20, 'x')).string());
  const QImage before = program.Picture();
  EXPECT_TRUE(DropFile(&program.Main(), broken));
  ASSERT_EQ(answers.messages.size(), 1);
  EXPECT_TRUE(answers.messages[0].startsWith("broken.creature: Nothing of the creature could be read")) << answers.messages[0].toStdString();
  EXPECT_EQ(program.Picture(), before);
  EXPECT_EQ(Status(program), QString::fromUtf8("Quill \u2014 sex 3 norn, adult"));
}

// An old creature's history lists the events kept and says how many more there are; a photo that
// no event names is shown with that said; a photo larger than the list's room is shown within it;
// where the history stands in for a tag, that is said beside the facts.
TEST(ExportWindowTest, TheWindowSaysWhatItLeftOutAndWhichPhotosNoEventNames) {
  FixedZone zone;
  SampleProgram program;
  TempDir dir;
  Answers answers;
  answers.Attach(program);
  ExportSpec spec = Bramble();
  spec.leaveOutTags = {"Gender"};
  spec.history = kavtest::DefaultHistory(spec);
  spec.history->events[11].photo.clear();
  spec.history->events.resize(kHistoryEventsKept + 3, kavtest::EventSpec{});
  const std::string bytes =
      BuildExport(spec) +
      kavtest::PrayWriter().Block("PHOT", spec.moniker + "-99.photo", kavtest::TestPhoto(1000, 900, 99), true).Data().substr(4);
  answers.path = QString::fromStdString(dir.WriteFile("old.creature", bytes).string());
  Press(program, Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
  frmExport& window = program.controller->Exports().Window();

  QTreeWidget* history = window.ui()->lvHistory;
  ASSERT_EQ(history->topLevelItemCount(), static_cast<int>(kHistoryEventsKept) + 1);
  EXPECT_EQ(history->topLevelItem(9999)->text(0), "9999");
  EXPECT_EQ(history->topLevelItem(10000)->text(1), "and 3 more events not read");

  QListWidget* photos = window.ui()->lstPhotos;
  ASSERT_EQ(photos->count(), 3);
  EXPECT_TRUE(photos->item(0)->text().startsWith("Event 3: Photographed")) << photos->item(0)->text().toStdString();
  EXPECT_EQ(photos->item(1)->text().toStdString(), "Named by no event: " + spec.moniker + "-11.photo");
  EXPECT_EQ(photos->item(2)->text().toStdString(), "Named by no event: " + spec.moniker + "-99.photo");
  for (const QSize& size : photos->item(2)->icon().availableSizes()) {
    EXPECT_LE(size.width(), photos->iconSize().width());
    EXPECT_LE(size.height(), photos->iconSize().height());
  }
  EXPECT_TRUE(window.ui()->lblProblems->text().contains("The tags give no sex: taken from the history"))
      << window.ui()->lblProblems->text().toStdString();
}

TEST(ExportWindowTest, OpenCreatureGivenAnExportSaysWhereItOpens) {
  SampleProgram program;
  TempDir dir;
  Answers answers;
  answers.Attach(program);
  answers.path = QString::fromStdString(dir.WriteFile("lilo.creature", BuildExport(ExportSpec{})).string());
  Press(program, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(answers.messages.size(), 1);
  EXPECT_EQ(answers.messages[0].toStdString(),
            "lilo.creature is an exported creature of the game, not a creature file of this program: open it with "
            "File \u203a Open genome\u2026 (Ctrl+G)");
  EXPECT_EQ(Status(program), "");
}

TEST(ExportWindowTest, TheGalleryListsMyCreaturesAndAddedFoldersAndOpensOnADoubleClick) {
  SampleProgram program;
  TempDir more;
  Answers answers;
  answers.Attach(program);
  ExportSpec baby = Bramble();
  baby.name = "Acorn";
  baby.stage = 0;
  baby.gender = 1;
  const std::filesystem::path mine = std::filesystem::path(program.GameFolder()) / "my creatures";
  std::filesystem::create_directories(mine);
  kavtest::PrayWriter().Bytes(BuildExport(baby).substr(4)).Write(mine / "acorn.creature");
  kavtest::PrayWriter().Bytes(BuildExport(ExportSpec{}).substr(4)).Write(mine / "lilo.creature");
  ExportSpec other = Bramble();
  other.photoEvents.clear();
  kavtest::PrayWriter().Bytes(BuildExport(other).substr(4)).Write(more.path() / "bramble.creature");

  QAction* action = program.Main().actCreatures;
  EXPECT_EQ(action->text(), QString::fromUtf8("Creatures\u2026"));
  Press(program, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(program.controller->ExportGallery().WindowLoaded());
  frmCreatures& gallery = program.controller->ExportGallery().Window();
  EXPECT_TRUE(gallery.isVisible());
  QTreeWidget* list = gallery.ui()->lvCreatures;
  ASSERT_TRUE(ListingDone(program));
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(gallery.ui()->lblCount->text(), "2 creatures");
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Acorn");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "male");
  EXPECT_EQ(list->topLevelItem(0)->text(2), "baby");
  EXPECT_EQ(list->topLevelItem(0)->text(3), "norn");
  EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull()) << "the first photo as a thumbnail";
  EXPECT_EQ(list->topLevelItem(1)->text(0), "lilo");

  // A folder added is listed and remembered.
  program.controller->ExportGallery().AskFolder = [&] { return QString::fromStdString(more.str()); };
  QTest::mouseClick(gallery.ui()->cmdAddFolder, Qt::LeftButton);
  ASSERT_TRUE(ListingDone(program));
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(0), "Bramble");
  // No photo: a blank of a thumbnail's size keeps the name in line with the others'.
  const QImage blank = list->topLevelItem(2)->icon(0).pixmap(list->iconSize()).toImage();
  ASSERT_FALSE(blank.isNull());
  EXPECT_EQ(blank.size(), list->iconSize());
  for (int y = 0; y < blank.height(); ++y) {
    for (int x = 0; x < blank.width(); ++x) ASSERT_EQ(qAlpha(blank.pixel(x, y)), 0) << "no photo, at " << x << "," << y;
  }
  EXPECT_EQ(program.controller->ExportGallery().AddedFolders(), QStringList{QString::fromStdString(more.str())});
  EXPECT_EQ(program.store.GetSetting("ExportedCreatures", "Folder1", ""), more.str());
  gallery.resize(760, 520);
  kavtest::SaveScreen(gallery, "export_gallery.png");

  // A double-click opens the creature.
  list->scrollToItem(list->topLevelItem(0));
  const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Status(program), QString::fromUtf8("Acorn \u2014 male norn, baby"));
  EXPECT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Baby");
  EXPECT_EQ(program.Picture(),
            ComposedByTheConsole(program, {}, {"--export", (mine / "acorn.creature").string()}));
  EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();

  // Removing the added folder lists My Creatures alone again.
  gallery.ui()->lstFolders->setCurrentRow(1);
  QTest::mouseClick(gallery.ui()->cmdRemoveFolder, Qt::LeftButton);
  ASSERT_TRUE(ListingDone(program));
  EXPECT_EQ(list->topLevelItemCount(), 2);
  EXPECT_TRUE(program.controller->ExportGallery().AddedFolders().isEmpty());
}

// The gallery reads its files on a thread of its own: the window is there at once with a progress
// bar, the list fills as the files are read, and the bar goes when the last is in. A refresh while
// it reads starts over.
TEST(ExportWindowTest, TheGalleryReadsItsFilesWithoutHoldingTheWindow) {
  SampleProgram program;
  const std::filesystem::path mine = std::filesystem::path(program.GameFolder()) / "My Creatures";
  std::filesystem::create_directories(mine);
  for (const char* name : {"a", "b", "c"}) {
    ExportSpec spec;
    spec.name = name;
    kavtest::PrayWriter().Bytes(BuildExport(spec).substr(4)).Write(mine / (std::string(name) + ".creature"));
  }
  // Each file waits for the test's word before it is read.
  std::counting_semaphore<16> go(0);
  ExportGalleryController& gallery = program.controller->ExportGallery();
  gallery.BeforeEachFile = [&go] { go.acquire(); };
  Press(program, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  frmCreatures& window = gallery.Window();
  ASSERT_TRUE(window.isVisible()) << "the window opened while no file was read yet";
  QTreeWidget* list = window.ui()->lvCreatures;
  QProgressBar* progress = window.ui()->prgListing;
  EXPECT_TRUE(gallery.Listing());
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->maximum(), 3);
  EXPECT_EQ(progress->value(), 0);
  EXPECT_EQ(list->topLevelItemCount(), 0);

  go.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 1; }, 10000));
  EXPECT_EQ(list->topLevelItem(0)->text(0), "a");
  EXPECT_EQ(progress->value(), 1);
  EXPECT_TRUE(progress->isVisible());
  // The window answers meanwhile: a click chooses the line read.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
  EXPECT_TRUE(window.ChosenFile().endsWith("a.creature")) << window.ChosenFile().toStdString();

  // Refresh: the listing still running stops (it is let past its waits) and a new one starts
  // from the first file; nothing of the stopped one reaches the list.
  go.release(2);
  QTest::mouseClick(window.ui()->cmdRefresh, Qt::LeftButton);
  go.release(3);
  ASSERT_TRUE(ListingDone(program));
  QTest::qWait(50);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->topLevelItem(i)->text(0), QString(QChar('a' + i))) << i;
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(window.ui()->lblCount->text(), "3 creatures");
}

}  // namespace
}  // namespace kav

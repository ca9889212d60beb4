#include "ui/main_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "support/fakes.h"
#include "support/sample_creature.h"
#include "support/temp_dir.h"
#include "ui/frm_c3dir.h"
#include "ui/frm_log.h"
#include "ui/frm_main.h"
#include "ui/frm_options.h"
#include "output/canvas.h"
#include "ui/game_search.h"
#include "ui/log_window.h"
#include "ui/screens.h"

namespace kav {
namespace {

using kavtest::FakeServices;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// The whole program on a temporary program folder, a game folder and an in-memory settings
// store. The game-folder dialog is answered by `answers`, one per showing: a folder text to
// confirm with Ok, or nothing to cancel.
struct Program {
  explicit Program(StartupOptions options = {}) {
    game.MakeDir("Body Data");
    game.MakeDir("Images");
    kavtest::CopyShippedDataFiles(programFolder.path());
    if (options.defaultC3Dir.empty()) options.defaultC3Dir = (nowhere.path() / "Creatures 3").string();
    controller = std::make_unique<MainController>(programFolder.path(), options, store, services);
    controller->RunModal = [this](QDialog& dialog) {
      auto* c3 = qobject_cast<frmC3Dir*>(&dialog);
      ASSERT_NE(c3, nullptr) << "only the game-folder dialog is expected";
      ++dialogShown;
      std::optional<std::string> answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      if (answer) c3->SetFolderText(QString::fromStdString(*answer));
      c3->findChild<QPushButton*>(answer ? "cmdOk" : "cmdCancel")->click();
    };
  }
  frmMain& Main() { return controller->MainWindow(); }
  template <class T>
  T* Control(const char* name) { return Main().findChild<T*>(name); }
  std::string LogText() const { return ReadWholeFile(programFolder.path() / "kavelstrum.log"); }
  // The stored game folder is a copy of the sample game of this program's own.
  void UseTheSampleGame() {
    kavtest::CopySampleGame(KAVELSTRUM_SAMPLE_DIR, sample.path());
    store.SaveSetting("Config", "C3Dir", sample.str());
  }

  TempDir programFolder, game, nowhere, sample;
  MemorySettingsStore store;
  FakeServices services;
  std::vector<std::optional<std::string>> answers;
  int dialogShown = 0;
  std::unique_ptr<MainController> controller;
};

TEST(MainControllerTest, StartWithAKnownGameFolderShowsTheReadyMainWindow) {
  Program program;
  program.store.SaveSetting("Config", "C3Dir", program.game.str());
  program.store.SaveSetting("Config", "AutoRedraw", "1");
  program.controller->Start();

  EXPECT_EQ(program.dialogShown, 0);
  EXPECT_TRUE(program.Main().isVisible());
  EXPECT_EQ(program.Main().windowTitle(), "Kavelstrum 1.0.21 beta");
  EXPECT_FALSE(program.controller->SplashLoaded());
  EXPECT_TRUE(program.controller->State().InitDone);
  EXPECT_EQ(program.Control<QLineEdit>("txtC2Dir")->text().toStdString(), program.game.str());
  EXPECT_TRUE(program.Control<QCheckBox>("chkAutoredraw")->isChecked());
  EXPECT_EQ(program.Control<QComboBox>("cmbAge")->currentText(), "Adult");
  EXPECT_EQ(program.Control<QComboBox>("cmbHair")->currentText(), "Clean");
  QTreeWidget* tree = program.Control<QTreeWidget>("tvParts");
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "Body");

  const std::string logText = program.LogText();
  const std::string rule(55, '-');
  EXPECT_NE(logText.find(rule + "\r\n"), std::string::npos);
  EXPECT_NE(logText.find("Kavelstrum 1.0.21 beta\r\n"), std::string::npos);
  EXPECT_NE(logText.find("Init done\r\n"), std::string::npos);
}

TEST(MainControllerTest, CancellingTheDialogLeavesTheLogWindowAndClosingItEndsTheProgram) {
  Program program;
  program.controller->Start();

  EXPECT_EQ(program.dialogShown, 1);
  EXPECT_TRUE(program.controller->State().FatalError);
  EXPECT_FALSE(program.Main().isVisible());
  EXPECT_TRUE(program.controller->SplashLoaded()) << "the splash stays on screen";
  ASSERT_TRUE(program.controller->LogWindow().Loaded());
  frmLog* logWindow = program.controller->LogWindow().Window();
  EXPECT_TRUE(logWindow->isVisible()) << "the error message popped the log window up";

  logWindow->close();
  EXPECT_TRUE(program.controller->Ended());
  EXPECT_FALSE(program.controller->SplashLoaded());
  for (const auto& [key, value] : program.store.Values()) {
    EXPECT_EQ(key.first, "Log") << "only the log options are saved, not " << key.first << "/" << key.second;
  }
  EXPECT_TRUE(program.store.Has("Log", "Detailed"));
}

TEST(MainControllerTest, DialogLoopTakesTheConfirmedFolder) {
  Program program;
  program.answers = {program.nowhere.str(), program.game.str() + "/"};
  program.controller->Start();
  EXPECT_EQ(program.dialogShown, 2);
  EXPECT_EQ(program.controller->State().C3Dir, program.game.str());
  EXPECT_TRUE(program.Main().isVisible());
}

// The home folder, for as long as the object lives: the search for installed games looks into a
// home of the test's own, never the machine's ~/.wine.
class HomeFolder {
 public:
  explicit HomeFolder(const std::filesystem::path& home) : was_(qgetenv("HOME")), prefix_(qgetenv("WINEPREFIX")) {
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qunsetenv("WINEPREFIX");
  }
  ~HomeFolder() {
    qputenv("HOME", was_);
    if (!prefix_.isEmpty()) qputenv("WINEPREFIX", prefix_);
  }

 private:
  QByteArray was_, prefix_;
};

// The dialog that asks for the game folder finds the games installed in the user's Wine prefix:
// a click on one puts its folder into the box, Ok takes it. A place added by hand is kept.
TEST(MainControllerTest, TheGameFolderDialogFindsInstalledGamesAndSaysWhyAFolderFailed) {
  Program program;
  TempDir home;
  home.MakeDir(".wine/dosdevices");
  home.MakeDir(".wine/drive_c/Program Files/Creatures 3/Images");
  home.MakeDir(".wine/drive_c/Program Files/Creatures 3/Body Data");
  home.WriteFile(".wine/drive_c/Program Files/Creatures 3/Images/a04a.c16");
  const std::string installed = (home.path() / ".wine/drive_c/Program Files/Creatures 3").string();
  // A docked folder whose machine.cfg keeps its attachment files in a folder that is not there.
  program.nowhere.WriteFile("ds/machine.cfg", "\"Main Directory\" local\n");
  program.store.SaveSetting("Config", "C3Dir", (program.nowhere.path() / "ds").string());
  HomeFolder homeFolder(home.path());

  QString why;
  QStringList rows;
  program.controller->RunModal = [&](QDialog& dialog) {
    auto* c3 = qobject_cast<frmC3Dir*>(&dialog);
    ASSERT_NE(c3, nullptr);
    if (++program.dialogShown > 1) {
      QTest::mouseClick(c3->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
      return;
    }
    QLabel* whyLabel = c3->findChild<QLabel*>("lblWhy");
    why = whyLabel->isVisibleTo(c3) ? whyLabel->text() : QString();
    QTest::mouseClick(c3->findChild<QPushButton*>("cmdFindGames"), Qt::LeftButton);
    auto* games = c3->findChild<QTreeWidget*>("lvGames");
    ASSERT_TRUE(games->isVisibleTo(c3));
    for (int i = 0; i < games->topLevelItemCount(); ++i) rows << games->topLevelItem(i)->text(0) + " | " + games->topLevelItem(i)->text(1);
    ASSERT_EQ(games->topLevelItemCount(), 1);
    kavtest::SaveScreen(*c3, "game_folder_dialog_found.png");
    // The first game found is the list's current row: Return takes it, as a double-click does.
    QTest::keyClick(games, Qt::Key_Return);
    EXPECT_EQ(c3->FolderText().toStdString(), installed);
    EXPECT_EQ(c3->Tag(), "OK");
  };
  program.controller->Start();
  EXPECT_EQ(program.dialogShown, 1);
  EXPECT_EQ(why.toStdString(), "This folder's machine.cfg keeps the game's attachment files in " +
                                   (program.nowhere.path() / "ds" / "local" / "Body Data").string() +
                                   ", which is not there.");
  EXPECT_EQ(rows, QStringList{QString::fromStdString("Creatures 3 | " + installed)});
  EXPECT_EQ(program.controller->State().C3Dir, installed);
  EXPECT_TRUE(program.Main().isVisible());
}

// The first start takes the one installed game the search finds, and the log says so; with two
// found it takes none (the sample or the dialog stay the way, as without a game).
TEST(MainControllerTest, TheFirstStartTakesTheOneInstalledGameAndSaysSo) {
  TempDir home;
  home.MakeDir(".wine/dosdevices");
  home.MakeDir(".wine/drive_c/Program Files/Creatures 3/Images");
  home.MakeDir(".wine/drive_c/Program Files/Creatures 3/Body Data");
  const std::string installed = (home.path() / ".wine/drive_c/Program Files/Creatures 3").string();
  HomeFolder homeFolder(home.path());
  StartupOptions options;
  MemorySettingsStore settings;
  const std::optional<FoundGame> game = TheOneInstalledGame(settings, options.firstStartNote);
  ASSERT_TRUE(game.has_value());
  options.defaultC3Dir = game->Folder.string();
  EXPECT_EQ(options.defaultC3Dir, installed);
  Program program(options);
  program.controller->Start();
  EXPECT_EQ(program.dialogShown, 0);
  EXPECT_EQ(program.controller->State().C3Dir, installed);
  EXPECT_NE(program.LogText().find("Load: one installed game was found, Creatures 3 in " + installed +
                                   " (the usual folders of the Wine prefix " + (home.path() / ".wine").string() +
                                   "); it is taken as the game folder"),
            std::string::npos)
      << program.LogText();

  home.MakeDir(".wine/drive_c/Program Files/Docking Station/Images");
  std::string note;
  EXPECT_FALSE(TheOneInstalledGame(settings, note).has_value());
  EXPECT_TRUE(note.empty());
}

TEST(MainControllerTest, ClosingTheMainWindowSavesTheSettings) {
  Program program;
  program.answers = {program.game.str()};
  program.controller->Start();
  program.Control<QCheckBox>("chkAutosave")->setChecked(true);

  program.Main().close();
  EXPECT_TRUE(program.controller->Ended());
  EXPECT_EQ(program.store.GetSetting("Config", "C3Dir", ""), program.game.str());
  EXPECT_EQ(program.store.GetSetting("Config", "AutoSet", ""), "1");
  EXPECT_EQ(program.store.GetSetting("Config", "AutoRedraw", ""), "0");
  EXPECT_TRUE(program.store.Has("Log", "PopupOnErrors")) << "unloading the log window saves its options";
  EXPECT_NE(program.LogText().find("Terminating"), std::string::npos);
}

TEST(MainControllerTest, GameFolderBoxTestsTheFolderWhenItLosesTheFocus) {
  Program program;
  program.answers = {program.game.str()};
  program.controller->Start();
  QLineEdit* box = program.Control<QLineEdit>("txtC2Dir");

  box->setText(QString::fromStdString(program.nowhere.str() + "/"));
  emit program.Main().gameFolderBoxLeft();
  EXPECT_EQ(program.controller->State().C3Dir, program.nowhere.str()) << "taken even though the test fails";
  EXPECT_EQ(box->text().toStdString(), program.nowhere.str());
  EXPECT_TRUE(box->font().bold());
  EXPECT_EQ(program.services.beeps, 1);

  box->setText(QString::fromStdString(program.game.str()));
  emit program.Main().gameFolderBoxLeft();
  EXPECT_FALSE(box->font().bold());
  EXPECT_EQ(program.services.beeps, 1);

  box->clear();
  emit program.Main().gameFolderBoxLeft();
  EXPECT_EQ(program.controller->State().C3Dir, program.game.str()) << "an empty box changes nothing";
  EXPECT_EQ(program.services.beeps, 2);
}

TEST(MainControllerTest, TheSplashCannotBeClosedWhileTheLoadRuns) {
  Program program;
  bool closedDuringLoad = true;
  bool visibleDuringLoad = false;
  // The load shows the game-folder dialog over the splash: Alt+F4 on the splash meanwhile.
  program.controller->RunModal = [&](QDialog& dialog) {
    QWidget* splash = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "frmSplash") splash = window;
    ASSERT_NE(splash, nullptr);
    closedDuringLoad = splash->close();
    visibleDuringLoad = splash->isVisible();
    dialog.findChild<QPushButton*>("cmdCancel")->click();
  };
  program.controller->Start();
  EXPECT_FALSE(closedDuringLoad);
  EXPECT_TRUE(visibleDuringLoad);

  // The load stopped on the fatal error: the splash may be closed now.
  ASSERT_TRUE(program.controller->State().FatalError);
  QWidget* splash = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "frmSplash" && window->isVisible()) splash = window;
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->close());
  EXPECT_FALSE(splash->isVisible());
}

TEST(MainControllerTest, TheGameFolderBoxKeepsItsTextThroughItsContextMenuAndOtherWindows) {
  Program program;
  TempDir other;
  other.MakeDir("Body Data");
  program.answers = {program.game.str()};
  program.controller->Start();
  frmMain& main = program.Main();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QLineEdit* box = program.Control<QLineEdit>("txtC2Dir");
  auto* pregnancy = program.Control<QLineEdit>("txtPregnancy");
  ASSERT_EQ(box->text().toStdString(), program.game.str());

  // Select the whole folder, right-click, Paste: the pasted folder replaces the selection, and the
  // folder is not taken yet. (The box's own focus-out to its menu is checked on the window alone.)
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QGuiApplication::clipboard()->setText(QString::fromStdString(other.str()));
  auto paste = [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().startsWith("&Paste")) paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
  };
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(box, &rightClick);
  QCoreApplication::processEvents();  // the menu shows and takes the focus
  ASSERT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr);
  paste();
  QCoreApplication::processEvents();
  // (The offscreen platform leaves no window active after a popup; a desktop gives the
  // activation back to the window by itself.)
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_EQ(box->text().toStdString(), other.str());
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(program.controller->State().C3Dir, program.game.str()) << "the menu took no focus away";

  // Another window taking the activation is no lost focus either.
  QWidget elsewhere;
  auto* elsewhereBox = new QLineEdit(&elsewhere);
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  ASSERT_TRUE(elsewhereBox->hasFocus());
  EXPECT_EQ(program.controller->State().C3Dir, program.game.str());
  elsewhere.hide();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  ASSERT_TRUE(box->hasFocus());

  // Moving on to another control takes the folder. The text stays as it was typed, so the box
  // keeps its cursor and undo history.
  box->setCursorPosition(3);
  pregnancy->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(program.controller->State().C3Dir, other.str());
  EXPECT_EQ(box->cursorPosition(), 3);
  EXPECT_TRUE(box->isUndoAvailable());
  EXPECT_EQ(program.services.beeps, 0);

  // A trailing separator is taken off the box's text.
  box->setFocus(Qt::MouseFocusReason);
  box->setText(QString::fromStdString(other.str() + "/"));
  pregnancy->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(box->text().toStdString(), other.str());
}

TEST(MainControllerTest, MakeClearsWhatALargerCreatureLeftOnACustomOrBackgroundCanvas) {
  struct Case {
    const char* mode;
    bool background;
  };
  for (const Case& c : {Case{"optISCustom", false}, Case{"optISBackground", true}}) {
    SCOPED_TRACE(c.mode);
    Program program;
    program.UseTheSampleGame();
    program.controller->Start();
    ASSERT_TRUE(program.controller->State().InitDone);
    frmMain& main = program.Main();
    if (c.background) {
      QImage picture(260, 240, QImage::Format_RGB32);
      picture.fill(qRgb(30, 60, 90));
      const std::string path = (program.programFolder.path() / "background.png").string();
      ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
      main.AskLoadPath = [path] { return QString::fromStdString(path); };
      program.Control<QPushButton>("cmdLoad")->click();
    } else {
      program.Control<QLineEdit>("txtISXSize")->setText("260");
      program.Control<QLineEdit>("txtISYSize")->setText("240");
    }
    program.Control<QRadioButton>(c.mode)->setChecked(true);
    auto* age = program.Control<QComboBox>("cmbAge");
    auto* make = program.Control<QPushButton>("cmdMake");
    const Canvas& canvas = main.GetCanvas();
    auto drawn = [&] {
      int count = 0;
      for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) count += canvas.IsDrawn(x, y) ? 1 : 0;
      return count;
    };

    age->setCurrentIndex(0);  // Baby
    make->click();
    const QImage baby = canvas.Composite().copy();
    const int babyPixels = drawn();
    age->setCurrentIndex(4);  // Adult
    make->click();
    ASSERT_EQ(canvas.Composite().size(), QSize(260, 240));
    ASSERT_GT(drawn(), babyPixels) << "the adult covers more of the canvas";
    age->setCurrentIndex(0);
    make->click();
    EXPECT_EQ(drawn(), babyPixels);
    EXPECT_EQ(canvas.Composite(), baby) << "nothing of the adult is left";
  }
}

TEST(MainControllerTest, ACreatureBeyondThePictureLimitLeavesTheCanvasAsItWas) {
  Program program;
  const std::filesystem::path far = program.game.path() / "far";
  kavtest::CopySampleGameWithAFarJoint(KAVELSTRUM_SAMPLE_DIR, far);
  program.store.SaveSetting("Config", "C3Dir", far.string());
  program.controller->Start();
  ASSERT_TRUE(program.controller->State().InitDone);

  program.Control<QPushButton>("cmdMake")->click();
  // The size step was refused ("Out of memory") once the parts were placed, so it was skipped: the
  // canvas keeps its size, the tool tip tells the size asked for, and the parts were still drawn
  // as far as the canvas reaches.
  const Canvas& canvas = program.Main().GetCanvas();
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_EQ(canvas.Height(), 1);
  const QStringList size = program.Control<QWidget>("picImage")->toolTip().split('x');
  ASSERT_EQ(size.size(), 2);
  EXPECT_GT(size[0].toInt(), 30000);
  EXPECT_GT(size[1].toInt(), 30000);
  EXPECT_NE(program.Main().DrawProgress().Caption().find(" seconds"), std::string::npos);
  EXPECT_TRUE(program.Control<QPushButton>("cmdMake")->isEnabled());
  const std::string logText = program.LogText();
  EXPECT_EQ(logText.find("DrawNorn: Error"), std::string::npos) << "a skipped step is not logged";
  EXPECT_NE(logText.find("DrawNorn: Done."), std::string::npos);
}

TEST(MainControllerTest, RescanReloadsOnTheOpenWindow) {
  Program program;
  program.answers = {program.game.str()};
  program.controller->Start();
  program.controller->LogWindow().Show();
  program.controller->GetLog().Options().PopupOnErrors = false;

  program.Control<QPushButton>("cmdRescan")->click();
  EXPECT_EQ(program.dialogShown, 1) << "the saved folder is usable: no dialog";
  EXPECT_TRUE(program.controller->State().InitDone);
  EXPECT_TRUE(program.Main().isVisible());
  EXPECT_EQ(program.store.GetSetting("Log", "PopupOnErrors", ""), "0") << "the rescan unloaded the log window";
  EXPECT_FALSE(program.controller->GetLog().Options().PopupOnErrors) << "and the load read its options back";
  // The stored counts were cleared, so the second load searched for breeds again.
  const std::string logText = program.LogText();
  EXPECT_NE(logText.find("Rescan: Restarting..."), std::string::npos);
  EXPECT_NE(logText.find("Searching for breeds"), logText.rfind("Searching for breeds"));
  EXPECT_NE(logText.find("Init done"), logText.rfind("Init done")) << "a second load finished";
}

TEST(MainControllerTest, MakeComposesTheSampleCreatureAndTheCacheModeIsShown) {
  Program program;
  program.UseTheSampleGame();
  program.controller->Start();
  ASSERT_TRUE(program.controller->State().InitDone);
  EXPECT_EQ(program.Main().StatusPanel(2)->text(), "MODE: Cache");

  program.Control<QPushButton>("cmdMake")->click();
  const Canvas& canvas = program.Main().GetCanvas();
  ASSERT_GT(canvas.Width(), 40);
  ASSERT_GT(canvas.Height(), 40);
  int drawn = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) drawn += canvas.IsDrawn(x, y) ? 1 : 0;
  EXPECT_GT(drawn, 1000);
  const std::string caption = program.Main().DrawProgress().Caption();
  EXPECT_NE(caption.find(" seconds"), std::string::npos) << caption;
  EXPECT_TRUE(program.Control<QPushButton>("cmdMake")->isEnabled());
  EXPECT_GT(ImageCacheSize(program.controller->Tables()), 17 * 12) << "the parts went through the cache";

  // Switching the cache off shows at once; the next Make draws the same picture from disk.
  const QImage first = canvas.Composite().copy();
  program.controller->Options().findChild<QCheckBox*>("chkUseCache")->click();
  EXPECT_EQ(program.Main().StatusPanel(2)->text(), "MODE: Disk");
  program.Control<QPushButton>("cmdMake")->click();
  EXPECT_EQ(canvas.Composite(), first);

  // A rescan flushes the cache; closing saves the option.
  program.Control<QPushButton>("cmdRescan")->click();
  EXPECT_EQ(ImageCacheSize(program.controller->Tables()), 17 * 12);
  program.Main().close();
  EXPECT_EQ(program.store.GetSetting("Config", "UseCache", ""), "0");
}

}  // namespace
}  // namespace kav

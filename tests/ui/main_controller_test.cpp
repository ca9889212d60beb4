#include "ui/main_controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/frm_c3dir.h"
#include "ui/frm_log.h"
#include "ui/frm_main.h"
#include "ui/frm_options.h"
#include "output/canvas.h"
#include "ui/log_window.h"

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

  TempDir programFolder, game, nowhere;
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
  program.store.SaveSetting("Config", "C3Dir", KAVELSTRUM_SAMPLE_DIR);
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

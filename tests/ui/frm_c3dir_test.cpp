/*
 * Drives the dialog that asks for a folder by finding its child widgets by object name and
 * clicking them as a user would. The outcome is read from two places: Tag(), which stays empty
 * until Ok or Cancel sets it, and FolderText(), which follows the edit box. Browsing is covered
 * twice: once through a replaced runner that works on the browser directly, and once through the
 * real modal run, where a queued timer has to act from inside it.
 */
#include "ui/frm_c3dir.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/frm_select_dir.h"

namespace kav {
namespace {

using kavtest::RecordingLog;
using kavtest::TempDir;

// Gives null if no push button has that object name, so the controls test asserts each name before
// it reads a caption.
QPushButton* Button(QWidget& window, const char* name) { return window.findChild<QPushButton*>(name); }

TEST(FrmC3DirTest, ControlsAsDesigned) {
  RecordingLog log;
  frmC3Dir dialog(log);
  EXPECT_EQ(dialog.windowTitle(), "C3 Directory not found");
  bool prompt = false;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    prompt = prompt || label->text() == "Please specify the location where Creatures 3 is installed";
  EXPECT_TRUE(prompt);
  ASSERT_NE(dialog.findChild<QLineEdit*>("txtC3Dir"), nullptr);
  ASSERT_NE(Button(dialog, "cmdBrowse"), nullptr);
  EXPECT_EQ(Button(dialog, "cmdBrowse")->text(), "...");
  EXPECT_EQ(Button(dialog, "cmdBrowse")->toolTip(), "Click here to select the directory from a tree");
  ASSERT_NE(Button(dialog, "cmdOk"), nullptr);
  EXPECT_EQ(Button(dialog, "cmdOk")->text(), "Ok");
  ASSERT_NE(Button(dialog, "cmdCancel"), nullptr);
  EXPECT_EQ(Button(dialog, "cmdCancel")->text(), "Cancel");
  EXPECT_TRUE(dialog.Tag().isEmpty());

  dialog.SetFolderText("/games/c3");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("txtC3Dir")->text(), "/games/c3");
  // Writing straight into the box bypasses SetFolderText(), so this passes only if FolderText()
  // follows the widget and not the last folder set.
  dialog.findChild<QLineEdit*>("txtC3Dir")->setText("/typed");
  EXPECT_EQ(dialog.FolderText(), "/typed");
}

TEST(FrmC3DirTest, OkAndCancelSetTheTagAndHide) {
  RecordingLog log;
  frmC3Dir dialog(log);
  // The third round repeats Ok after Cancel on the same dialog, which shows that each click
  // overwrites the earlier tag and that a hidden dialog can be shown again.
  for (auto [button, tag] : {std::pair{"cmdOk", "OK"}, std::pair{"cmdCancel", "CANCEL"}, std::pair{"cmdOk", "OK"}}) {
    SCOPED_TRACE(button);
    dialog.show();
    Button(dialog, button)->click();
    EXPECT_EQ(dialog.Tag(), tag);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(FrmC3DirTest, OkEndsAModalRun) {
  RecordingLog log;
  frmC3Dir dialog(log);
  dialog.SetFolderText("/games/c3");
  // Has to be queued before exec(), which does not return until the dialog finishes.
  QTimer::singleShot(0, &dialog, [&dialog] { Button(dialog, "cmdOk")->click(); });
  dialog.exec();
  EXPECT_EQ(dialog.Tag(), "OK");
  EXPECT_EQ(dialog.FolderText(), "/games/c3");
}

TEST(FrmC3DirTest, CloseBoxAndEscapeDoNothing) {
  RecordingLog log;
  frmC3Dir dialog(log);
  dialog.show();
  // close() returns false when the close event is ignored. Escape is tried separately because a
  // QDialog by default treats it as a rejection.
  EXPECT_FALSE(dialog.close());
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.Tag().isEmpty());
  Button(dialog, "cmdCancel")->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(FrmC3DirTest, BrowseResultGoesIntoTheBoxAndTheBrowserIsUnloaded) {
  TempDir game;
  game.MakeDir("Body Data");
  const QString gamePath = QString::fromStdString(game.str());
  RecordingLog log;
  frmC3Dir dialog(log);
  dialog.SetFolderText("/old");

  struct Run {
    bool choose;
    QString textAfter;
  };
  // The cancelled round comes first: "/old" can only be expected while no choice has replaced it.
  for (const Run& run : {Run{false, "/old"}, Run{true, gamePath}}) {
    // A QPointer turns null when its object is destroyed, so it can be tested after the click,
    // when a plain pointer would dangle.
    QPointer<frmSelectDir> seen;
    dialog.SetBrowserRunner([&](frmSelectDir& browser) {
      seen = &browser;
      EXPECT_TRUE(browser.sDirectory.isEmpty()) << "every browse starts afresh";
      EXPECT_FALSE(browser.bDontDetectC3);
      browser.SetCurrentFolder(gamePath);
      Button(browser, run.choose ? "cmdOk" : "cmdCancel")->click();
    });
    Button(dialog, "cmdBrowse")->click();
    EXPECT_EQ(dialog.FolderText(), run.textAfter);
    EXPECT_TRUE(seen.isNull()) << "the browser is deleted after use";
  }
}

TEST(FrmC3DirTest, BrowseShowsTheBrowserModally) {
  TempDir game;
  game.MakeDir("body data");
  const QString gamePath = QString::fromStdString(game.str());
  RecordingLog log;
  frmC3Dir dialog(log);
  // The real browser runs modally; a timer picks the folder and presses Ok inside its run.
  QTimer::singleShot(0, &dialog, [&] {
    auto* browser = dialog.findChild<frmSelectDir*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isModal());
    browser->SetCurrentFolder(gamePath);
    Button(*browser, "cmdOk")->click();
  });
  // The click returns only after the browser's modal run has ended, so the checks below see the
  // final text.
  Button(dialog, "cmdBrowse")->click();
  EXPECT_EQ(dialog.FolderText(), gamePath);
  EXPECT_EQ(dialog.findChild<frmSelectDir*>(), nullptr);
}

}  // namespace
}  // namespace kav

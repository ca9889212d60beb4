/*
 * Drives the folder browser by setting folders and ticking its fade timer by hand. With detection
 * on, a new folder is tested at once; the result sets the status text, the Ok button and the kind
 * of fade, and each tick then darkens the status colour. The chosen path reaches sDirectory
 * through Ok alone, so callers can read an empty string as no choice. With bDontDetectC3 set, the
 * test and the fade are both skipped.
 */
#include "ui/frm_select_dir.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::RecordingLog;
using kavtest::TempDir;

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A browser whose fade timer is held still, so the test steps it by hand.
class SelectDirTest : public ::testing::Test {
 protected:
  // The log is declared before the browser, so it exists when the browser is built and outlives
  // it.
  SelectDirTest() : browser(log) {
    timer = browser.findChild<QTimer*>("tmrEffect");
    // A running timer could tick between two checks and spoil the exact intensities below.
    if (timer) timer->stop();
    status = browser.findChild<QLabel*>("lblStatus");
    ok = browser.findChild<QPushButton*>("cmdOk");
    cancel = browser.findChild<QPushButton*>("cmdCancel");
    // A "Body Data" folder is what makes this directory count as a game; the other directory gets
    // just "images".
    game.MakeDir("Body Data");
    empty.MakeDir("images");
  }
  RecordingLog log;
  frmSelectDir browser;
  QTimer* timer = nullptr;
  QLabel* status = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  TempDir game, empty;
};

TEST_F(SelectDirTest, ControlsAsDesigned) {
  EXPECT_EQ(browser.windowTitle(), "Select a directory");
  ASSERT_NE(status, nullptr);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 50);
  EXPECT_EQ(status->text(), "Creatures 3 doesn't seem to be installed here");
  EXPECT_EQ(browser.StatusColour(), QColor(Qt::black));
  EXPECT_EQ(ok->text(), "Ok");
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(cancel->text(), "Cancel");
  EXPECT_NE(browser.findChild<QTreeView*>("dirDir"), nullptr);
  auto* drives = browser.findChild<QComboBox*>("drvDrive");
  ASSERT_NE(drives, nullptr);
  // findData gives -1 when there is no match, so this asks for a root entry.
  EXPECT_GE(drives->findData("/"), 0);
  EXPECT_TRUE(browser.sDirectory.isEmpty());
  EXPECT_FALSE(browser.bDontDetectC3);

  // A fresh browser's timer runs on its own.
  frmSelectDir other(log);
  EXPECT_TRUE(other.findChild<QTimer*>("tmrEffect")->isActive());
}

struct StatusCase {
  const char* name;
  bool gameFolder;
  const char* text;
  bool okEnabled;
  // The value EffectKind must give: 1 goes with the green fade, 2 with the red one.
  int kind;
  QColor firstColour;
};

TEST_F(SelectDirTest, EachFolderIsTestedAndTheStatusFlashes) {
  // The found case comes twice, so Ok must also switch back on after a failure.
  const StatusCase cases[] = {
      {"found", true, "Creatures 3 found!", true, 1, QColor(0, 245, 0)},
      {"not found", false, "Creatures 3 doesn't seem to be installed here", false, 2, QColor(245, 0, 0)},
      {"found again", true, "Creatures 3 found!", true, 1, QColor(0, 245, 0)},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString folder = Q(c.gameFolder ? game.path() : empty.path());
    browser.SetCurrentFolder(folder);
    EXPECT_EQ(browser.CurrentFolder(), folder);
    EXPECT_EQ(status->text(), c.text);
    EXPECT_EQ(ok->isEnabled(), c.okEnabled);
    EXPECT_EQ(browser.EffectKind(), c.kind);
    EXPECT_EQ(browser.Intensity(), 255);
    browser.EffectTick();
    // The first tick takes 10 from 255, which leaves 245 in one channel.
    EXPECT_EQ(browser.StatusColour(), c.firstColour);
  }
  // Detection must leave no such file behind in the game folder.
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Body Data" / "C3Detect.TMP"));
  EXPECT_EQ(log.CountStartingWith("DetectC3: Error "), 1) << "only the folder without a game fails";
}

TEST_F(SelectDirTest, FadeRunsDownToBlackInTwentySixTicks) {
  for (bool found : {true, false}) {
    SCOPED_TRACE(found ? "green" : "red");
    browser.SetCurrentFolder(Q(found ? game.path() : empty.path()));
    for (int tick = 1; tick <= 26; ++tick) {
      browser.EffectTick();
      // After 25 ticks 5 is left, and tick 26 would give -5, which is held at 0.
      int expected = std::max(0, 255 - 10 * tick);
      ASSERT_EQ(browser.Intensity(), expected) << "tick " << tick;
      ASSERT_EQ(browser.StatusColour(), found ? QColor(0, expected, 0) : QColor(expected, 0, 0)) << "tick " << tick;
    }
    EXPECT_EQ(browser.StatusColour(), QColor(Qt::black));
    // A further tick at black must change nothing and not wrap below zero.
    browser.EffectTick();
    EXPECT_EQ(browser.Intensity(), 0);
    EXPECT_EQ(browser.StatusColour(), QColor(Qt::black));
  }
}

TEST_F(SelectDirTest, OkTakesTheFolderCancelAndCloseLeaveItEmpty) {
  browser.show();
  browser.SetCurrentFolder(Q(game.path()));
  ok->click();
  EXPECT_FALSE(browser.isVisible());
  EXPECT_EQ(browser.sDirectory, Q(game.path()));

  // Each way out gets its own browser, because the first one has already stored a folder.
  frmSelectDir cancelled(log);
  cancelled.show();
  cancelled.SetCurrentFolder(Q(game.path()));
  cancelled.findChild<QPushButton*>("cmdCancel")->click();
  EXPECT_FALSE(cancelled.isVisible());
  EXPECT_TRUE(cancelled.sDirectory.isEmpty());

  frmSelectDir closed(log);
  closed.show();
  closed.SetCurrentFolder(Q(game.path()));
  EXPECT_TRUE(closed.close());
  EXPECT_FALSE(closed.isVisible());
  EXPECT_TRUE(closed.sDirectory.isEmpty());
}

TEST_F(SelectDirTest, WithoutDetectionNothingIsTestedAndOkIsReady) {
  browser.bDontDetectC3 = true;
  browser.show();
  // With detection off, showing the window is enough to enable Ok, before a folder is set.
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(status->text().isEmpty());

  // A folder without a game would fail the test and log it; no test runs at all.
  browser.SetCurrentFolder(Q(empty.path()));
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(status->text().isEmpty());
  EXPECT_EQ(browser.Intensity(), 0);
  EXPECT_TRUE(log.lines.empty());

  ok->click();
  EXPECT_EQ(browser.sDirectory, Q(empty.path()));
}

TEST_F(SelectDirTest, ChoosingADriveMovesTheTree) {
  browser.bDontDetectC3 = true;
  browser.SetCurrentFolder(Q(empty.path()));
  auto* drives = browser.findChild<QComboBox*>("drvDrive");
  int root = drives->findData("/");
  ASSERT_GE(root, 0);
  // A combo box signals no change when it is set to the entry it already shows, so another entry
  // is picked first if the root is current: entry 1 when the root is entry 0, else entry 0.
  if (drives->currentIndex() == root) drives->setCurrentIndex(root == 0 && drives->count() > 1 ? 1 : 0);
  drives->setCurrentIndex(root);
  EXPECT_EQ(browser.CurrentFolder(), "/");
}

}  // namespace
}  // namespace kav

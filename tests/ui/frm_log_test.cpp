/*
 * Follows messages from dLog to the rows of the list and to the log file, and follows the buttons
 * into the log's options and on into the settings store. The window belongs to a manager that
 * creates it hidden when it is first needed. Closing it saves the settings and hides it, unless
 * the fatal flag is set; then the unload-all callback runs and the manager lets the window go.
 * Destruction is deferred, so tests that check for it must first deliver the pending delete
 * events.
 */
#include "ui/frm_log.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "core/log.h"
#include "core/settings_store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/log_window.h"

namespace kav {
namespace {

using kavtest::FakeServices;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// The log with its real window, writing into a temporary folder. `fatal` stands for the
// program's FatalError flag; unloading every window unloads the log window like the program does.
struct LogWindowFixture {
  // Members are built in declaration order: the log needs the folder and the services, and the
  // manager needs the log and the store. The manager comes last and is therefore destroyed first,
  // while everything its callbacks use still exists. The callbacks capture the fixture itself, so
  // a test can set `fatal` after construction and still be heard.
  LogWindowFixture()
      : log(services, dir.path() / "kavelstrum.log"),
        manager(log, store, [this] { return fatal; },
                [this] {
                  ++unloadAllCalls;
                  manager.Unload();
                }) {}

  // Creates the window if there is none, as tests that fetch a control before any message rely on.
  // To ask whether a window exists, use manager.Loaded() instead. After an unload, fetch the
  // pointer again.
  frmLog* Window() { return manager.Window(); }
  template <class T>
  T* Control(const char* name) {
    // EXPECT is used because ASSERT cannot leave a function that returns a value; a missing
    // control is reported by name and null is returned.
    T* control = Window()->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QTreeWidget* List() { return Control<QTreeWidget>("lvLog"); }
  std::string FileText() const { return ReadWholeFile(dir.path() / "kavelstrum.log"); }
  // An object passed to deleteLater() is destroyed only when its DeferredDelete event is
  // delivered. No event loop runs in these tests, so the events are sent by hand; the null
  // receiver means those of all objects.
  static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  TempDir dir;
  FakeServices services;
  MemorySettingsStore store;
  Log log;
  bool fatal = false;
  int unloadAllCalls = 0;
  LogWindowManager manager;
};

TEST(FrmLogTest, TheFirstMessageCreatesTheWindowHiddenWithItsControls) {
  LogWindowFixture f;
  EXPECT_FALSE(f.manager.Loaded());
  f.log.dLog(0, "Kavelstrum");
  ASSERT_TRUE(f.manager.Loaded());
  frmLog* w = f.Window();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Log");
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);

  QTreeWidget* list = f.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0), "Message");
  EXPECT_EQ(list->headerItem()->text(1), "Time");
  EXPECT_FALSE(list->rootIsDecorated());

  struct Expected {
    const char* name;
    const char* caption;
    const char* toolTip;
  };
  const Expected radios[] = {
      {"optError", "Error messages only", "Error messages are shown in red"},
      {"optInit", "Init", "Init messages are shown in green"},
      {"optBasic", "Basic", "Basic debug messages are shown in black"},
      {"optDetailed", "Detailed", "Detailed debug messages are shown in cyan"},
  };
  for (const Expected& e : radios) {
    auto* radio = f.Control<QRadioButton>(e.name);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->text(), e.caption);
    EXPECT_EQ(radio->toolTip(), e.toolTip);
    // The name is turned into a std::string because comparing two char pointers would compare
    // addresses, not text.
    EXPECT_EQ(radio->isChecked(), std::string(e.name) == "optDetailed") << e.name;
    // The shared parent matters for behaviour too: Qt makes radio buttons exclusive among those
    // with the same parent.
    auto* frame = qobject_cast<QGroupBox*>(radio->parentWidget());
    ASSERT_NE(frame, nullptr) << e.name;
    EXPECT_EQ(frame->title(), "Debug level");
  }
  auto* popup = f.Control<QCheckBox>("chkPopupOnErrors");
  EXPECT_EQ(popup->text(), "Popup on errors");
  EXPECT_EQ(popup->toolTip(), "If you check this, the log window will appear automatically if an error occurs");
  EXPECT_TRUE(popup->isChecked());
  auto* clear = f.Control<QPushButton>("cmdClear");
  EXPECT_EQ(clear->text(), "Clear");
  EXPECT_EQ(clear->toolTip(), "Clears the log. The .LOG file on the hard disk remains intact");
  EXPECT_EQ(f.Control<QPushButton>("cmdClose")->text(), "Close");
}

TEST(FrmLogTest, ShowOpensAFixedSizeWindowCentredOnTheScreen) {
  LogWindowFixture f;
  f.manager.Show();
  frmLog* w = f.Window();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed border: the window cannot be resized";
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint offset = w->geometry().center() - area.center();
  // manhattanLength() adds the absolute x and y offsets: (2, -2) gives 4 and passes, (3, 2) gives
  // 5 and fails.
  EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST(FrmLogTest, LevelButtonsAndPopupCheckBoxEditTheLogOptions) {
  LogWindowFixture f;
  auto* error = f.Control<QRadioButton>("optError");
  auto* basic = f.Control<QRadioButton>("optBasic");
  auto* detailed = f.Control<QRadioButton>("optDetailed");

  error->click();
  // Starts from the defaults, with Detailed and PopupOnErrors on, so only the differences are set.
  // Comparing whole structures also catches a click that changes some other option.
  LogOptions expected;
  expected.Detailed = false;
  expected.Error = true;
  EXPECT_EQ(f.log.Options(), expected);
  EXPECT_FALSE(detailed->isChecked()) << "the buttons exclude each other";

  error->click();
  EXPECT_TRUE(error->isChecked()) << "clicking the selected button keeps it selected";
  EXPECT_EQ(f.log.Options(), expected);

  basic->click();
  expected.Error = false;
  expected.Basic = true;
  EXPECT_EQ(f.log.Options(), expected);
  EXPECT_FALSE(error->isChecked());

  f.Control<QCheckBox>("chkPopupOnErrors")->click();
  expected.PopupOnErrors = false;
  EXPECT_EQ(f.log.Options(), expected);

  // The filter follows from the next message on.
  f.log.dLog(4, "detailed");
  f.log.dLog(3, "basic");
  // With Basic selected, level 4 is dropped and level 3 is kept, which leaves one row.
  ASSERT_EQ(f.List()->topLevelItemCount(), 1);
  EXPECT_EQ(f.List()->topLevelItem(0)->text(0), "basic");
}

TEST(FrmLogTest, LoadedSettingsMaySelectNoButtonAndAreShownWhenTheWindowShows) {
  LogWindowFixture f;
  f.log.dLog(0, "Kavelstrum");  // the window exists before the settings are loaded
  // All four levels off is a state that clicking cannot produce, since one button of the group
  // stays selected. It can only come from stored settings.
  for (const char* key : {"Init", "Error", "Basic", "Detailed"}) f.store.SaveSetting("Log", key, "False");
  f.store.SaveSetting("Log", "PopupOnErrors", "0");
  f.log.LoadLogSettings(f.store);
  // The window was created with Detailed checked, so showing it has to bring the controls in line
  // with the options loaded since.
  f.manager.Show();
  for (const char* name : {"optError", "optInit", "optBasic", "optDetailed"})
    EXPECT_FALSE(f.Control<QRadioButton>(name)->isChecked()) << name;
  EXPECT_FALSE(f.Control<QCheckBox>("chkPopupOnErrors")->isChecked());

  f.log.dLog(1, "error not recorded");
  f.log.dLog(0, "Init done");
  // Level 0 passes even with no level selected, while level 1 is dropped: "Kavelstrum" and "Init
  // done" make two rows.
  EXPECT_EQ(f.List()->topLevelItemCount(), 2);

  f.Control<QRadioButton>("optInit")->click();
  EXPECT_EQ(FilterValue(f.log.Options()), 2);
}

TEST(FrmLogTest, ItemsShowMessageAndTimeInTheirLevelColour) {
  LogWindowFixture f;
  f.services.timeText = "10:11:12";
  // The default Detailed setting lets levels 0 to 4 through, so row number and level agree and the
  // colour table can be indexed by either.
  for (int32_t level = 0; level <= 4; ++level) f.log.dLog(level, "message " + std::to_string(level));
  QTreeWidget* list = f.List();
  ASSERT_EQ(list->topLevelItemCount(), 5);
  const QColor colours[] = {QColor(0, 0, 128), QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 0),
                            QColor(0, 128, 128)};
  for (int level = 0; level <= 4; ++level) {
    QTreeWidgetItem* item = list->topLevelItem(level);
    EXPECT_EQ(item->text(0).toStdString(), "message " + std::to_string(level));
    EXPECT_EQ(item->text(1), "10:11:12");
    EXPECT_EQ(item->foreground(0).color(), colours[level]) << level;
    EXPECT_EQ(item->foreground(1).color(), colours[level]) << level;
  }
}

TEST(FrmLogTest, AnErrorPopsUpTheHiddenWindowOnlyWithPopupOnErrors) {
  // A new fixture for each round starts the beep count at zero and the window hidden.
  for (bool popup : {true, false}) {
    LogWindowFixture f;
    f.log.dLog(0, "Kavelstrum");
    if (!popup) f.Control<QCheckBox>("chkPopupOnErrors")->click();
    // A level 2 message must leave the window hidden in both rounds, so that whatever shows it
    // afterwards is the error.
    f.log.dLog(2, "Loading poses");
    EXPECT_FALSE(f.Window()->isVisible());
    f.log.dLog(1, "LoadPositions: Error 53:File not found");
    EXPECT_EQ(f.Window()->isVisible(), popup) << popup;
    EXPECT_EQ(f.services.beeps, popup ? 1 : 0) << popup;
  }
}

TEST(FrmLogTest, ClearEmptiesTheListButNotTheFile) {
  LogWindowFixture f;
  f.log.dLog(2, "first");
  f.log.dLog(2, "second");
  f.Control<QPushButton>("cmdClear")->click();
  EXPECT_EQ(f.List()->topLevelItemCount(), 0);
  f.log.dLog(2, "third");
  EXPECT_EQ(f.List()->topLevelItemCount(), 1);
  // Each line holds the level in brackets, the time from the fake services and the text, ended by
  // CR LF. The first two lines remain although their rows were cleared before the third was
  // logged.
  EXPECT_EQ(f.FileText(), "[2] 12:34:56 first\r\n[2] 12:34:56 second\r\n[2] 12:34:56 third\r\n");

  f.manager.ClearList();
  EXPECT_EQ(f.List()->topLevelItemCount(), 0);
}

TEST(FrmLogTest, CloseBoxOnlyHidesAndSavesTheSettings) {
  LogWindowFixture f;
  f.manager.Show();
  f.Control<QRadioButton>("optBasic")->click();
  f.log.dLog(3, "kept");
  EXPECT_FALSE(f.Window()->close()) << "the close is refused";
  EXPECT_FALSE(f.Window()->isVisible());
  EXPECT_TRUE(f.manager.Loaded());
  EXPECT_EQ(f.unloadAllCalls, 0);
  // The settings are written even though the close itself is refused.
  EXPECT_EQ(f.store.GetSetting("Log", "Basic", ""), "True");
  EXPECT_EQ(f.store.GetSetting("Log", "Detailed", ""), "False");
  f.manager.Show();
  EXPECT_EQ(f.List()->topLevelItemCount(), 1) << "the list survives hiding";
}

TEST(FrmLogTest, CloseButtonSavesTheSettingsAndHides) {
  LogWindowFixture f;
  f.manager.Show();
  f.Control<QCheckBox>("chkPopupOnErrors")->click();
  f.Control<QRadioButton>("optError")->click();
  f.Control<QPushButton>("cmdClose")->click();
  EXPECT_FALSE(f.Window()->isVisible());
  EXPECT_TRUE(f.manager.Loaded());
  EXPECT_EQ(f.unloadAllCalls, 0);
  // The level flags are stored as "True" or "False" but the check box as "0". The default "absent"
  // tells a key that was never written from one with a wrong value.
  const std::pair<const char*, const char*> saved[] = {
      {"PopupOnErrors", "0"}, {"Init", "False"}, {"Error", "True"}, {"Basic", "False"}, {"Detailed", "False"}};
  for (const auto& [key, value] : saved) EXPECT_EQ(f.store.GetSetting("Log", key, "absent"), value) << key;
}

TEST(FrmLogTest, AfterAFatalErrorClosingTheLogUnloadsEveryWindow) {
  enum class How { CloseBox, CloseButton };
  for (How how : {How::CloseBox, How::CloseButton}) {
    LogWindowFixture f;
    f.fatal = true;
    f.log.dLog(1, "Load: Can't continue without a valid C3 directory");
    // Kept apart from the manager, which forgets the window at once while the object lives on
    // until the deferred deletes run. Deleting it immediately would destroy it in the middle of
    // its own close or click handling.
    QPointer<frmLog> window = f.Window();
    ASSERT_TRUE(window->isVisible()) << "the error showed the window";
    if (how == How::CloseBox)
      window->close();
    else
      f.Control<QPushButton>("cmdClose")->click();
    EXPECT_EQ(f.unloadAllCalls, 1);
    EXPECT_FALSE(f.manager.Loaded());
    EXPECT_TRUE(f.store.Has("Log", "Detailed"));
    f.RunDeferredDeletes();
    EXPECT_TRUE(window.isNull()) << "the window was destroyed";
  }
}

TEST(FrmLogTest, UnloadSavesResetsAndTheNextMessageCreatesAFreshHiddenWindow) {
  LogWindowFixture f;
  f.manager.Show();
  f.log.dLog(2, "Saving settings");
  f.Control<QRadioButton>("optInit")->click();
  QPointer<frmLog> old = f.Window();

  f.manager.Unload();
  EXPECT_FALSE(f.manager.Loaded());
  // Saving has to come before the reset: the store holds the Init choice, while the options in
  // memory are back at their defaults. In the other order the choice would be lost.
  EXPECT_EQ(f.store.GetSetting("Log", "Init", ""), "True");
  EXPECT_EQ(f.log.Options(), LogOptions{}) << "back to Detailed with popup";
  EXPECT_EQ(f.unloadAllCalls, 0);
  f.RunDeferredDeletes();
  EXPECT_TRUE(old.isNull());
  f.manager.Unload();  // unloading an unloaded window does nothing
  // Clearing without a window must not create one.
  f.manager.ClearList();
  EXPECT_FALSE(f.manager.Loaded());

  f.log.dLog(4, "Rescan: Restarting...");
  ASSERT_TRUE(f.manager.Loaded());
  EXPECT_FALSE(f.Window()->isVisible());
  ASSERT_EQ(f.List()->topLevelItemCount(), 1) << "the old list is gone";
  EXPECT_EQ(f.List()->topLevelItem(0)->text(0), "Rescan: Restarting...");
  // The new window follows the reset options, not the stored Init choice: creating it does not
  // load the settings. That is also why the level 4 message above was listed.
  EXPECT_TRUE(f.Control<QRadioButton>("optDetailed")->isChecked());
  // Both lines are searched for as one string, which shows that the file carries on across the
  // unload with nothing written in between.
  EXPECT_NE(f.FileText().find("[2] 12:34:56 Saving settings\r\n[4] 12:34:56 Rescan: Restarting...\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kav

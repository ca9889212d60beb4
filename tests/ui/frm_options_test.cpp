/*
 * Drives the options window through its controls and its public methods, with two callbacks
 * standing in for the image cache: one reports a size, the other empties it. The size label
 * changes on load, on Update and on Flush, and a change in between goes unseen. Closing hides the
 * window and is refused until MarkUnloading has been called.
 */
#include "ui/frm_options.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace kav {
namespace {

// The callbacks capture this fixture's address, so it must not be copied or moved. The counters
// come before the window because loading it already asks for the size.
struct OptionsFixture {
  int64_t size = 204;
  int flushes = 0;
  frmOptions window{[this] { return size; }, [this] {
                      ++flushes;
                      size = 0;
                    }};
  template <class T>
  T* Control(const char* name) {
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
};

TEST(FrmOptionsTest, ControlsCaptionsAndTheSizeShownOnLoad) {
  OptionsFixture f;
  EXPECT_EQ(f.window.windowTitle(), "Options");
  EXPECT_EQ(f.Control<QCheckBox>("chkUseCache")->text(), "Use image cache");
  EXPECT_TRUE(f.Control<QCheckBox>("chkUseCache")->isChecked());
  EXPECT_EQ(f.Control<QLabel>("Label1")->text(),
            "Warning - This is approximately 25% faster, but it was less tested. If the program fails, disable it "
            "and try again.");
  EXPECT_EQ(f.Control<QLabel>("Label2")->text(), "Current size:");
  // 204 bytes over 1024 is 0.199, shown as 0.20.
  EXPECT_EQ(f.Control<QLabel>("lblSize")->text(), "0.20Kb") << "loading the window shows the size once";
  EXPECT_EQ(f.Control<QPushButton>("cmdUpdate")->text(), "Update");
  EXPECT_EQ(f.Control<QPushButton>("cmdFlush")->text(), "Flush");
  EXPECT_EQ(f.Control<QPushButton>("cmdOk")->text(), "Ok");
  EXPECT_FALSE(f.window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(FrmOptionsTest, UpdateFlushOkAndTheCloseBox) {
  OptionsFixture f;
  // 3584 bytes, which is 3.50 Kb once Update reads it.
  f.size = 3 * 1024 + 512;
  EXPECT_EQ(f.Control<QLabel>("lblSize")->text(), "0.20Kb") << "the size is not followed between events";
  f.Control<QPushButton>("cmdUpdate")->click();
  EXPECT_EQ(f.Control<QLabel>("lblSize")->text(), "3.50Kb");
  f.Control<QPushButton>("cmdFlush")->click();
  EXPECT_EQ(f.flushes, 1);
  EXPECT_EQ(f.Control<QLabel>("lblSize")->text(), "0.00Kb");

  f.window.show();
  EXPECT_FALSE(f.window.close()) << "the close box only hides the window";
  EXPECT_FALSE(f.window.isVisible());
  f.window.show();
  f.Control<QPushButton>("cmdOk")->click();
  EXPECT_FALSE(f.window.isVisible());
  // From here on close() is accepted, so the window can't hold up the program's exit.
  f.window.MarkUnloading();
  f.window.show();
  EXPECT_TRUE(f.window.close());
}

TEST(FrmOptionsTest, TheCheckBoxReportsEveryChange) {
  OptionsFixture f;
  std::vector<bool> seen;
  QObject::connect(&f.window, &frmOptions::useCacheChanged, [&](bool on) { seen.push_back(on); });
  f.Control<QCheckBox>("chkUseCache")->click();
  f.window.SetUseCache(true);
  // The click switches off and SetUseCache switches on again: changes made in code are reported
  // like the user's.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(f.window.UseCache());
}

}  // namespace
}  // namespace kav

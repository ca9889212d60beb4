// The z-order editor on the real window: opened from the main window without blocking it, its
// tabs and list, the buttons with their beeps, "Close" writing the drawing-order file while the
// close box does not, and a rescan discarding it.
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "datafiles/zorder_file.h"
#include "editor/zorder_editor.h"
#include "sample_program.h"
#include "screens.h"
#include "ui/frm_zorder.h"
#include "ui/zorder_controller.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::ReadWholeFile;

// Each test starts with the editor already opened through the main window's own button, so the
// click path is exercised too. The pointer in window is borrowed from the controller: a rescan or
// closing the main window makes Window() return null, and a test that goes on afterwards must
// fetch the pointer again, because the helpers below all reach the widgets through it.
struct ZOrderWindow : ::testing::Test {
  ZOrderWindow() {
    program.Control<QPushButton>("cmdZOrder")->click();
    window = program.controller->ZOrder().Window();
  }
  template <class T>
  T* Control(const char* name) { return window->findChild<T*>(name); }
  QTreeWidget* List() { return Control<QTreeWidget>("lvZ"); }
  QString Text(int entry) { return List()->topLevelItem(entry)->text(0); }
  // Gives -1 both for no selection and for several selected rows, so a comparison with an index
  // also proves that exactly one row is selected.
  int SelectedEntry() {
    const QList<QTreeWidgetItem*> selected = List()->selectedItems();
    return selected.size() == 1 ? List()->indexOfTopLevelItem(selected.first()) : -1;
  }
  void SelectEntry(int entry) { List()->setCurrentItem(List()->topLevelItem(entry)); }
  void Click(const char* button) { Control<QPushButton>(button)->click(); }
  std::string ZOrderFile() { return ReadWholeFile(program.programFolder.path() / kZOrderFileName); }
  // A reference to the controller's live table, indexed by view and then by slot, so a read after
  // a click sees the edit without any file being written.
  const ZOrderTableType& Table() { return program.controller->State().ZOrderTable; }

  SampleProgram program;
  frmZOrder* window = nullptr;
};

TEST_F(ZOrderWindow, OpensBesideTheMainWindowWithSixteenTabsAndTheFirstView) {
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(program.Main().isVisible());
  EXPECT_EQ(window->windowModality(), Qt::NonModal);
  EXPECT_EQ(window->windowTitle(), "Z-Order editor");
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed border";

  QTabBar* tabs = Control<QTabBar>("TabStrip");
  ASSERT_EQ(tabs->count(), 16);
  EXPECT_EQ(tabs->tabText(0), "[0]");
  EXPECT_EQ(tabs->tabText(15), "[15]");
  EXPECT_EQ(tabs->currentIndex(), 0);
  // The shipped drawing order, as the load read it from the program folder.
  ASSERT_EQ(List()->topLevelItemCount(), 33);
  // Text and tag are both checked against row 0 of the table, the view of the first tab; the fixed
  // names further down would catch a list and table that agree on the wrong order.
  for (int slot = 0; slot < 33; ++slot) {
    EXPECT_EQ(Text(slot).toStdString(), ZOrderSlotText(Table()[0][slot], program.controller->State().BodyParts));
    EXPECT_EQ(List()->topLevelItem(slot)->data(0, Qt::UserRole).toInt(), Table()[0][slot]) << "the tag is the value";
  }
  EXPECT_EQ(Text(0), "Tail root");
  EXPECT_EQ(Text(7), "Body");
  EXPECT_EQ(Text(32), "<EMPTY>");
  EXPECT_EQ(SelectedEntry(), 0);
  for (const char* name : {"cmdUp", "cmdDown", "cmdCopyFromPrev", "cmdClose"}) {
    EXPECT_NE(Control<QPushButton>(name), nullptr) << name;
  }
  EXPECT_EQ(Control<QPushButton>("cmdCopyFromPrev")->text(), "Copy from previous");
  kavtest::SaveScreen(*window, "zorder_editor.png");
}

TEST_F(ZOrderWindow, ButtonsMoveTheSelectedSlotAndBeepWhereTheyCannot) {
  // Entry 7 is "Body", whose stored value is 0. Moving it up swaps it with entry 6, so "Left
  // radius" drops to 7, the selection follows to 6 and Table()[0][6] becomes 0.
  SelectEntry(7);
  Click("cmdUp");
  EXPECT_EQ(Text(6), "Body");
  EXPECT_EQ(Text(7), "Left radius");
  EXPECT_EQ(SelectedEntry(), 6);
  EXPECT_EQ(Table()[0][6], 0);
  EXPECT_EQ(program.services.beeps, 0);

  // The last of the 33 entries cannot go down and the first cannot go up. The beep counter runs on
  // through the test, so each refused click adds one to the expected number.
  SelectEntry(32);
  Click("cmdDown");
  EXPECT_EQ(program.services.beeps, 1);
  SelectEntry(0);
  Click("cmdUp");
  EXPECT_EQ(program.services.beeps, 2);
  Click("cmdCopyFromPrev");
  EXPECT_EQ(program.services.beeps, 3) << "no view before the first";

  // The second tab shows view 1; copying from the previous view shows the copy at once.
  Control<QTabBar>("TabStrip")->setCurrentIndex(1);
  // View 1 still has its own order here, which shows that the move in view 0 stayed in that view.
  EXPECT_EQ(Text(6), "Left radius");
  Click("cmdCopyFromPrev");
  EXPECT_EQ(Text(6), "Body");
  EXPECT_EQ(Table()[1], Table()[0]);
  EXPECT_EQ(program.services.beeps, 3);
}

TEST_F(ZOrderWindow, CloseWritesTheFileAndTheCloseBoxDoesNot) {
  const std::string shipped = ZOrderFile();
  Control<QTabBar>("TabStrip")->setCurrentIndex(2);
  // The edit makes the table differ from the shipped file; without it the check that the file
  // changed could not hold.
  SelectEntry(7);
  Click("cmdUp");
  Click("cmdClose");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(ZOrderFile(), ZOrderFileText(Table()));
  EXPECT_NE(ZOrderFile(), shipped);

  // Opened again: the same window, on the tab it had.
  program.Control<QPushButton>("cmdZOrder")->click();
  EXPECT_EQ(program.controller->ZOrder().Window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Control<QTabBar>("TabStrip")->currentIndex(), 2);
  EXPECT_EQ(Text(6), "Body");

  // Taken before the second move, which brings "Body" from 6 to 5 in view 2. The file must still
  // equal this text while the table already holds 0 in slot 5.
  const std::string written = ZOrderFile();
  SelectEntry(6);
  Click("cmdUp");
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(ZOrderFile(), written) << "the close box writes nothing";
  EXPECT_EQ(Table()[2][5], 0) << "the change stays in the table";
}

TEST_F(ZOrderWindow, ARescanDiscardsTheWindowAndTheShutdownWritesTheTable) {
  // Any tab but the first will do: it lets a new window on tab 0 be told from the old one kept on
  // tab 5.
  Control<QTabBar>("TabStrip")->setCurrentIndex(5);
  program.Control<QPushButton>("cmdRescan")->click();
  EXPECT_EQ(program.controller->ZOrder().Window(), nullptr);
  program.Control<QPushButton>("cmdZOrder")->click();
  window = program.controller->ZOrder().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Control<QTabBar>("TabStrip")->currentIndex(), 0) << "a new window starts on the first tab";

  SelectEntry(7);
  Click("cmdUp");
  // The close box leaves the file alone, so the match at the end has to come from closing the main
  // window.
  window->close();
  program.Main().close();
  EXPECT_EQ(program.controller->ZOrder().Window(), nullptr);
  EXPECT_EQ(ZOrderFile(), ZOrderFileText(Table())) << "the save-all writes the table";
}

}  // namespace
}  // namespace kav

// The window program started on the generated sample creature, for widget tests that drive the
// real main window, and the console program's picture of the same creature to compare with.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QFocusEvent>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "output/canvas.h"
#include "support/fakes.h"
#include "support/sample_creature.h"
#include "support/temp_dir.h"
#include "ui/frm_main.h"
#include "ui/main_controller.h"
#include "ui/part_lists.h"
#include "ui/modal_guard.h"
#include "ui/tree_check_box.h"

namespace kavtest {

using kav::AppState;
using kav::frmMain;
using kav::kListTagRole;
using kav::MainController;
using kav::MemorySettingsStore;
using kav::PartSettings;
using kav::StartupOptions;

// The program started on the sample creature, with its tool files in a temporary program folder
// and a copy of the sample game of its own in another (the start writes its test file into the
// game folder, and tests run beside each other). A modal dialog that the test has not set up an
// answer for fails the test (RunModal). `start` false leaves the start to the test (to change the
// folders first).
struct SampleProgram {
  explicit SampleProgram(bool start = true) {
    kavtest::CopyShippedDataFiles(programFolder.path());
    kavtest::CopySampleGame(KAVELSTRUM_SAMPLE_DIR, gameFolder.path());
    store.SaveSetting("Config", "C3Dir", GameFolder());
    controller = std::make_unique<MainController>(programFolder.path(), StartupOptions{}, store, services, &documents);
    controller->RunModal = FailOnModal;
    if (start) controller->Start();
  }
  // The program's own copy of the sample game.
  std::string GameFolder() const { return gameFolder.str(); }
  frmMain& Main() { return controller->MainWindow(); }
  template <class T>
  T* Control(const char* name) { return Main().findChild<T*>(name); }
  AppState& State() { return controller->State(); }
  PartSettings& Record(int element) { return State().PartSettingsTable[element]; }

  QTreeWidgetItem* Node(int element) { return Main().NodesInAddOrder().at(element); }
  // A mouse click on a node's text, or on its check box.
  void ClickNode(int element) { ClickItem(Control<QTreeWidget>("tvParts"), Node(element)); }
  void CheckNode(int element, bool checked) {
    if ((Node(element)->checkState(0) == Qt::Checked) == checked) return;
    QTreeWidget* tree = Control<QTreeWidget>("tvParts");
    tree->scrollToItem(Node(element));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, kav::CheckBoxRect(tree, Node(element)).center());
  }
  void ClickItem(QTreeWidget* list, QTreeWidgetItem* item) {
    list->scrollToItem(item);
    // A row wider than the view is clicked on its first column.
    const QRect row = list->visualItemRect(item);
    const QPoint at = row.width() <= list->viewport()->width() ? row.center() : QPoint(row.left() + 10, row.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  QTreeWidgetItem* EntryWithTag(const char* list, const QString& tag) {
    QTreeWidget* view = Control<QTreeWidget>(list);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      if (view->topLevelItem(i)->data(0, kListTagRole).toString() == tag) return view->topLevelItem(i);
    }
    return nullptr;
  }
  void ChooseMode(const char* name) { Control<QRadioButton>(name)->click(); }
  void Click(const char* button) { Control<QPushButton>(button)->click(); }
  // Focus entering and leaving a text box the way a Tab key press moves it.
  void Focus(QLineEdit* box, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(type, reason);
    QApplication::sendEvent(box, &event);
  }
  QImage Picture() { return Main().GetCanvas().Composite().convertToFormat(QImage::Format_RGB32); }
  std::string LogText() const { return ReadWholeFile(programFolder.path() / "kavelstrum.log"); }
  // Opens a menu of the menu bar with a click on its title, then clicks its entry `entry`, as a hand does.
  void ChooseFromMenu(const char* menuName, QAction* entry) {
    QMenuBar* bar = Main().MenuBar();
    QMenu* menu = Main().findChild<QMenu*>(menuName);
    ASSERT_NE(menu, nullptr) << menuName;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << menuName << " did not open";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  }

  TempDir programFolder;
  TempDir gameFolder;
  MemorySettingsStore store;
  FakeServices services;
  FakeDocumentOpener documents;  // the help page is never opened in a real browser
  std::unique_ptr<MainController> controller;
};

// What a file dialog answered by AnswerNextSaveDialog showed.
struct SaveDialogSeen {
  bool shown = false;
  QString folder;       // the folder it started in
  QStringList filters;  // its file types
  QString proposed;     // the name it proposed
};

// Answers the next file dialog as a hand does: `typeDowns` presses of the Down key in its file type
// box, then `typed` typed over what its name box proposed, and Return.
inline void AnswerNextSaveDialog(QObject* context, const QString& typed, int typeDowns, SaveDialogSeen& seen) {
  QTimer::singleShot(0, context, [typed, typeDowns, &seen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no file dialog showing";
      if (QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
      return;
    }
    seen.shown = true;
    seen.folder = dialog->directory().absolutePath();
    seen.filters = dialog->nameFilters();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (types == nullptr || name == nullptr) {
      ADD_FAILURE() << "the dialog has no type box or name box";
      dialog->reject();
      return;
    }
    for (int i = 0; i < typeDowns; ++i) QTest::keyClick(types, Qt::Key_Down);
    seen.proposed = name->text();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, typed);
    QTest::keyClick(name, Qt::Key_Return);
  });
}

// Runs the console program on the program's copy of the sample game and reads the picture it wrote.
// The drawing order is the one of the window's program folder.
// `extra` options go before the part options.
inline QImage ComposedByTheConsole(SampleProgram& program, const std::vector<std::string>& partOptions,
                                   const std::vector<std::string>& extra = {}) {
  TempDir dir;
  std::vector<std::string> args = {"compose", "--game", program.GameFolder(), "--data", program.programFolder.str()};
  args.insert(args.end(), extra.begin(), extra.end());
  for (const std::string& option : partOptions) {
    args.push_back("--part");
    args.push_back(option);
  }
  const auto out = dir.path() / "picture.png";
  args.push_back("--out");
  args.push_back(out.string());
  kavtest::CliRun run = kavtest::RunCliIn(dir, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
}

}  // namespace kavtest

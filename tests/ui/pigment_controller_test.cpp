/*
 * Drives the pigment editor dialog, its presets and the main window's pigment list through a whole
 * program started on the sample creature. Tests reach the dialog directly through the controller's
 * Pigments(), or let the panel open it, in which case the RunModal hook hands it to a DialogPlayer
 * that fills in the controls and closes it. Results are read from list rows, part records, the
 * files left after shutdown and the drawn picture, which is compared with the console program's. A
 * DialogPlayer has to be attached before the first action that opens the dialog.
 */
#include "ui/pigment_controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <filesystem>
#include <functional>

#include "datafiles/pigment_presets_file.h"
#include "ui/frm_log.h"
#include "ui/frm_pigment.h"
#include "ui/log_window.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui/up_down.h"
#include "ui_frm_pigment.h"

namespace kav {
namespace {

using kavtest::ComposedByTheConsole;
using kavtest::SampleProgram;

// Plays the user of the pigment editor: `fill` changes the real dialog's controls, then Ok or
// Cancel is clicked (or the close box used).
struct DialogPlayer {
  enum class Close { Ok, Cancel, CloseBox };
  // Replaces the fixture's RunModal, which fails the test on a dialog. The hook captures this
  // player by pointer, so the player must stay at the same address for as long as the program can
  // open a dialog.
  void Attach(SampleProgram& program) {
    program.controller->RunModal = [this](QDialog& dialog) {
      auto* pigment = qobject_cast<frmPigment*>(&dialog);
      ASSERT_NE(pigment, nullptr);
      ++shown;
      pigment->show();
      // Runs before the dialog is closed, so what it types is there when Ok reads the controls.
      // The same `fill` is played at each showing until a test replaces it.
      if (fill) fill(*pigment);
      if (close == Close::Ok) pigment->ui()->cmdOk->click();
      if (close == Close::Cancel) pigment->ui()->cmdCancel->click();
      if (close == Close::CloseBox) pigment->close();
    };
  }
  std::function<void(frmPigment&)> fill;
  Close close = Close::Ok;
  int shown = 0;
};

// The exact match keeps "Mask" from also finding "Mask (Exclude)". For an unknown name value(0)
// gives a null item instead of reading past the end of an empty result.
void ChooseEffect(frmPigment& dialog, const char* name) {
  QListWidget* effects = dialog.ui()->lstEffects;
  effects->setCurrentItem(effects->findItems(name, Qt::MatchExactly).value(0));
}

// Fills the value boxes from box 0 upwards, one text each; boxes beyond the last text keep what
// they hold. Each box is cleared first, because key clicks add to the text already there.
void Type(frmPigment& dialog, std::initializer_list<const char*> texts) {
  int k = 0;
  for (const char* text : texts) {
    dialog.Box(k)->clear();
    QTest::keyClicks(dialog.Box(k++), text);
  }
}

// Reads as many texts as the list has columns, so blank cells show up as empty strings in the
// comparison. The row must exist.
QStringList ListTexts(QTreeWidget* list, int row) {
  QStringList texts;
  for (int column = 0; column < list->columnCount(); ++column) texts << list->topLevelItem(row)->text(column);
  return texts;
}

// A double-click as the window system delivers it: a click, then the second press as a
// double-click, then its release.
void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A double-click with the mouse on an entry's first column.
void DoubleClickEntry(QTreeWidget* list, int row) {
  // The rectangle is in viewport coordinates, so the events go to the viewport and not to the list
  // widget itself. Nothing is scrolled here: the row must already be in view.
  DoubleClick(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
}

// A point of the list below its last entry.
QPoint BelowTheEntries(QTreeWidget* list) {
  const int count = list->topLevelItemCount();
  // An empty list has no last entry to measure, so its bottom counts as 0 and the point becomes
  // (20, 20).
  const int bottom = count == 0 ? 0 : list->visualItemRect(list->topLevelItem(count - 1)).bottom();
  return QPoint(20, bottom + 20);
}

TEST(PigmentEditorWindowTest, ControlsAndTheEnablesOfEachEffect) {
  SampleProgram program;
  ASSERT_TRUE(program.controller->Pigments().DialogLoaded()) << "start-up loads it with the presets";
  frmPigment& dialog = program.controller->Pigments().Dialog();
  Ui::frmPigment* ui = dialog.ui();
  EXPECT_EQ(dialog.windowTitle(), "Pigment editor");
  EXPECT_EQ(ui->fraAmount->title(), "Rotate/Swap");
  EXPECT_EQ(ui->fraSettings->title(), "Settings");
  EXPECT_EQ(ui->lblAmount->text(), "Amount:");
  EXPECT_EQ(ui->txtRSAmount->text(), "128");
  EXPECT_EQ(ui->lblHeader_0->text(), "Tint/Original range");
  EXPECT_EQ(ui->lblHeader_1->text(), "Final range");
  EXPECT_EQ(ui->lvPresets->columnCount(), 15);
  EXPECT_EQ(ui->lvPresets->headerItem()->text(2), "A");
  EXPECT_EQ(ui->lvPresets->headerItem()->text(14), "12");
  ASSERT_EQ(ui->lstEffects->count(), 8);
  EXPECT_EQ(ui->lstEffects->currentRow(), 0) << "Tint";
  for (int k = 0; k < 12; ++k) EXPECT_EQ(dialog.Box(k)->text(), k < 3 ? "128" : "0") << k;
  EXPECT_EQ(ui->fraGenomeTint->title(), "Genome tint");
  const char* tintLabels[] = {"Red", "Green", "Blue", "Rotation", "Swap"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(dialog.findChild<QLabel*>(QString("lblGenomeTint_%1").arg(k))->text(), tintLabels[k]);
  }

  // Each number says how many of the twelve value boxes the effect enables, counted from box 0:
  // "Mask" with 6 enables boxes 0 to 5 and leaves 6 to 11 disabled. A 0 stands for the effects
  // that use other controls.
  const std::pair<const char*, int> effects[] = {{"Tint", 3},  {"Rotation", 0}, {"Swap", 0},
                                                 {"Range", 12}, {"Invert", 3},   {"Mask", 6},
                                                 {"Mask (Exclude)", 6}, {"Genome tint", 0}};
  dialog.show();
  for (const auto& [name, boxes] : effects) {
    ChooseEffect(dialog, name);
    const bool genomeTint = std::string(name) == "Genome tint";
    // True for Rotation and Swap only. Genome tint also has 0 in the table, but it uses its own
    // five boxes and not the amount.
    const bool amount = boxes == 0 && !genomeTint;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(dialog.GenomeTintBox(k)->isEnabled(), genomeTint) << name << " " << k;
    EXPECT_EQ(dialog.GenomeTintUpDown(4)->isEnabled(), genomeTint) << name;
    // The rows of the effect list must stay in the order of EffectTable, since the row number is
    // used as the index into it.
    EXPECT_EQ(ui->lstEffects->currentItem()->data(kListTagRole).toInt(), EffectTable[ui->lstEffects->currentRow()].Code);
    for (int k = 0; k < 12; ++k) {
      EXPECT_EQ(dialog.Box(k)->isEnabled(), k < boxes) << name << " box " << k;
      EXPECT_EQ(dialog.BoxUpDown(k)->isEnabled(), k < boxes) << name << " up-down " << k;
    }
    EXPECT_EQ(ui->Label_0->isEnabled(), !amount && !genomeTint) << name;
    EXPECT_EQ(ui->lblHeader_1->isEnabled(), !amount && !genomeTint) << name;
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from the different widget classes.
    for (QWidget* control : {static_cast<QWidget*>(ui->lblAmount), static_cast<QWidget*>(ui->txtRSAmount),
                             static_cast<QWidget*>(ui->udAmount)}) {
      EXPECT_EQ(control->isEnabled(), amount) << name;
    }
  }
  dialog.hide();
}

TEST(PigmentEditorWindowTest, SwatchesUpDownsAndTheCloseBox) {
  SampleProgram program;
  frmPigment& dialog = program.controller->Pigments().Dialog();
  dialog.show();
  // Read before the typing, to show that new values in boxes 0 to 2 recolour the first swatch
  // alone.
  const QColor second = dialog.Swatch(1)->palette().color(QPalette::Window);
  Type(dialog, {"255", "0", "0"});
  EXPECT_EQ(dialog.Swatch(0)->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(dialog.Swatch(1)->palette().color(QPalette::Window), second);

  // The arrows step by one within 0..255; typing is free.
  dialog.BoxUpDown(0)->Step(1);
  EXPECT_EQ(dialog.Box(0)->text(), "255");
  dialog.BoxUpDown(1)->Step(-1);
  EXPECT_EQ(dialog.Box(1)->text(), "0");
  // 300 is first brought back to 255 and then lowered by one, giving 254. Stepping first and
  // limiting afterwards would give 255.
  dialog.Box(2)->setText("300");
  dialog.BoxUpDown(2)->Step(-1);
  EXPECT_EQ(dialog.Box(2)->text(), "254");

  // The close box hides the dialog, says "CANCEL" and keeps its fields.
  dialog.Model().Fields.Tag.clear();
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Model().Fields.Tag, "CANCEL");
  EXPECT_TRUE(program.controller->Pigments().DialogLoaded());
  EXPECT_EQ(program.controller->Pigments().Dialog().Box(0)->text(), "255");
}

TEST(PigmentEditorWindowTest, PresetsAddApplyAndDeleteInTheDialog) {
  SampleProgram program;
  frmPigment& dialog = program.controller->Pigments().Dialog();
  Ui::frmPigment* ui = dialog.ui();
  dialog.show();
  // The sample program starts with the presets of its data files, so this count is also the row at
  // which the next added preset appears.
  const int shipped = ui->lvPresets->topLevelItemCount();
  ChooseEffect(dialog, "Range");
  ui->txtRSAmount->setText("64");
  Type(dialog, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  // Stands in for the name prompt. The new row holds the name, the effect code (201 for Range),
  // the amount and the twelve values, 15 columns in all; the amount 64 is stored although Range
  // does not use it.
  dialog.AskPresetName = [] { return std::optional<QString>("Sky"); };
  ui->cmdAdd->click();
  ASSERT_EQ(ui->lvPresets->topLevelItemCount(), shipped + 1);
  EXPECT_EQ(ListTexts(ui->lvPresets, shipped),
            QStringList({"Sky", "201", "64", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

  int beeps = program.services.beeps;
  dialog.AskPresetName = [] { return std::optional<QString>(""); };
  ui->cmdAdd->click();
  EXPECT_EQ(program.services.beeps, beeps + 1) << "an empty name beeps";
  EXPECT_EQ(ui->lvPresets->topLevelItemCount(), shipped + 1);

  // Moves the effect, the amount and all boxes away from the preset, so the checks after the click
  // can pass only if the click restores them. Box 11 being enabled shows that the enables follow
  // the restored effect too.
  ChooseEffect(dialog, "Swap");
  for (int k = 0; k < 12; ++k) dialog.Box(k)->setText("0");
  ui->txtRSAmount->setText("1");
  program.ClickItem(ui->lvPresets, ui->lvPresets->topLevelItem(shipped));
  EXPECT_EQ(ui->lstEffects->currentItem()->text(), "Range");
  EXPECT_EQ(ui->txtRSAmount->text(), "64");
  for (int k = 0; k < 12; ++k) EXPECT_EQ(dialog.Box(k)->text(), QString::number(k + 1));
  EXPECT_TRUE(dialog.Box(11)->isEnabled());

  dialog.AskPresetName = [] { return std::optional<QString>("Dusk"); };
  ui->cmdAdd->click();
  ui->lvPresets->setCurrentItem(ui->lvPresets->topLevelItem(shipped + 1));
  ui->cmdDelete->click();
  ASSERT_EQ(ui->lvPresets->topLevelItemCount(), shipped + 1);
  EXPECT_EQ(ui->lvPresets->currentItem()->text(0), "Sky") << "the new last one is selected";
  dialog.hide();
}

TEST(PigmentEditorWindowTest, PresetsAreSavedAtShutdownAndReloadedByARescan) {
  // The start is held back so that the presets file can be removed first. A missing file is no
  // error: the start completes with an empty preset list.
  SampleProgram program(false);
  const std::filesystem::path file = program.programFolder.path() / "pigments.txt";
  std::filesystem::remove(file);
  program.controller->Start();
  ASSERT_TRUE(program.State().InitDone);
  frmPigment& dialog = program.controller->Pigments().Dialog();
  EXPECT_EQ(dialog.ui()->lvPresets->topLevelItemCount(), 0);
  dialog.AskPresetName = [] { return std::optional<QString>("Warm, light"); };
  dialog.ui()->cmdAdd->click();

  // A rescan keeps the dialog and refills its presets from the file, which has none yet.
  program.Click("cmdRescan");
  ASSERT_TRUE(program.controller->Pigments().DialogLoaded());
  EXPECT_EQ(&program.controller->Pigments().Dialog(), &dialog);
  EXPECT_EQ(dialog.ui()->lvPresets->topLevelItemCount(), 0);

  // The preset has to be added again because the rescan dropped the unsaved one. The name prompt
  // set above still answers, as the dialog is the same object. Closing the main window then writes
  // the file and unloads the dialog, so `dialog` must not be used after it.
  dialog.ui()->cmdAdd->click();
  program.Main().close();
  EXPECT_FALSE(program.controller->Pigments().DialogLoaded());
  // The quotes keep the comma inside the name from splitting it. After the name come code 200 for
  // Tint, the amount 128, three values of 128 and nine zeros, the dialog's starting values.
  EXPECT_EQ(kavtest::ReadWholeFile(file), "\"Warm, light\",\"200\",\"128\",\"128\",\"128\",\"128\",\"0\",\"0\",\"0\","
                                          "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n");
  EXPECT_NE(kavtest::ReadWholeFile(program.programFolder.path() / "kavelstrum.log").find("Saving pigmenting presets"),
            std::string::npos);
}

TEST(PigmentEditorWindowTest, AFatalErrorSavesNoPresets) {
  // Without the breed names file the load stops after the presets were read.
  SampleProgram program(false);
  std::filesystem::remove(program.programFolder.path() / "breeds.txt");
  const std::filesystem::path file = program.programFolder.path() / "pigments.txt";
  // Taken before the start, to compare with the file at the end. The preset "Lost" makes the
  // dialog's list differ from the file, so a save at shutdown would be noticed.
  const std::string presets = kavtest::ReadWholeFile(file);
  program.controller->Start();
  ASSERT_TRUE(program.State().FatalError);
  ASSERT_TRUE(program.controller->Pigments().DialogLoaded());
  program.controller->Pigments().Dialog().AskPresetName = [] { return std::optional<QString>("Lost"); };
  program.controller->Pigments().Dialog().ui()->cmdAdd->click();

  program.controller->LogWindow().Window()->findChild<QPushButton*>("cmdClose")->click();
  EXPECT_TRUE(program.controller->Ended());
  EXPECT_FALSE(program.controller->Pigments().DialogLoaded());
  EXPECT_EQ(kavtest::ReadWholeFile(file), presets);
}

TEST(PigmentListPanelTest, AddEditMoveAndDeleteThroughThePanel) {
  SampleProgram program;
  DialogPlayer player;
  player.Attach(program);
  program.Main().show();
  program.ClickNode(1);
  QTabWidget* pages = program.Control<QTabWidget>("tsPart");
  // The page is changed with a real click on its tab so that the list is visible and laid out; the
  // mouse positions used below are computed from its rows.
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
  QTreeWidget* list = program.Control<QTreeWidget>("lvPigment");
  ASSERT_TRUE(list->isVisible());
  // A double-click on the empty list beeps and opens nothing.
  program.services.beeps = 0;
  DoubleClick(list->viewport(), BelowTheEntries(list));
  EXPECT_EQ(program.services.beeps, 1);
  EXPECT_EQ(player.shown, 0);

  player.fill = [](frmPigment& dialog) {
    ChooseEffect(dialog, "Tint");
    Type(dialog, {"128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  };
  program.Click("cmdAddPigment");
  // Ok on an added Tint gives a row with the name and all twelve values, including those the
  // effect does not use. A Swap row shows its amount in the first value column and leaves the
  // other eleven blank.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(ListTexts(list, 0), QStringList({"Tint", "128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(list->topLevelItem(0)->data(0, kListTagRole).toString(), "200");

  player.fill = [](frmPigment& dialog) {
    ChooseEffect(dialog, "Swap");
    dialog.ui()->txtRSAmount->setText("100");
  };
  program.Click("cmdAddPigment");
  EXPECT_EQ(ListTexts(list, 1), QStringList({"Swap", "100", "", "", "", "", "", "", "", "", "", "", ""}));
  program.Click("cmdSet");
  // The amount is stored as the first parameter and the other eleven are zero. Autosave is not
  // switched on in this test, so cmdSet is clicked before the record is read.
  EXPECT_EQ(program.Record(1).Pigments[1].Param, (std::array<int32_t, 12>{100}));

  // Cancel changes nothing; the close box is a cancel.
  for (DialogPlayer::Close close : {DialogPlayer::Close::Cancel, DialogPlayer::Close::CloseBox}) {
    player.close = close;
    // Types a value that differs from the stored 128, so an entry changed in spite of the cancel
    // would show 1.
    player.fill = [](frmPigment& dialog) { Type(dialog, {"1"}); };
    DoubleClickEntry(list, 0);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "128");
  }

  // Double-click edits the entry under the mouse; below the entries, the selected one.
  player.close = DialogPlayer::Close::Ok;
  // `fill` is still the one from the loop, typing 1; this time Ok keeps it.
  DoubleClickEntry(list, 0);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "1");
  player.fill = [](frmPigment& dialog) { Type(dialog, {"2"}); };
  // Row 0 is still selected from the double-click before, so it is the one edited: its value goes
  // from 1 to 2 and row 1 keeps 100.
  DoubleClick(list->viewport(), BelowTheEntries(list));
  EXPECT_EQ(list->topLevelItem(0)->text(1), "2");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "100");

  const int beeps = program.services.beeps;
  program.Click("cmdPigmentUp");
  EXPECT_EQ(program.services.beeps, beeps + 1) << "nothing above the first";
  // The order becomes Swap, Tint and the selection moves along with Tint. That is why the delete
  // that follows removes Tint and leaves Swap.
  program.Click("cmdPigmentDown");
  EXPECT_EQ(list->topLevelItem(1)->text(0), "Tint");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  program.Click("cmdDelPigment");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Swap");
  // Two adds, two dismissed edits and two confirmed ones. The double-click on the empty list
  // opened nothing and is not counted.
  EXPECT_EQ(player.shown, 6);
}

TEST(PigmentListPanelTest, AddingATintToTheHeadRedrawsAtOnce) {
  SampleProgram program;
  DialogPlayer player;
  player.Attach(program);
  // With both boxes checked, adding the pigment is enough to update the record and the picture; no
  // click on cmdSet or cmdMake follows the add.
  program.Control<QCheckBox>("chkAutosave")->setChecked(true);
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  program.ClickNode(1);
  program.Control<QTabWidget>("tsPart")->setCurrentIndex(1);
  program.Click("cmdMake");
  const QImage before = program.Picture();
  player.fill = [](frmPigment& dialog) {
    ChooseEffect(dialog, "Tint");
    Type(dialog, {"255", "128", "128"});
  };
  program.Click("cmdAddPigment");
  EXPECT_EQ(program.Record(1).Pigments[0].Effect, kEffectTint);
  const QImage tinted = program.Picture();
  // Guards the comparison below: two pictures that both lack the tint would also be equal.
  EXPECT_NE(tinted, before);
  EXPECT_EQ(tinted, ComposedByTheConsole(program, {"Head:pigment=Tint:255/128/128"}));
}

TEST(PigmentListPanelTest, AGenomeTintTypedInItsFiveBoxesDrawsWhatTheConsoleComposes) {
  SampleProgram program;
  DialogPlayer player;
  player.Attach(program);
  program.Control<QCheckBox>("chkAutosave")->setChecked(true);
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  // In this mode one add reaches the records of all parts, not just the clicked node, which is why
  // 17 records are checked and the console gets "all:" instead of a part name.
  program.ChooseMode("optAll");
  program.ClickNode(1);
  player.fill = [](frmPigment& dialog) {
    ChooseEffect(dialog, "Genome tint");
    const char* typed[] = {"200", "90", "140", "40", "220"};
    for (int k = 0; k < 5; ++k) {
      dialog.GenomeTintBox(k)->clear();
      QTest::keyClicks(dialog.GenomeTintBox(k), typed[k]);
    }
    // Raises the typed 200 to 201, so the up-down is shown to write to the same box. The expected
    // rows, records and console option all use 201.
    dialog.GenomeTintUpDown(0)->Step(1);
    kavtest::SaveScreen(dialog, "pigment_editor_genome_tint.png");
    EXPECT_EQ(dialog.Box(0)->text(), "201") << "the labelled boxes are value boxes 0 to 4";
    EXPECT_EQ(dialog.Box(4)->text(), "220");
  };
  program.Click("cmdAddPigment");
  QTreeWidget* list = program.Control<QTreeWidget>("lvPigment");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(ListTexts(list, 0),
            QStringList({"Genome tint", "201", "90", "140", "40", "220", "0", "0", "0", "0", "0", "0", "0"}));
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(program.Record(k).Pigments[0].Effect, kEffectGenomeTint) << k;
    // Only five numbers are given; the array's other seven elements are zero.
    EXPECT_EQ(program.Record(k).Pigments[0].Param, (std::array<int32_t, 12>{201, 90, 140, 40, 220})) << k;
  }
  EXPECT_EQ(program.Picture(), ComposedByTheConsole(program, {"all:pigment=Genome tint:201/90/140/40/220"}));

  // Editing it again shows its five numbers in the labelled boxes.
  player.fill = [](frmPigment& dialog) {
    EXPECT_TRUE(dialog.ui()->fraGenomeTint->isEnabled());
    EXPECT_EQ(dialog.GenomeTintBox(0)->text(), "201");
    EXPECT_EQ(dialog.GenomeTintBox(3)->text(), "40");
  };
  program.Control<QTabWidget>("tsPart")->setCurrentIndex(1);
  program.Main().show();
  // The add above worked through click() with the window never shown. A double-click needs the
  // position of a row, so the page is chosen and the window exposed first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.Main()));
  DoubleClickEntry(list, 0);
  EXPECT_EQ(player.shown, 2);
}

}  // namespace
}  // namespace kav

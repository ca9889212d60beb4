// The Body data editor window driven as a user drives it: Tools › Body data editor…, the choice
// boxes by keyboard, handles dragged with the mouse at 4x, the arrow keys, the X box, Undo / Redo /
// Save / Close by their standard keys; the live creature compared with what the console composes
// from the saved file. Files with LF line ends, damaged lines, files that cannot be read, changed on
// the disk, read-only or behind a link, and the questions their saves ask, answered by clicking
// the real message boxes.
#include "ui/body_data_controller.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/att_table.h"
#include "gamedata/att_cache.h"
#include "gamedata/att_files.h"
#include "gamedata/att_text.h"
#include "ui/breeds_controller.h"
#include "ui/frm_breeds.h"
#include "ui_frm_breeds.h"
#include "ui/attachment_point_view.h"
#include "ui/creature_preview.h"
#include "ui/frm_body_data.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui_frm_body_data.h"

namespace kav {
namespace {

using kavtest::SampleProgram;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Opens the editor through the main window's Tools menu with the mouse, and makes it the active window.
frmBodyData& OpenFromTheMenu(SampleProgram& program) {
  frmMain& main = program.Main();
  main.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
  QMenuBar* bar = main.MenuBar();
  auto* tools = bar->findChild<QMenu*>("menuTools");
  auto* entry = main.findChild<QAction*>("actBodyDataEditor");
  EXPECT_TRUE(tools && entry);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }));
  QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(entry).center());
  frmBodyData& window = program.controller->BodyData().Window();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }));
  // The menu gives the focus back to the main window as it closes: the editor is made active after it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tools->isVisible(); }));
  QTest::qWait(50);
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::activeWindow(), &window);
  return window;
}

// Moves a choice box to `index` with the arrow keys, as a user with the keyboard does.
void ChooseByKeys(QComboBox* box, int index) {
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

struct EditorWindow {
  explicit EditorWindow(SampleProgram& p) : program(p), window(OpenFromTheMenu(p)), ui(window.ui()) {}
  BodyDataEditor& Editor() { return program.controller->BodyData().Editor(); }
  ATTPoint Point(int pose, int point) { return Editor().Current().Points()[pose][point]; }
  AttachmentPointView* View() { return ui->picSprite; }
  // Presses the handle of `point`, moves the mouse by `by` in three steps and releases it.
  void Drag(int point, QPoint by) {
    const QPoint start = View()->ViewPosition(QPoint(Point(Editor().Choice().Pose, point).X, Point(Editor().Choice().Pose, point).Y));
    QTest::mousePress(View(), Qt::LeftButton, {}, start);
    ASSERT_EQ(View()->Selected(), point);
    QTest::mouseMove(View(), start + by / 3);
    QTest::mouseMove(View(), start + by * 2 / 3);
    QTest::mouseMove(View(), start + by);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, start + by);
  }
  SampleProgram& program;
  frmBodyData& window;
  Ui::frmBodyData* ui;
};

TEST(BodyDataWindow, DraggingAHandleMovesItsPointByTheDraggedPixelsOverTheZoomAndTheKeysMoveItToo) {
  SampleProgram program;
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, FindPartByName(program.State().BodyParts, "Left thigh"));
  ChooseByKeys(e.ui->cmbPose, 2);
  ASSERT_EQ(e.Editor().Choice().CataloguePart, 2);
  ASSERT_EQ(e.Editor().Choice().Pose, 2);
  ASSERT_EQ(e.ui->spnZoom->value(), 4);
  EXPECT_EQ(e.ui->lvPoints->topLevelItem(0)->text(1), "Hangs on Body");
  EXPECT_EQ(e.ui->lvPoints->topLevelItem(1)->text(1), "Left shin");

  const ATTPoint before = e.Point(2, 1);
  const QImage pictureBefore = program.controller->BodyData().LiveCanvas().Composite().copy();
  e.Drag(1, QPoint(12, -8));  // 3 and -2 image pixels at 4x
  EXPECT_EQ(e.Point(2, 1), (ATTPoint{before.X + 3, before.Y - 2}));
  EXPECT_NE(program.controller->BodyData().LiveCanvas().Composite(), pictureBefore) << "the creature follows";
  EXPECT_EQ(e.ui->spnX->value(), before.X + 3);
  EXPECT_TRUE(e.window.windowTitle().startsWith("c04a.att*")) << "the name on disk: " << e.window.windowTitle().toStdString();

  // At 8x the same screen distance is half as many pixels; a move of less than half a pixel snaps back.
  e.ui->spnZoom->setFocus();
  while (e.ui->spnZoom->value() < 8) QTest::keyClick(e.ui->spnZoom, Qt::Key_Up);
  e.Drag(1, QPoint(-16, 3));
  EXPECT_EQ(e.Point(2, 1), (ATTPoint{before.X + 1, before.Y - 2}));

  // The arrow keys move the selected point; with Shift by 10.
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  QTest::keyClick(e.View(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(e.Point(2, 1), (ATTPoint{before.X + 2, before.Y + 8}));

  // Each drag and each key is one step back.
  for (int step = 0; step < 4; ++step) QTest::keySequence(&e.window, QKeySequence::Undo);
  EXPECT_EQ(e.Point(2, 1), before);
  EXPECT_EQ(program.controller->BodyData().LiveCanvas().Composite(), pictureBefore);
  EXPECT_FALSE(e.ui->actUndo->isEnabled());
  QTest::keySequence(&e.window, QKeySequence::Redo);
  EXPECT_EQ(e.Point(2, 1), (ATTPoint{before.X + 3, before.Y - 2}));
  kavtest::SaveScreen(e.window, "body-data-editor.png");
}

TEST(BodyDataWindow, TypedCoordinatesAndTheSavedFileDrawTheCreatureTheConsoleDrawsFromIt) {
  SampleProgram program;
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, FindPartByName(program.State().BodyParts, "Head"));
  ChooseByKeys(e.ui->cmbPose, 1);
  const std::filesystem::path file = std::filesystem::path(program.GameFolder()) / "Body Data" / "a04a.att";
  const std::string read = ReadAll(file);

  // The ears' points: the Right ear (point 3) typed, the Left ear (point 2) dragged.
  QTest::mouseClick(e.ui->lvPoints->viewport(), Qt::LeftButton, {},
                    e.ui->lvPoints->visualItemRect(e.ui->lvPoints->topLevelItem(3)).center());
  ASSERT_EQ(e.View()->Selected(), 3);
  QSpinBox* x = e.ui->spnX;
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, "5");
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_EQ(e.Point(1, 3).X, 5);
  e.Drag(2, QPoint(-8, -8));

  // Save with the standard key: only the pose's line changes, then the program's tables follow.
  QTest::keySequence(&e.window, QKeySequence::Save);
  const std::string saved = ReadAll(file);
  const ATTText before = ATTText::Read(read, 0);
  PosePoints expected = before.Points();
  expected[1] = e.Editor().Current().Points()[1];
  EXPECT_EQ(saved, before.Write(expected));
  EXPECT_EQ(saved.substr(0, saved.find("\r\n") + 2), read.substr(0, read.find("\r\n") + 2)) << "pose 0 kept its bytes";
  EXPECT_FALSE(e.window.windowTitle().contains('*'));
  const int16_t set = program.State().ATTIndex[0][0][4];
  EXPECT_EQ(*program.State().ATTs.Get(set, 0, 1, 6), 5) << "Make draws the new numbers at once";

  // The live creature is what the console composes with the saved file given for the head.
  const QImage console = kavtest::ComposedByTheConsole(
      program, {"all:breed=A0,pose=1"}, {"--age", "Adult", "--att", "Head=" + file.string()});
  const QImage live = program.controller->BodyData().LiveCanvas().Composite().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(live, console);
  if (live != console) {
    live.save("/tmp/bd_live.png");
    console.save("/tmp/bd_console.png");
  }

  // A file saved with no edit is the file read.
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_EQ(ReadAll(file), saved);
}

TEST(BodyDataWindow, BorrowedPointsAskBeforeAFileIsMadeAndClosingWithChangesAsks) {
  SampleProgram program;
  EditorWindow e(program);
  BodyDataController& controller = program.controller->BodyData();
  std::vector<QString> asked;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  controller.Ask = [&](const QString& text, QMessageBox::StandardButtons) {
    asked.push_back(text);
    return answer;
  };
  ChooseByKeys(e.ui->cmbPart, FindPartByName(program.State().BodyParts, "Left thigh"));
  ChooseByKeys(e.ui->cmbAge, 1);  // Child: the sample has no files of this stage
  EXPECT_TRUE(e.ui->lblFile->text().contains("c00a.att")) << "the name on disk";
  bool listed = false;
  for (int i = 0; i < e.ui->lstChecks->count(); ++i) listed |= e.ui->lstChecks->item(i)->text().contains("A01A.att");
  EXPECT_TRUE(listed) << "the missing head file of the stage is named";

  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Left);
  const std::filesystem::path made = std::filesystem::path(program.GameFolder()) / "Body Data" / "C01A.att";
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].contains("come from c00a.att")) << asked[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(made));

  // Closing asks; Cancel keeps the window, Discard closes it and forgets the change.
  QTest::keySequence(&e.window, QKeySequence::Close);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].contains("C01A.att"));
  EXPECT_TRUE(e.window.isVisible());
  answer = QMessageBox::Discard;
  QTest::keySequence(&e.window, QKeySequence::Close);
  EXPECT_FALSE(e.window.isVisible());
  EXPECT_TRUE(controller.Editor().Unsaved().empty());
  EXPECT_FALSE(std::filesystem::exists(made));

  // Opened again: the same change, saved when the user agrees to make the file.
  OpenFromTheMenu(program);
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Left);
  answer = QMessageBox::Save;
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_EQ(ATTText::Read(ReadAll(made), 2).Points(), controller.Editor().Current().Points());
}

TEST(BodyDataWindow, ClosingTheMainWindowWithUnsavedPointsAsksFirst) {
  SampleProgram program;
  EditorWindow e(program);
  BodyDataController& controller = program.controller->BodyData();
  std::vector<QString> asked;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  controller.Ask = [&](const QString& text, QMessageBox::StandardButtons) {
    asked.push_back(text);
    return answer;
  };
  ChooseByKeys(e.ui->cmbPart, FindPartByName(program.State().BodyParts, "Head"));
  const std::filesystem::path file = std::filesystem::path(program.GameFolder()) / "Body Data" / "a04a.att";
  const std::string before = ReadAll(file);
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  ASSERT_FALSE(controller.Editor().Unsaved().empty());

  // Cancel keeps the program and the change; Save writes the file and lets the program end.
  program.Main().close();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].contains("a04a.att", Qt::CaseInsensitive)) << asked[0].toStdString();
  EXPECT_TRUE(program.Main().isVisible());
  EXPECT_TRUE(e.window.isVisible());
  EXPECT_EQ(ReadAll(file), before);
  answer = QMessageBox::Save;
  program.Main().close();
  EXPECT_FALSE(program.Main().isVisible());
  EXPECT_TRUE(controller.Editor().Unsaved().empty());
  EXPECT_NE(ReadAll(file), before);
  EXPECT_EQ(ATTText::Read(ReadAll(file), 0).Points(), controller.Editor().Current().Points());
}

TEST(BodyDataWindow, TheGhostOfAReferenceBreedIsDrawnUnderTheCreature) {
  SampleProgram program;
  EditorWindow e(program);
  ASSERT_GE(e.ui->cmbRefBreed->count(), 2);
  EXPECT_FALSE(e.ui->picCreature->HasGhost());
  QTest::mouseClick(e.ui->chkGhost, Qt::LeftButton, {}, QPoint(5, e.ui->chkGhost->height() / 2));
  EXPECT_TRUE(e.ui->picCreature->HasGhost());
  // Copying the reference's Body points makes the Body's file those of the other breed.
  QTest::mouseClick(e.ui->cmdCopyReference, Qt::LeftButton);
  EXPECT_TRUE(e.Editor().Current().Modified());
  QTest::mouseClick(e.ui->cmdMirrorRightToLeft, Qt::LeftButton);
  kavtest::SaveScreen(e.window, "body-data-editor-ghost.png");
  e.Editor().CloseAll();
}

// ---- Saves that keep what was not edited, and ask before they write over what changed

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The program's dialogs answered as a user answers them: each in turn is shown and handed to the
// next planned answer (a button of a question clicked with the mouse, by its text); what every
// question and message said is kept.
struct Answers {
  using Answer = std::function<void(QDialog&)>;
  explicit Answers(SampleProgram& program) {
    program.controller->RunModal = [this](QDialog& dialog) {
      if (auto* box = qobject_cast<QMessageBox*>(&dialog)) asked.push_back(box->text());
      if (plan.empty()) {
        ADD_FAILURE() << "unplanned dialog " << kavtest::DialogName(dialog) << ": "
                      << (asked.empty() ? std::string() : asked.back().toStdString());
        return;
      }
      const Answer answer = plan.front();
      plan.erase(plan.begin());
      // Shown as the user sees it, and answered before any event runs (the watch of modal dialogs
      // would take a dialog still showing then for one that waits for a user).
      dialog.show();
      answer(dialog);
    };
  }
  // Clicks the button of a message box whose text (without its mnemonic) is `label`.
  static Answer Click(const QString& label) {
    return [label](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr) << kavtest::DialogName(dialog);
      QStringList labels;
      for (QAbstractButton* button : box->buttons()) {
        labels << button->text().remove('&');
        if (labels.back() != label) continue;
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
      ADD_FAILURE() << "no button \"" << label.toStdString() << "\" among " << labels.join(", ").toStdString();
      box->reject();
    };
  }
  std::vector<Answer> plan;
  std::vector<QString> asked;
};

std::vector<QString> ChecksShown(const Ui::frmBodyData* ui) {
  std::vector<QString> texts;
  for (int i = 0; i < ui->lstChecks->count(); ++i) texts.push_back(ui->lstChecks->item(i)->text());
  return texts;
}

bool AnyContains(const std::vector<QString>& texts, const QString& words) {
  return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(words); });
}

// Opens `menu` of the window's menu bar with the mouse and clicks `entry`.
void ClickMenuEntry(QMainWindow& window, QMenu* menu, QAction* entry) {
  QMenuBar* bar = window.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

fs::path BodyDataFile(SampleProgram& program, const char* name) {
  return fs::path(program.GameFolder()) / "Body Data" / name;
}

int PartIndex(SampleProgram& program, const char* name) { return FindPartByName(program.State().BodyParts, name); }

TEST(BodyDataWindow, AFileWithLineFeedsAloneIsShownReadOnlyWithTheLoadersWordsAndConvertedOnlyWhenAsked) {
  SampleProgram program;
  Answers answers(program);
  const fs::path file = BodyDataFile(program, "d04a.att");
  const std::string crlf = ReadAll(file);
  std::string lf = crlf;
  lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
  WriteAll(file, lf);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left shin"));

  // Shown read-only, with what the program's reader says of it.
  EXPECT_TRUE(e.ui->fraNotice->isVisible());
  const QString notice = e.ui->lblNotice->text();
  EXPECT_TRUE(notice.contains("end in LF alone")) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QString::fromStdString(*ATTBytesProblem(lf, 3)))) << notice.toStdString();
  EXPECT_TRUE(e.ui->cmdConvertLineEnds->isVisible());
  EXPECT_FALSE(e.ui->cmdOpenAnother->isVisible());
  EXPECT_FALSE(e.ui->actSave->isEnabled());
  EXPECT_FALSE(e.ui->actSaveAs->isEnabled());
  EXPECT_TRUE(e.window.windowTitle().startsWith("d04a.att (read-only)")) << e.window.windowTitle().toStdString();
  const std::vector<QString> checks = ChecksShown(e.ui);
  EXPECT_TRUE(AnyContains(checks, "end in LF alone"));
  EXPECT_TRUE(AnyContains(checks, "The file as read is damaged: " + QString::fromStdString(*ATTFileDamage(lf, 3))));
  EXPECT_FALSE(AnyContains(checks, "numbers where")) << "no pose line of 0 numbers";
  QCoreApplication::sendPostedEvents();  // the layouts follow the texts shown
  kavtest::SaveScreen(e.window, "body-data-editor-lf.png");

  // Keys and Save change nothing.
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_TRUE(e.Editor().Unsaved().empty());
  EXPECT_EQ(ReadAll(file), lf);

  // Converting asks first: Cancel leaves the file, Yes makes every line end CR LF.
  answers.plan = {Answers::Click("Cancel")};
  QTest::mouseClick(e.ui->cmdConvertLineEnds, Qt::LeftButton);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(answers.asked[0].startsWith("Convert d04a.att to CR LF line ends?")) << answers.asked[0].toStdString();
  EXPECT_EQ(ReadAll(file), lf);
  answers.plan = {Answers::Click("Yes")};
  QTest::mouseClick(e.ui->cmdConvertLineEnds, Qt::LeftButton);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(ReadAll(file), crlf);
  EXPECT_FALSE(e.ui->fraNotice->isVisible());
  EXPECT_TRUE(e.ui->actSave->isEnabled());
  EXPECT_FALSE(AnyContains(ChecksShown(e.ui), "LF alone"));
  const ATTText converted = ATTText::Read(crlf, 3);
  const int16_t set = program.State().ATTIndex[0][0][4];
  EXPECT_EQ(*program.State().ATTs.Get(set, 3, 15, 2), converted.Points()[15][1].X) << "the tables read it again";
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  EXPECT_FALSE(e.Editor().Unsaved().empty()) << "editable now";
}

TEST(BodyDataWindow, ADamagedLineIsKeptByteForByteAndAnEditWritesItsOwnLineAlone) {
  SampleProgram program;
  const fs::path file = BodyDataFile(program, "d04a.att");
  std::string bytes = ReadAll(file);
  const size_t second = bytes.find("\r\n") + 2;
  bytes.replace(second, bytes.find("\r\n", second) - second, "5 99999 7 8");
  WriteAll(file, bytes);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left shin"));
  ChooseByKeys(e.ui->cmbPose, 1);
  const std::vector<QString> checks = ChecksShown(e.ui);
  EXPECT_TRUE(AnyContains(checks, "The file could not be read (NewLoadATT: Error 6:Overflow)"));
  EXPECT_TRUE(AnyContains(checks, "The game's reading stops at \"99999\" on the line of Pose 1"));
  EXPECT_TRUE(e.ui->actSave->isEnabled());
  QCoreApplication::sendPostedEvents();  // the layouts follow the texts shown
  kavtest::SaveScreen(e.window, "body-data-editor-damaged.png");

  // Saved without an edit: the file as it was, not zeros after the damaged line.
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_EQ(ReadAll(file), bytes);
  // An edit of pose 5 writes pose 5's line alone.
  ChooseByKeys(e.ui->cmbPose, 5);
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  QTest::keySequence(&e.window, QKeySequence::Save);
  const std::string saved = ReadAll(file);
  PosePoints points = ATTText::Read(bytes, 3).Points();
  points[5] = e.Editor().Current().Points()[5];
  EXPECT_EQ(saved, ATTText::Read(bytes, 3).Write(points));
  std::vector<std::string> before, after;
  for (std::istringstream in(bytes); std::getline(in, before.emplace_back());) {}
  for (std::istringstream in(saved); std::getline(in, after.emplace_back());) {}
  ASSERT_EQ(before.size(), after.size());
  for (size_t line = 0; line < before.size(); ++line) {
    if (line != 5) EXPECT_EQ(before[line], after[line]) << "line " << line;
  }
  EXPECT_NE(before[5], after[5]);
}

TEST(BodyDataWindow, AFileThatCouldNotBeReadSaysWhyAndOffersNothingButAnotherFile) {
  SampleProgram program;
  const fs::path file = BodyDataFile(program, "d04a.att");
  const std::string large = ReadAll(file) + std::string(kMaxATTFileBytes, ' ');
  WriteAll(file, large);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left shin"));
  EXPECT_TRUE(e.ui->fraNotice->isVisible());
  EXPECT_TRUE(e.ui->lblNotice->text().contains("larger than 65536 bytes")) << e.ui->lblNotice->text().toStdString();
  EXPECT_TRUE(e.ui->cmdOpenAnother->isVisible());
  EXPECT_FALSE(e.ui->cmdConvertLineEnds->isVisible());
  for (QAction* action : {e.ui->actSave, e.ui->actSaveAs, e.ui->actRevert, e.ui->actUndo})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_EQ(e.ui->lvPoints->topLevelItemCount(), 0) << "no points are shown: none were read";
  EXPECT_TRUE(e.window.windowTitle().contains("(could not be read)"));
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  QTest::keySequence(&e.window, QKeySequence::Save);  // no question, nothing written
  EXPECT_EQ(ReadAll(file), large);
  EXPECT_TRUE(e.Editor().Unsaved().empty());

  QTest::mouseClick(e.ui->cmdOpenAnother, Qt::LeftButton);
  EXPECT_EQ(e.window.focusWidget(), e.ui->cmbPart);
  EXPECT_TRUE(e.ui->cmbPart->view()->isVisible()) << "the list of parts is open";
  e.ui->cmbPart->hidePopup();
}

TEST(BodyDataWindow, AFileChangedOnTheDiskIsReloadedOrOverwrittenAsTheUserAnswers) {
  SampleProgram program;
  Answers answers(program);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Head"));
  const fs::path file = BodyDataFile(program, "a04a.att");
  const std::string original = ReadAll(file);
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  const PosePoints edited = e.Editor().Current().Points();
  std::string other = original;
  other.replace(0, 1, other[0] == '9' ? "8" : "9");  // another program's change, same size
  WriteAll(file, other);

  answers.plan = {Answers::Click("Cancel")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(answers.asked[0].startsWith("a04a.att changed on the disk since it was read here.")) << answers.asked[0].toStdString();
  EXPECT_EQ(ReadAll(file), other);

  answers.plan = {Answers::Click("Reload")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_EQ(ReadAll(file), other);
  EXPECT_EQ(e.Editor().Current().Points(), ATTText::Read(other, 0).Points()) << "the disk's points";
  QTest::keySequence(&e.window, QKeySequence::Undo);
  EXPECT_EQ(e.Editor().Current().Points(), edited) << "the edit is a step back";

  WriteAll(file, original);
  answers.plan = {Answers::Click("Overwrite")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_EQ(ATTText::Read(ReadAll(file), 0).Points(), edited);
  EXPECT_TRUE(e.Editor().Unsaved().empty());
}

TEST(BodyDataWindow, AfterTheBreedsWindowWritesOpenFilesAreReadAgainOrMarkedChanged) {
  SampleProgram program;
  Answers answers(program);
  EditorWindow e(program);
  BodyDataEditor& editor = e.Editor();
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Head"));  // read, not edited
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left thigh"));
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);  // edited, not saved
  const PosePoints thigh = editor.Current().Points();

  // The Breeds window copies breed B over slot A, answered Yes.
  QTest::mouseClick(program.Control<QToolButton>("cmdBreeds"), Qt::LeftButton);
  Ui::frmBreeds* breeds = program.controller->Breeds().Window().ui();
  QTest::mouseClick(breeds->tabBreeds->tabBar(), Qt::LeftButton, {}, breeds->tabBreeds->tabBar()->tabRect(1).center());
  breeds->cmbFromSlot->setFocus();
  QTest::keyClicks(breeds->cmbFromSlot, "norn b");
  breeds->cmbToLetter->setFocus();
  QTest::keyClicks(breeds->cmbToLetter, "a");
  answers.plan = {Answers::Click("Yes"), Answers::Click("Yes")};
  QTest::mouseClick(breeds->cmdCopy, Qt::LeftButton);
  // The copy is written on a thread of its own: its end is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.controller->Breeds().Changing(); }, 60000));
  ASSERT_TRUE(breeds->lblBreedsStatus->text().startsWith("Copied")) << breeds->lblBreedsStatus->text().toStdString();
  answers.plan.clear();

  const std::string headNow = ReadAll(BodyDataFile(program, "a04a.att"));
  ASSERT_EQ(headNow, ReadAll(BodyDataFile(program, "a04b.att")));
  const BodyDataDocument* head = editor.Find(editor.KeyOf([&] {
    BodyDataChoice choice = editor.Choice();
    choice.CataloguePart = PartIndex(program, "Head");
    return choice;
  }()));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Points(), ATTText::Read(headNow, 0).Points()) << "read again: it had no edits";
  EXPECT_EQ(editor.Current().Points(), thigh) << "the edits stay";
  EXPECT_TRUE(editor.Current().ChangedOnDisk());
  EXPECT_TRUE(e.window.windowTitle().contains("(changed on disk)")) << e.window.windowTitle().toStdString();
  EXPECT_TRUE(e.ui->fraNotice->isVisible());

  // Its next save asks; Cancel writes nothing.
  const std::string thighNow = ReadAll(BodyDataFile(program, "c04a.att"));
  answers.plan = {Answers::Click("Cancel")};
  const size_t asked = answers.asked.size();
  e.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&e.window));
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(answers.asked.size(), asked + 1);
  EXPECT_TRUE(answers.asked.back().contains("c04a.att changed on the disk")) << answers.asked.back().toStdString();
  EXPECT_EQ(ReadAll(BodyDataFile(program, "c04a.att")), thighNow);
}

TEST(BodyDataWindow, AReadOnlyFileAndALinkOutOfTheGameFolderAreNeverWrittenWithoutAWord) {
  SampleProgram program;
  Answers answers(program);
  const fs::path head = BodyDataFile(program, "a04a.att");
  fs::permissions(head, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  kavtest::TempDir elsewhere;
  const fs::path thigh = BodyDataFile(program, "c04a.att");
  const fs::path outside = elsewhere.path() / "c04a.att";
  fs::copy_file(thigh, outside);
  fs::remove(thigh);
  fs::create_symlink(outside, thigh);
  EditorWindow e(program);

  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Head"));
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  const std::string before = ReadAll(head);
  answers.plan = {Answers::Click("Cancel")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(answers.asked[0].startsWith("a04a.att is read-only.")) << answers.asked[0].toStdString();
  EXPECT_EQ(ReadAll(head), before);
  answers.plan = {Answers::Click("Save")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  EXPECT_EQ(ATTText::Read(ReadAll(head), 0).Points(), e.Editor().Current().Points());

  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left thigh"));
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  const std::string linked = ReadAll(outside);
  answers.plan = {Answers::Click("OK")};
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(answers.asked.size(), 3u);
  EXPECT_TRUE(answers.asked[2].contains("outside the game folder")) << answers.asked[2].toStdString();
  EXPECT_EQ(ReadAll(outside), linked);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(thigh))) << "the link stays a link";
  EXPECT_FALSE(e.Editor().Unsaved().empty());
}

TEST(BodyDataWindow, SaveAsSaysWhichLettersTheGameReadsAndAsksBeforeItDropsAnotherFilesEdits) {
  SampleProgram program;
  Answers answers(program);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left thigh"));
  ChooseByKeys(e.ui->cmbBreed, 1);  // breed B's thigh: edited, not saved
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Up);
  const PosePoints breedB = e.Editor().Current().Points();
  ChooseByKeys(e.ui->cmbBreed, 0);
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Down);
  const std::string fileB = ReadAll(BodyDataFile(program, "c04b.att"));

  QStringList letters;
  QString note;
  answers.plan = {
      [&](QDialog& dialog) {
        auto* breed = dialog.findChild<QComboBox*>("cmbSaveAsBreed");
        ASSERT_NE(breed, nullptr);
        for (int i = 0; i < breed->count(); ++i) letters << breed->itemText(i);
        note = dialog.findChild<QLabel*>("lblSaveAsNote")->text();
        kavtest::SaveScreen(dialog, "body-data-editor-save-as.png");
        breed->setFocus();
        QTest::keyClick(breed, Qt::Key_Down);  // B
        QTest::keyClick(&dialog, Qt::Key_Return);
      },
      Answers::Click("Cancel")};
  ClickMenuEntry(e.window, e.ui->menuFile, e.ui->actSaveAs);
  ASSERT_EQ(letters.size(), 26);
  EXPECT_EQ(letters[0], "A");
  EXPECT_EQ(letters[1], "B");
  EXPECT_EQ(letters[2], "C  (not installed: never read)");
  EXPECT_TRUE(note.contains("read neither by the game nor by Make")) << note.toStdString();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(answers.asked[0].startsWith("c04b.att is open here with unsaved changes.")) << answers.asked[0].toStdString();
  EXPECT_EQ(ReadAll(BodyDataFile(program, "c04b.att")), fileB);
  const BodyDataDocument* other = e.Editor().Find({2, 1, 0, 4});
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Points(), breedB) << "the other file's edits stay";
  EXPECT_TRUE(other->Modified());
  e.Editor().CloseAll();
}

TEST(BodyDataWindow, ClosingWithSaveAsksToMakeABorrowedFileAndReadsBackWhatItWroteWhenALaterFileFails) {
  SampleProgram program;
  Answers answers(program);
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Left thigh"));
  ChooseByKeys(e.ui->cmbAge, 1);  // Child: borrowed from c00a.att
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Left);
  const fs::path made = BodyDataFile(program, "C01A.att");

  // Save on closing asks the question Save asks before it makes a file; Cancel keeps the window.
  answers.plan = {Answers::Click("Save"), Answers::Click("Cancel")};
  QTest::keySequence(&e.window, QKeySequence::Close);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_TRUE(answers.asked[0].startsWith("Save the changes to C01A.att")) << answers.asked[0].toStdString();
  EXPECT_TRUE(answers.asked[1].contains("come from c00a.att")) << answers.asked[1].toStdString();
  EXPECT_TRUE(answers.asked[1].endsWith("Make it?"));
  EXPECT_TRUE(e.window.isVisible());
  EXPECT_FALSE(fs::exists(made));

  // The head edited too, and agreed; but the borrowed file cannot be made (a folder stands in its
  // place): the head, written first, is in the program's tables and their cache all the same.
  ChooseByKeys(e.ui->cmbAge, 4);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Head"));
  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Right);
  const PosePoints head = e.Editor().Current().Points();
  const int32_t pose = e.Editor().Choice().Pose;
  const int16_t set = program.State().ATTIndex[0][0][4];
  ASSERT_NE(*program.State().ATTs.Get(set, 0, pose, 0), head[pose][0].X);
  fs::create_directory(made);
  answers.plan = {Answers::Click("Save"), Answers::Click("Save"), Answers::Click("OK")};
  QTest::keySequence(&e.window, QKeySequence::Close);
  ASSERT_EQ(answers.asked.size(), 5u);
  EXPECT_TRUE(answers.asked[2].startsWith("Save the changes to a04a.att, C01A.att")) << answers.asked[2].toStdString();
  EXPECT_TRUE(answers.asked[4].startsWith("Could not write")) << answers.asked[4].toStdString();
  EXPECT_TRUE(e.window.isVisible());
  EXPECT_EQ(ATTText::Read(ReadAll(BodyDataFile(program, "a04a.att")), 0).Points(), head);
  EXPECT_EQ(*program.State().ATTs.Get(set, 0, pose, 0), head[pose][0].X) << "the tables were read again";
  ATTTable cached;
  ASSERT_TRUE(LoadArray4D(program.programFolder.path() / kATTCacheFolder / kATTsCacheFile, cached));
  EXPECT_EQ(*cached.Get(set, 0, pose, 0), head[pose][0].X) << "and their cache written";
  e.Editor().CloseAll();
}

TEST(BodyDataWindow, CtrlZInTheCoordinateBoxesUndoesTheFilesLastChange) {
  SampleProgram program;
  EditorWindow e(program);
  ChooseByKeys(e.ui->cmbPart, PartIndex(program, "Head"));
  const ATTPoint before = e.Point(0, 0);
  QSpinBox* x = e.ui->spnX;
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, QString::number(before.X + 7));
  QTest::keyClick(x, Qt::Key_Return);
  ASSERT_EQ(e.Point(0, 0).X, before.X + 7);
  ASSERT_TRUE(x->hasFocus());
  QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e.Point(0, 0), before) << "the file's change is taken back, as Edit > Undo does";
  EXPECT_EQ(x->value(), before.X);
  EXPECT_FALSE(e.ui->actUndo->isEnabled());
  QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.Point(0, 0).X, before.X + 7) << "and Ctrl+Shift+Z brings it back, as Edit > Redo does";
  // In the Y box too.
  QSpinBox* y = e.ui->spnY;
  y->setFocus();
  QTest::keyClick(y, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e.Point(0, 0), before);
}

}  // namespace
}  // namespace kav

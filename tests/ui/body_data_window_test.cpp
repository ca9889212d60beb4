// The Body data editor window driven as a user drives it: Tools › Body data editor…, the choice
// boxes by keyboard, handles dragged with the mouse at 4x, the arrow keys, the X box, Undo / Redo /
// Save / Close by their standard keys; the live creature compared with what the console composes
// from the saved file.
#include "ui/body_data_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <fstream>
#include <sstream>

#include "gamedata/att_text.h"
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
  EXPECT_TRUE(e.window.windowTitle().startsWith("C04A.att*"));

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
  EXPECT_TRUE(e.ui->lblFile->text().contains("C00A.att"));
  bool listed = false;
  for (int i = 0; i < e.ui->lstChecks->count(); ++i) listed |= e.ui->lstChecks->item(i)->text().contains("A01A.att");
  EXPECT_TRUE(listed) << "the missing head file of the stage is named";

  e.View()->setFocus();
  QTest::keyClick(e.View(), Qt::Key_Left);
  const std::filesystem::path made = std::filesystem::path(program.GameFolder()) / "Body Data" / "C01A.att";
  QTest::keySequence(&e.window, QKeySequence::Save);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].contains("come from C00A.att")) << asked[0].toStdString();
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

}  // namespace
}  // namespace kav

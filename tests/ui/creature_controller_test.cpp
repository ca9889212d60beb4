/*
 * Triggers the main window's File and View actions on a sample program and checks the part
 * records, the global panel, the files on disk and the zoomed view. FileAnswers takes the place of
 * the path dialogs and message boxes: a test attaches it, sets its path, triggers an action and
 * then reads the count and the collected messages. It has to be attached before the first action
 * that would ask or report. Pictures are checked against the console's drawing or a file read
 * back, and the zoom tests trace screen positions back to canvas pixels.
 */
#include "ui/creature_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>

#include "ui/canvas_widget.h"
#include "ui/part_editor_controller.h"
#include "ui/sample_program.h"
#include "ui/zoom_controller.h"
#include "screens.h"

namespace kav {
namespace {

using kavtest::SampleProgram;

// The file dialogs and message boxes of the File menu, answered by the test.
struct FileAnswers {
  // The callbacks keep a pointer to this object, so it must not be moved or destroyed while the
  // controller can still call them.
  void Attach(CreatureController& creatures) {
    creatures.AskOpenPath = [this](const QString&) { ++asked; return path; };
    creatures.AskSavePath = [this](const QString&) { ++asked; return path; };
    creatures.AskPicturePath = [this](const QString&) { ++asked; return path; };
    creatures.ShowMessage = [this](const QString& message) { messages << message; };
  }
  QString path;
  // Counts the open, save and picture dialogs together, so a test can tell that an action did not
  // ask at all.
  int asked = 0;
  QStringList messages;
};

QString In(const kavtest::TempDir& dir, const char* name) { return QString::fromStdString((dir.path() / name).string()); }

TEST(CreatureFilesWindowTest, TheMenuBarHoldsTheFileAndViewCommands) {
  SampleProgram program;
  QMenuBar* bar = program.Main().MenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 4);
  EXPECT_EQ(bar->actions()[0]->text(), "&File");
  EXPECT_EQ(bar->actions()[1]->text(), "&View");
  EXPECT_EQ(bar->actions()[2]->text(), "&Tools");
  ASSERT_NE(bar->actions()[2]->menu(), nullptr);
  EXPECT_EQ(bar->actions()[2]->menu()->actions().value(0)->text(), QString::fromUtf8("Body data editor\u2026"));
  EXPECT_EQ(bar->actions()[3]->text(), "&Help");
  // QKeySequence parses these strings, so "Ctrl++" means Ctrl with the plus key and "Ctrl+-" Ctrl
  // with the minus key.
  const std::pair<QAction*, const char*> shortcuts[] = {
      {program.Main().actOpenCreature, "Ctrl+O"}, {program.Main().actSaveCreature, "Ctrl+S"},
      {program.Main().actSaveCreatureAs, "Ctrl+Shift+S"}, {program.Main().actQuit, "Ctrl+Q"},
      {program.Main().actZoomIn, "Ctrl++"}, {program.Main().actZoomOut, "Ctrl+-"}, {program.Main().actZoomReset, "Ctrl+0"}};
  for (const auto& [action, keys] : shortcuts) {
    EXPECT_EQ(action->shortcut(), QKeySequence(keys)) << action->text().toStdString();
  }
  EXPECT_EQ(program.Main().actOpenCreature->text(), QString::fromUtf8("Open creature\u2026"));
  EXPECT_EQ(program.Main().actSavePicture->text(), QString::fromUtf8("Save picture\u2026"));
  EXPECT_FALSE(program.Main().menuRecentCreatures->isEnabled()) << "no recent creatures yet";
}

TEST(CreatureFilesWindowTest, SaveAndOpenKeepEveryPartAndTheGlobalPanel) {
  kavtest::TempDir dir;
  SampleProgram program;
  CreatureController& creatures = program.controller->Creatures();
  FileAnswers answers;
  answers.Attach(creatures);

  // A creature made in the window: a red head turned, a tinted ear, the globals changed.
  program.Record(1).Breed = "B";
  program.Record(1).Pose = 9;
  program.Record(14).Pigments[0].Effect = kEffectInvert;
  program.Record(14).Pigments[0].Param = {1, 128, 128};
  // The signature is written out by hand here; its second to fourth fields, 1, 128 and 128, repeat
  // the Param values set above.
  program.Record(14).Pigments[0].Signature = "$202|1|128|128|0|0|0|0|0|0|0|0|0|$";
  program.Record(6).Visible = false;
  program.Control<QComboBox>("cmbAge")->setCurrentIndex(2);
  program.Control<QCheckBox>("chkEyesClosed")->setChecked(true);
  program.Control<QLineEdit>("txtPregnancy")->setText("0.5");
  // The unit is part of the test: the field has to come back as the typed text "3px", not as a
  // bare number.
  program.Control<QLineEdit>("txtGXOffset")->setText("3px");
  // A copy, taken after the last edit, so it is the fixed reference for what the second program
  // reads.
  const PartSettingsTableType made = program.State().PartSettingsTable;

  answers.path = In(dir, "ember.kavcreature");
  // No file is current yet, so this Save asks for a path; the next one reuses it and the count
  // stays at 1.
  program.Main().actSaveCreature->trigger();
  EXPECT_EQ(answers.asked, 1) << "the first Save asks for a name";
  program.Main().actSaveCreature->trigger();
  EXPECT_EQ(answers.asked, 1) << "later ones do not";
  EXPECT_EQ(creatures.CurrentFile(), answers.path);
  ASSERT_EQ(program.Main().menuRecentCreatures->actions().size(), 1);
  EXPECT_EQ(program.Main().menuRecentCreatures->actions()[0]->text(), "ember.kavcreature");

  // Another program opens it with "Autoset" on and the mode "All": every part stays as in the
  // file, and the global panel shows the file's values.
  SampleProgram other;
  FileAnswers otherAnswers;
  otherAnswers.Attach(other.controller->Creatures());
  // Both settings could spread or store panel values while the file is being loaded, which would
  // show as differing records below.
  other.Control<QCheckBox>("chkAutosave")->setChecked(true);
  other.ChooseMode("optAll");
  // Selected before the opening, so the pigment list has to be refreshed for a part that is
  // already on show.
  other.ClickNode(14);
  otherAnswers.path = answers.path;
  other.Main().actOpenCreature->trigger();
  EXPECT_TRUE(otherAnswers.messages.isEmpty()) << otherAnswers.messages.join("; ").toStdString();
  for (int k = 0; k < 17; ++k) EXPECT_EQ(other.Record(k), made[k]) << "part " << k;
  EXPECT_EQ(other.Control<QComboBox>("cmbAge")->currentText(), "Adolescent");
  EXPECT_TRUE(other.Control<QCheckBox>("chkEyesClosed")->isChecked());
  EXPECT_EQ(other.Control<QLineEdit>("txtPregnancy")->text(), "0.5");
  EXPECT_EQ(other.Control<QLineEdit>("txtGXOffset")->text(), "3px");
  // The panels show the selected part (the left ear) from the file.
  EXPECT_EQ(other.Control<QTreeWidget>("lvPigment")->topLevelItemCount(), 1);
  EXPECT_EQ(other.Control<QTreeWidget>("lvPigment")->topLevelItem(0)->text(0), "Invert");

  // The recent list opens it again.
  ASSERT_EQ(other.Main().menuRecentCreatures->actions().size(), 1);
  // Wiping the head's record first makes the comparison below depend on the file really being read
  // again.
  other.Record(1) = PartSettings{};
  other.Main().menuRecentCreatures->actions()[0]->trigger();
  EXPECT_EQ(other.Record(1), made[1]);
}

TEST(CreatureFilesWindowTest, TheConsoleDrawsASavedCreatureAsTheWindowDoes) {
  kavtest::TempDir dir;
  SampleProgram program;
  FileAnswers answers;
  answers.Attach(program.controller->Creatures());
  for (int k = 0; k < 17; ++k) program.Record(k).Breed = "B";
  program.Record(0).Pose = 9;
  program.Record(1).Pose = 2;
  program.Record(1).Pigments[0].Effect = kEffectTint;
  program.Record(1).Pigments[0].Param = {255, 128, 128};
  // Computed last, because it is derived from the slots and must match the Effect and Param just
  // set.
  program.Record(1).Pigments[0].Signature = SignatureOfSlots(program.Record(1).Pigments);
  program.Record(9).XOffset = 3;
  program.Control<QComboBox>("cmbFace")->setCurrentIndex(1);
  program.Control<QLineEdit>("txtGXOffset")->setText("4");
  // Draws the edited records, so that the canvas compared below shows the same settings as the
  // file saved next.
  program.Click("cmdMake");
  answers.path = In(dir, "ember.kavcreature");
  program.Main().actSaveCreatureAs->trigger();

  // The console is given no part or global options, only the file, so equal pictures mean that the
  // breeds, poses, tint, offsets and face all came through it.
  const QImage composed = kavtest::ComposedByTheConsole(program, {}, {"--creature", answers.path.toStdString()});
  EXPECT_EQ(composed, program.Picture());
}

TEST(CreatureFilesWindowTest, ABadFileIsReportedAndChangesNothing) {
  kavtest::TempDir dir;
  SampleProgram program;
  FileAnswers answers;
  answers.Attach(program.controller->Creatures());
  // Values other than the defaults, so that a failed opening that reset the parts or the panel
  // would be noticed.
  program.Record(2).Pose = 4;
  program.Control<QLineEdit>("txtPregnancy")->setText("1");
  const PartSettingsTableType before = program.State().PartSettingsTable;

  // Three different ways to be wrong: JSON cut off in the middle, the right format with an unknown
  // version, and complete JSON that is an array instead of an object.
  const std::pair<const char*, std::string> files[] = {
      {"damaged.kavcreature", "{\"format\": \"kavelstrum-creature\", "},
      {"later.kavcreature", "{\"format\": \"kavelstrum-creature\", \"version\": 9}"},
      {"foreign.kavcreature", "[1, 2, 3]"},
  };
  for (const auto& [name, text] : files) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is written
    // and the file closed before the action opens it.
    std::ofstream(dir.path() / name) << text;
    answers.path = In(dir, name);
    program.Main().actOpenCreature->trigger();
  }
  // Nothing was written under this name, so the fourth message comes from a file that does not
  // exist.
  answers.path = In(dir, "missing.kavcreature");
  program.Main().actOpenCreature->trigger();

  ASSERT_EQ(answers.messages.size(), 4);
  EXPECT_TRUE(answers.messages[0].startsWith("damaged.kavcreature: Not a Kavelstrum creature file")) << answers.messages[0].toStdString();
  EXPECT_TRUE(answers.messages[1].startsWith("later.kavcreature: Unknown creature file version 9"));
  EXPECT_TRUE(answers.messages[2].startsWith("foreign.kavcreature: Not a Kavelstrum creature file"));
  EXPECT_TRUE(answers.messages[3].startsWith("missing.kavcreature: Could not read"));
  EXPECT_EQ(program.State().PartSettingsTable, before);
  EXPECT_EQ(program.Control<QLineEdit>("txtPregnancy")->text(), "1");
  EXPECT_TRUE(program.controller->Creatures().CurrentFile().isEmpty());
  // A failed opening must not enter the recent list, or the menu would offer files that cannot be
  // opened.
  EXPECT_TRUE(program.controller->Creatures().Recent().Files().empty());
}

TEST(CreatureFilesWindowTest, SavePictureWritesATransparentPngOrABitmap) {
  kavtest::TempDir dir;
  SampleProgram program;
  FileAnswers answers;
  answers.Attach(program.controller->Creatures());
  program.Click("cmdMake");
  const Canvas& canvas = program.Main().GetCanvas();

  // The extension picks the format: this name gives a PNG with transparency, the .bmp name further
  // down a bitmap.
  answers.path = In(dir, "norn.png");
  program.Main().actSavePicture->trigger();
  QImage png(answers.path);
  // Fatal, because the loops take their bounds from the PNG and use the same coordinates on the
  // canvas.
  ASSERT_EQ(png.size(), QSize(canvas.Width(), canvas.Height()));
  int transparent = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      // Alpha is all or nothing: 255 where the canvas was drawn on, 0 elsewhere, with no values in
      // between.
      ASSERT_EQ(qAlpha(png.pixel(x, y)), canvas.IsDrawn(x, y) ? 255 : 0) << x << "," << y;
      transparent += canvas.IsDrawn(x, y) ? 0 : 1;
    }
  }
  // Without at least one undrawn pixel the alpha check above would also pass for a fully opaque
  // picture.
  EXPECT_GT(transparent, 0);

  answers.path = In(dir, "norn.bmp");
  program.Main().actSavePicture->trigger();
  QImage bitmap(answers.path);
  // A bitmap file begins with the letters "BM", which shows that the content changed with the
  // extension and not just the name.
  EXPECT_EQ(kavtest::ReadWholeFile(dir.path() / "norn.bmp").substr(0, 2), "BM");
  // Images in different pixel formats do not compare equal in Qt, so both are brought to the same
  // one first.
  EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB32), canvas.Composite().convertToFormat(QImage::Format_RGB32));
}

TEST(ZoomWindowTest, ZoomShowsCrispPixelsAndChangesNoPicture) {
  kavtest::TempDir dir;
  SampleProgram program;
  program.Click("cmdMake");
  const Canvas& canvas = program.Main().GetCanvas();
  // A deep copy, so drawing on the canvas later cannot change the reference along with it.
  const QImage picture = canvas.Composite().copy();
  auto* view = program.Main().findChild<CanvasWidget*>("picImage");
  QLabel* panel = program.controller->Zooming().StatusPanel();
  EXPECT_EQ(panel->text(), QString::fromUtf8("Zoom 1\u00D7"));

  // Each step adds one to the factor, so three steps lead from 1 to 4.
  for (int i = 0; i < 3; ++i) program.Main().actZoomIn->trigger();
  EXPECT_EQ(panel->text(), QString::fromUtf8("Zoom 4\u00D7"));
  EXPECT_EQ(view->size(), QSize(canvas.Width() * 4, canvas.Height() * 4));
  // Each canvas pixel is a 4 x 4 square on screen.
  const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Samples every fifth column and seventh row. The checks take the first and last screen pixel of
  // each square: canvas column 5 covers screen columns 20 to 23, and smoothing would blend colours
  // at those edges.
  for (int y = 0; y < canvas.Height(); y += 7) {
    for (int x = 0; x < canvas.Width(); x += 5) {
      const QRgb pixel = picture.pixel(x, y);
      EXPECT_EQ(shown.pixel(4 * x, 4 * y), pixel) << x << "," << y;
      EXPECT_EQ(shown.pixel(4 * x + 3, 4 * y + 3), pixel) << x << "," << y;
    }
  }
  // The scroll bars stay in canvas pixels; the view moves by the factor.
  QScrollBar* x = program.Control<QScrollBar>("hscX");
  // The maximum is raised by hand, since a scroll bar limits its value to its range and might not
  // accept 5 otherwise.
  x->setMaximum(10);
  x->setValue(5);
  // Scrolling by 5 canvas pixels at factor 4 moves the view 5 × 4 = 20 screen pixels to the left.
  EXPECT_EQ(view->x(), -20);

  // Ctrl with the wheel zooms; the wheel alone does not.
  auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
    // Qt counts wheel turns in eighths of a degree, so 120 is one 15-degree notch of a common
    // mouse. sendEvent delivers the event before it returns, so the factor can be read right
    // after.
    QWheelEvent event(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
  };
  wheel(Qt::ControlModifier, 120);
  EXPECT_EQ(program.controller->Zooming().Factor().Factor(), 5);
  wheel(Qt::NoModifier, -120);
  EXPECT_EQ(program.controller->Zooming().Factor().Factor(), 5);
  wheel(Qt::ControlModifier, -120);
  EXPECT_EQ(program.controller->Zooming().Factor().Factor(), 4);

  // Neither the canvas nor a saved picture changes.
  EXPECT_EQ(canvas.Composite(), picture);
  const auto file = dir.path() / "zoomed.bmp";
  // Makes the picture again while the factor is still 4, so the saved size shows that neither
  // drawing nor saving takes up the zoom.
  program.Click("cmdMake");
  ASSERT_TRUE(canvas.SaveBitmap(file.string()));
  EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), picture.size());
  program.Main().actZoomReset->trigger();
  EXPECT_EQ(view->size(), QSize(canvas.Width(), canvas.Height()));
  EXPECT_EQ(view->x(), -x->value());
}

TEST(ZoomWindowTest, ZoomedTheScrollBarsReachEveryCanvasPixel) {
  SampleProgram program;
  program.Click("cmdMake");
  const Canvas& canvas = program.Main().GetCanvas();
  auto* view = program.Main().findChild<CanvasWidget*>("picImage");
  auto* viewport = program.Control<QWidget>("picBlank");
  QScrollBar* x = program.Control<QScrollBar>("hscX");
  QScrollBar* y = program.Control<QScrollBar>("hscY");
  const QSize inner = program.Main().ViewportInnerSize();
  // Kept from factor 1, to show at the end that zooming in and back restores the same ranges.
  const int atOneX = x->maximum();
  const int atOneY = y->maximum();
  EXPECT_EQ(atOneX, std::max(0, canvas.Width() - inner.width()));
  EXPECT_EQ(atOneY, std::max(0, canvas.Height() - inner.height()));

  // Seven steps of one lead from factor 1 to 8.
  for (int i = 0; i < 7; ++i) program.Main().actZoomIn->trigger();
  ASSERT_EQ(view->Zoom(), 8);
  // At 8x the viewport shows an eighth as many canvas pixels. The division rounds down, so a
  // partly visible pixel does not count: an inner width of 100 would show 12 whole pixels, and the
  // maximum would be the canvas width less 12.
  EXPECT_EQ(x->maximum(), std::max(0, canvas.Width() - inner.width() / 8));
  EXPECT_EQ(y->maximum(), std::max(0, canvas.Height() - inner.height() / 8));
  ASSERT_GT(x->maximum(), 0) << "the sample creature is wider than the viewport shows at 8x";

  // Scrolled to the end with the keyboard, the canvas's last pixel is in view; the captions
  // count canvas pixels.
  QTest::keyClick(x, Qt::Key_End);
  QTest::keyClick(y, Qt::Key_End);
  EXPECT_EQ(program.Control<QLabel>("lblX")->text(), QString("X: %1").arg(x->maximum()));
  EXPECT_EQ(program.Control<QLabel>("lblY")->text(), QString("Y: %1").arg(y->maximum()));
  // The last canvas pixel starts at (width - 1) × 8 within the view; adding 4 lands inside its 8 x
  // 8 square, away from the edges. The view's position, negative once scrolled, turns this into
  // viewport coordinates.
  const QPoint last = view->pos() + QPoint((canvas.Width() - 1) * 8 + 4, (canvas.Height() - 1) * 8 + 4);
  // Fatal, because the point is next used to read a pixel from the grabbed image, which needs
  // coordinates within it.
  ASSERT_TRUE(viewport->contentsRect().contains(last)) << last.x() << "," << last.y();
  const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(last), QtPixel(canvas.PixelColour(canvas.Width() - 1, canvas.Height() - 1)));
  kavtest::SaveScreen(program.Main(), "zoom_8x_scrolled_to_the_end.png");

  // At 1x the maxima are as they were.
  program.Main().actZoomReset->trigger();
  EXPECT_EQ(x->maximum(), atOneX);
  EXPECT_EQ(y->maximum(), atOneY);
  // Back at factor 1, one step of the scroll bar is one screen pixel again, so the offset is
  // simply the negated value.
  EXPECT_EQ(view->x(), -x->value());
}

}  // namespace
}  // namespace kav

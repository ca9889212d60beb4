/*
 * Drives the large view and the dropping of files through a whole running sample program, with
 * key, wheel, mouse and drag events sent to its windows. What comes out is judged by the pixels on
 * screen, the status line, the scroll bars, the stored settings and the part records. The window
 * has to be open and active before keys are sent to it, and pending events have to run before
 * sizes or pixels are read; the helpers at the top see to both. The drop tests open the same file
 * by menu in one program and by drop in another and compare the two, or check that a refused drop
 * leaves everything as it was.
 */
#include "ui/large_view_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "output/canvas.h"
#include "ui/canvas_picture.h"
#include "ui/creature_controller.h"
#include "ui/frm_genome.h"
#include "ui/frm_large_view.h"
#include "ui/genome_controller.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui/zoom_controller.h"
#include "ui_frm_genome.h"
#include "ui_frm_large_view.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

QString In(const TempDir& dir, const char* name) { return QString::fromStdString((dir.path() / name).string()); }

// The large view of a started program, opened with F11 in the main window and made the active window.
frmLargeView& OpenWithF11(SampleProgram& program) {
  frmMain& main = program.Main();
  main.activateWindow();
  // Qt delivers shortcuts only to the active window, so the key has to wait for the activation.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
  QTest::keyClick(&main, Qt::Key_F11);
  frmLargeView& view = program.controller->LargeView().Window();
  EXPECT_TRUE(view.isVisible());
  view.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
  return view;
}

CanvasPicture* PictureOf(frmLargeView& view) { return view.ui()->picLarge; }
QScrollArea* AreaOf(frmLargeView& view) { return view.ui()->scrLargeView; }

void Resize(frmLargeView& view, QSize size) {
  view.resize(size);
  // Lets the events that follow a resize run, so that callers can read the new factor and scroll
  // ranges straight away.
  QCoreApplication::processEvents();
}

// What the view must show of `canvas` at `factor`: each canvas pixel a factor x factor square;
// where nothing was drawn on a canvas without background, the checkerboard.
QImage Expected(const Canvas& canvas, int factor) {
  QImage expected(canvas.Width() * factor, canvas.Height() * factor, QImage::Format_RGB32);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      // The whole-number division turns a square of view pixels into one canvas pixel: at factor
      // 3, x = 6, 7 and 8 all give column 2.
      const int cx = x / factor;
      const int cy = y / factor;
      QRgb pixel;
      if (canvas.HasBackground() || canvas.IsDrawn(cx, cy)) {
        pixel = QtPixel(canvas.PixelColour(cx, cy));
      } else {
        // The squares are counted in view pixels, not canvas pixels, so the checkerboard keeps its
        // size at every factor. The sum of column and row is even at the top left, which makes
        // that square light.
        const bool light = (x / CanvasPicture::kCheckerSquare + y / CanvasPicture::kCheckerSquare) % 2 == 0;
        pixel = light ? CanvasPicture::kCheckerLight : CanvasPicture::kCheckerDark;
      }
      expected.setPixel(x, y, pixel);
    }
  }
  return expected;
}

// What the view's window shows on the screen once the pending repaints ran: the picture's part
// of the window's backing store, nothing painted on request.
QImage Shown(frmLargeView& view) {
  QCoreApplication::processEvents();
  CanvasPicture* picture = PictureOf(view);
  const QPoint at = picture->mapTo(&view, QPoint(0, 0));
  // The grab is cut to the picture's rectangle within the window and converted to the format that
  // Expected uses, so that the pixel values of both can be compared directly.
  return view.screen()
      ->grabWindow(view.winId(), at.x(), at.y(), picture->width(), picture->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

void ExpectShowsTheCanvas(frmLargeView& view, const Canvas& canvas, const char* after) {
  SCOPED_TRACE(after);
  // The factor is taken from the view itself, so this comparison cannot tell whether the factor is
  // the right one; tests that care about it check it on their own.
  const QImage expected = Expected(canvas, PictureOf(view)->Factor());
  const QImage shown = Shown(view);
  // Equal sizes are needed before the loop, which reads both images at the same coordinates. A
  // mismatch leaves only this function, and the calling test goes on.
  ASSERT_EQ(shown.size(), expected.size());
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != expected.pixel(x, y)) {
        ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << shown.pixel(x, y)
                      << " instead of " << expected.pixel(x, y);
        // One difference is enough: a picture shifted by a pixel would otherwise report thousands
        // of failures.
        return;
      }
    }
  }
}

// The status line as it should read.
std::string StatusOf(int width, int height, int factor, bool fit) {
  // For 100, 75, 6 and true this gives "Picture 100 × 75 · Zoom 6× (fit)".
  return "Picture " + std::to_string(width) + " \u00D7 " + std::to_string(height) + " \u00B7 Zoom " +
         std::to_string(factor) + "\u00D7" + (fit ? " (fit)" : "");
}

std::string StatusLineOf(frmLargeView& view) { return view.StatusLine()->text().toStdString(); }

// One view stays open through the whole test, and after each command in the main window its pixels
// are compared with the canvas. A repaint that a command fails to cause shows up at the step named
// in the trace.
TEST(LargeViewWindowTest, ShowsTheCanvasPixelsAndFollowsMakeLoadClearAndAutoredraw) {
  TempDir dir;
  SampleProgram program;
  const Canvas& canvas = program.Main().GetCanvas();
  frmLargeView& view = OpenWithF11(program);
  Resize(view, QSize(1200, 900));
  ExpectShowsTheCanvas(view, canvas, "the start: 1 x 1, nothing drawn");

  program.Click("cmdMake");
  // The creature's outline is nearly black: on black it would vanish, on the checkerboard it shows.
  uint32_t darkest = 255;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint32_t colour = canvas.PixelColour(x, y);
      // A pixel's brightness is its strongest channel, so 0x201008 counts as 0x20. Pixels that
      // were not drawn are passed over, as their colour says nothing about the creature.
      if (canvas.IsDrawn(x, y)) darkest = std::min(darkest, std::max({colour & 255, (colour >> 8) & 255, colour >> 16}));
    }
  }
  // Makes sure that the sample really has nearly black pixels; without them the comparison below
  // would not show that a dark outline stands out from the checkerboard.
  ASSERT_LE(darkest, 0x30u);
  // At factor 1 a view that does not enlarge at all would pass as well.
  ASSERT_GT(PictureOf(view)->Factor(), 1);
  ExpectShowsTheCanvas(view, canvas, "Make");
  EXPECT_EQ(StatusLineOf(view), StatusOf(canvas.Width(), canvas.Height(), PictureOf(view)->Factor(), true));
  kavtest::SaveScreen(view, "large-view.png");

  QImage background(300, 200, QImage::Format_RGB32);
  // Red follows x and green follows y, so a background that is shifted, mirrored or turned differs
  // from the expected one. Red starts again at 0 from x = 256, while y stays below 200 and fits
  // its channel.
  for (int y = 0; y < background.height(); ++y)
    for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x % 256, y, 90));
  const QString backgroundFile = In(dir, "meadow.png");
  ASSERT_TRUE(background.save(backgroundFile));
  // Answers the question for a file in place of a dialog. The path is captured by value, as the
  // function is kept in the main window.
  program.Main().AskLoadPath = [backgroundFile] { return backgroundFile; };
  program.Click("cmdLoad");
  ASSERT_TRUE(canvas.HasBackground());
  ExpectShowsTheCanvas(view, canvas, "Load");

  program.Click("cmdClear");
  ExpectShowsTheCanvas(view, canvas, "Clear");

  // Autoredraw draws after "Set": the view follows without a Make of its own.
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  program.Control<QComboBox>("cmbAge")->setCurrentIndex(0);
  program.Click("cmdSet");
  ExpectShowsTheCanvas(view, canvas, "Autoredraw of a baby");
  EXPECT_EQ(StatusLineOf(view), StatusOf(canvas.Width(), canvas.Height(), PictureOf(view)->Factor(), true));
}

// Uses a canvas of 100 x 75 so that the expected factors can be worked out by hand. The steps
// build on each other: each zoom starts from the factor and window size that the step before left.
TEST(LargeViewWindowTest, FitsAtAWholeFactorAndZoomsAndPansLikeTheMainView) {
  SampleProgram program;
  program.ChooseMode("optISCustom");
  program.Control<QLineEdit>("txtISXSize")->setText("100");
  program.Control<QLineEdit>("txtISYSize")->setText("75");
  program.Click("cmdMake");
  frmLargeView& view = OpenWithF11(program);
  CanvasPicture* picture = PictureOf(view);
  QScrollArea* area = AreaOf(view);
  QScrollBar* across = area->horizontalScrollBar();
  QScrollBar* down = area->verticalScrollBar();

  // The largest whole factor that fits, the status line under the picture taking some height.
  struct Case {
    QSize window;
    int factor;
  };
  // The smaller of the two directions decides. At 1250 x 900 the width allows 12, and 12 x 75
  // would need all 900 pixels of height, so the status line brings it down to 11. At 520 x 900 the
  // width allows only 5.
  for (const Case& c : {Case{{1250, 900}, 11}, Case{{520, 900}, 5}, Case{{330, 300}, 3}, Case{{640, 520}, 6}}) {
    Resize(view, c.window);
    EXPECT_EQ(picture->Factor(), c.factor) << c.window.width() << "x" << c.window.height();
    EXPECT_EQ(picture->size(), QSize(100 * c.factor, 75 * c.factor));
    // Neither maximum falls below 0 here, so a sum of 0 means that both bars have nothing to
    // scroll.
    EXPECT_EQ(across->maximum() + down->maximum(), 0) << "a fitting picture needs no scrolling";
    EXPECT_EQ(StatusLineOf(view), StatusOf(100, 75, c.factor, true));
  }

  // Ctrl++ zooms in from the fit and the window's size no longer changes the factor.
  QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(picture->Factor(), 7);
  EXPECT_EQ(StatusLineOf(view), StatusOf(100, 75, 7, false));
  Resize(view, QSize(1250, 900));
  // A fitting view would have gone to 11 at this size, as in the first case above; staying at 7
  // shows that the fit is off.
  EXPECT_EQ(picture->Factor(), 7);
  Resize(view, QSize(640, 520));
  EXPECT_GT(across->maximum(), 0) << "700 pixels in a 640 pixel window scroll";

  // Ctrl with the wheel zooms and keeps the canvas pixel under the mouse where it is; the wheel
  // alone scrolls.
  const QPoint mouse(300, 200);
  // Maps a fixed point of the viewport into the picture, then down to canvas coordinates. The
  // result changes when the picture scrolls or zooms without making up for it.
  auto pixelUnder = [&] { return picture->mapFrom(area->viewport(), mouse) / picture->Factor(); };
  const QPoint pixel = pixelUnder();
  auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
    const QPoint at = picture->mapFrom(area->viewport(), mouse);
    // The position is given in the picture's own coordinates, as the event is sent to the picture
    // and not to the viewport. An angle of 120 is one notch of a usual wheel.
    QWheelEvent event(at, picture->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &event);
  };
  wheel(Qt::ControlModifier, 120);
  EXPECT_EQ(picture->Factor(), 8);
  EXPECT_EQ(pixelUnder(), pixel);
  wheel(Qt::NoModifier, -120);
  EXPECT_EQ(picture->Factor(), 8);

  // Dragging the picture pans it.
  across->setValue(80);
  down->setValue(50);
  QTest::mousePress(picture, Qt::LeftButton, {}, picture->mapFrom(area->viewport(), mouse));
  QTest::mouseMove(picture, picture->mapFrom(area->viewport(), mouse - QPoint(50, 30)));
  // The position is mapped anew because the move has already scrolled the picture: the same
  // viewport point now lies elsewhere on it. Dragging 50 to the left and 30 up adds as much to the
  // bars, 80 + 50 = 130 and 50 + 30 = 80.
  QTest::mouseRelease(picture, Qt::LeftButton, {}, picture->mapFrom(area->viewport(), mouse - QPoint(50, 30)));
  EXPECT_EQ(across->value(), 130);
  EXPECT_EQ(down->value(), 80);

  // Ctrl+- and Ctrl+0 (fit again); the main view's zoom is its own.
  QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(picture->Factor(), 7);
  QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(picture->Factor(), 6);
  EXPECT_EQ(StatusLineOf(view), StatusOf(100, 75, 6, true));
  // The main view is still at 1 after all the zooming here, so the two factors are not shared.
  EXPECT_EQ(program.controller->Zooming().Factor().Factor(), 1);
}

// Two programs stand for two runs: the first is closed with the view open, the second starts from
// the view's stored settings. Closing the view alone then has to store its place and closed state
// without ending the program.
TEST(LargeViewWindowTest, ThePlaceAndTheOpenStateAreRestoredAndClosingLeavesTheMainWindow) {
  SampleProgram first;
  frmLargeView& view = OpenWithF11(first);
  EXPECT_TRUE(first.Main().actLargeView->isChecked());
  view.move(60, 40);
  view.resize(700, 500);
  first.Main().close();
  ASSERT_TRUE(first.controller->Ended());

  // The next start opens it again where it was.
  SampleProgram second(false);
  // Only the view's own section is carried over, and it has to be in the store before Start, which
  // is when the view is opened again. All else in the second program is its own.
  for (const auto& [key, value] : first.store.Values()) {
    if (key.first == "LargeView") second.store.SaveSetting(key.first, key.second, value);
  }
  second.controller->Start();
  frmLargeView& again = second.controller->LargeView().Window();
  ASSERT_TRUE(again.isVisible());
  EXPECT_EQ(again.pos(), QPoint(60, 40));
  EXPECT_EQ(again.size(), QSize(700, 500));
  EXPECT_TRUE(second.Main().actLargeView->isChecked());

  // F11 in the view closes it; the main window stays as it was.
  second.Click("cmdMake");
  const QImage picture = second.Picture();
  // A place other than the restored 60, 40, so that the stored value checked below can only come
  // from this closing.
  again.move(90, 70);
  again.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  QTest::keyClick(&again, Qt::Key_F11);
  EXPECT_FALSE(again.isVisible());
  EXPECT_FALSE(second.Main().actLargeView->isChecked());
  EXPECT_TRUE(second.Main().isVisible());
  EXPECT_FALSE(second.controller->Ended());
  EXPECT_EQ(second.Picture(), picture);
  // Read while the program still runs: closing the view stores its state at once. The last check
  // then shows that ending the program does not overwrite it.
  EXPECT_EQ(second.store.GetSetting("LargeView", "Open", ""), "0");
  EXPECT_EQ(second.store.GetSetting("LargeView", "Left", ""), "90");
  second.Main().close();
  EXPECT_EQ(second.store.GetSetting("LargeView", "Open", ""), "0") << "closed when the program ended";
}

// Drags `data` over `target` and drops it there as a file manager does; returns whether the
// target took the drag and the drop. What a drop opens is opened once the drop is over.
std::pair<bool, bool> Drop(QWidget* target, const QMimeData& data) {
  const QPoint at = target->rect().center();
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  // All three events are sent even if the first is refused, so the result tells about the drag and
  // the drop separately. Qt creates these events as not accepted, so true means that a handler
  // took them.
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // Runs the opening that was put off until after the drop, so callers can check its outcome as
  // soon as this returns.
  QCoreApplication::processEvents();
  return {enter.isAccepted() && move.isAccepted(), drop.isAccepted()};
}

std::pair<bool, bool> DropFiles(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  return Drop(target, data);
}

// A creature unlike the sample's first state, saved by another program run.
QString SavedCreature(const TempDir& dir) {
  const QString file = In(dir, "ember.kavcreature");
  SampleProgram maker;
  // The changes touch part records as well as the age and an offset, so a file that is opened only
  // in part leaves a difference that the comparisons find.
  maker.Record(1).Breed = "B";
  maker.Record(1).Pose = 9;
  maker.Record(6).Visible = false;
  maker.Control<QComboBox>("cmbAge")->setCurrentIndex(2);
  maker.Control<QLineEdit>("txtGXOffset")->setText("3");
  maker.controller->Creatures().AskSavePath = [file](const QString&) { return file; };
  maker.Main().actSaveCreatureAs->trigger();
  return file;
}

// The program that opened the file by menu is the yardstick: records, globals, current file,
// recent files and picture have to be the same after a drop on either window.
TEST(FileDropWindowTest, ADroppedCreatureFileOpensAsFileOpenDoes) {
  TempDir dir;
  const QString file = SavedCreature(dir);
  QStringList messages;
  auto prepare = [&messages](SampleProgram& program) {
    program.controller->Creatures().ShowMessage = [&messages](const QString& message) { messages << message; };
    program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  };
  SampleProgram byMenu;
  prepare(byMenu);
  byMenu.controller->Creatures().AskOpenPath = [file](const QString&) { return file; };
  byMenu.Main().actOpenCreature->trigger();
  ASSERT_EQ(byMenu.controller->Creatures().CurrentFile(), file);

  struct Target {
    const char* what;
    // A function rather than a pointer, because each round has a new program and the large view is
    // there only once it has been opened.
    std::function<QWidget*(SampleProgram&)> widget;
  };
  const Target targets[] = {
      {"the main window", [](SampleProgram& program) -> QWidget* { return &program.Main(); }},
      {"the large view", [](SampleProgram& program) -> QWidget* { return &OpenWithF11(program); }},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.what);
    SampleProgram byDrop;
    prepare(byDrop);
    EXPECT_EQ(DropFiles(target.widget(byDrop), {QUrl::fromLocalFile(file)}), std::make_pair(true, true));
    for (int k = 0; k < 17; ++k) EXPECT_EQ(byDrop.Record(k), byMenu.Record(k)) << "part " << k;
    EXPECT_EQ(byDrop.controller->Creatures().ReadGlobals(), byMenu.controller->Creatures().ReadGlobals());
    EXPECT_EQ(byDrop.controller->Creatures().CurrentFile(), file);
    EXPECT_EQ(byDrop.controller->Creatures().Recent().Files(), byMenu.controller->Creatures().Recent().Files());
    EXPECT_EQ(byDrop.Picture(), byMenu.Picture()) << "drawn once with Autoredraw";
    if (byDrop.controller->LargeView().IsOpen()) {
      ExpectShowsTheCanvas(byDrop.controller->LargeView().Window(), byDrop.Main().GetCanvas(), "the dropped creature");
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

// Runs once with Autoredraw and once without, since a genome is drawn in both cases. Any message
// fails the test, and the number of times the sex is asked for is counted for each program.
TEST(FileDropWindowTest, ADroppedGenomeOpensAsOpenGenomeDoes) {
  // Drawn at once, with "Autoredraw" or without.
  for (const bool autoRedraw : {true, false}) {
    SCOPED_TRACE(autoRedraw ? "Autoredraw" : "no Autoredraw");
    auto prepare = [autoRedraw](SampleProgram& program, int& asked) {
      program.Control<QCheckBox>("chkAutoredraw")->setChecked(autoRedraw);
      program.controller->Genomes().ShowMessage = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
      // The choice of sex: male, then Ok.
      program.controller->RunModal = [&asked](QDialog& dialog) {
        // The function takes the place of running the dialog, so it has to press the buttons
        // itself. A dialog of another kind gives null here and fails instead of being answered
        // wrongly.
        auto* choice = qobject_cast<frmGenome*>(&dialog);
        ASSERT_NE(choice, nullptr);
        ++asked;
        choice->show();
        QTest::mouseClick(choice->ui()->optMale, Qt::LeftButton);
        QTest::mouseClick(choice->ui()->cmdOk, Qt::LeftButton);
      };
    };
    // Each program opens the genome from its own game folder, so the paths differ, and records,
    // status text and picture are compared instead.
    auto genome = [](const SampleProgram& program) {
      return QString::fromStdString(program.GameFolder() + "/Genetics/norn.ember.gen");
    };
    int askedByMenu = 0;
    SampleProgram byMenu;
    prepare(byMenu, askedByMenu);
    const QImage before = byMenu.Picture();
    byMenu.controller->Genomes().AskGenomePath = [&](const QString&) { return genome(byMenu); };
    byMenu.Main().actOpenGenome->trigger();
    ASSERT_EQ(askedByMenu, 1);
    EXPECT_NE(byMenu.Picture(), before) << "drawn at once";

    int askedByDrop = 0;
    SampleProgram byDrop;
    prepare(byDrop, askedByDrop);
    EXPECT_EQ(DropFiles(&byDrop.Main(), {QUrl::fromLocalFile(genome(byDrop))}), std::make_pair(true, true));
    EXPECT_EQ(askedByDrop, 1) << "the sex is asked for as by the menu";
    for (int k = 0; k < 17; ++k) EXPECT_EQ(byDrop.Record(k), byMenu.Record(k)) << "part " << k;
    EXPECT_EQ(byDrop.controller->Genomes().StatusPanel()->text(), "Genome: norn.ember.gen, male");
    EXPECT_EQ(byDrop.Picture(), byMenu.Picture());
  }
}

// Sends one pipe through the drop and the other through the genome shortcut, so both ways of
// opening are covered. Both write to one list of messages, in that order.
TEST(FileDropWindowTest, APipeDroppedOrChosenIsRefusedAtOnceAndChangesNothing) {
  TempDir dir;
  const std::filesystem::path creature = dir.path() / "pipe.kavcreature";
  const std::filesystem::path genome = dir.path() / "pipe.gen";
  ASSERT_EQ(::mkfifo(creature.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(genome.c_str(), 0600), 0);
  SampleProgram program;
  QStringList messages;
  program.controller->Creatures().ShowMessage = [&messages](const QString& message) { messages << message; };
  program.controller->Genomes().ShowMessage = [&messages](const QString& message) { messages << message; };
  program.Click("cmdMake");
  // A copy, not a reference: it has to keep the records as they were before the attempts.
  const PartSettingsTableType records = program.State().PartSettingsTable;
  const QImage picture = program.Picture();

  // Reading either would wait for a writer that never comes: the window would hang.
  DropFiles(&program.Main(), {QUrl::fromLocalFile(QString::fromStdString(creature.string()))});
  program.controller->Genomes().AskGenomePath = [&](const QString&) { return QString::fromStdString(genome.string()); };
  QTest::keyClick(&program.Main(), Qt::Key_G, Qt::ControlModifier);

  // Has to stop the test when the count is wrong, as the next lines read both entries.
  ASSERT_EQ(messages.size(), 2) << messages.join("; ").toStdString();
  EXPECT_TRUE(messages[0].startsWith("pipe.kavcreature: Could not read pipe.kavcreature: not a file")) << messages[0].toStdString();
  EXPECT_TRUE(messages[1].startsWith("pipe.gen: Could not read pipe.gen: not a file")) << messages[1].toStdString();
  EXPECT_EQ(program.State().PartSettingsTable, records);
  EXPECT_EQ(program.Picture(), picture);
  // The pipes are still pipes, so nothing has replaced them with ordinary files of the same name.
  EXPECT_TRUE(std::filesystem::is_fifo(creature) && std::filesystem::is_fifo(genome));
}

// Tries each unsuitable drop on the main window, the large view and the folder box, and compares
// the state only at the end, so a change made by any of them is found.
TEST(FileDropWindowTest, AnythingElseIsRefusedAndChangesNothing) {
  TempDir dir;
  // A creature file that can be opened, so that two of them are refused for their number and not
  // for what they hold.
  const QString creature = SavedCreature(dir);
  const QString notes = QString::fromStdString(dir.WriteFile("notes.txt", "a norn\n").string());
  SampleProgram program;
  QStringList messages;
  program.controller->Creatures().ShowMessage = [&messages](const QString& message) { messages << message; };
  program.Click("cmdMake");
  frmLargeView& view = OpenWithF11(program);
  const PartSettingsTableType records = program.State().PartSettingsTable;
  const QImage picture = program.Picture();
  auto* folderBox = program.Control<QLineEdit>("txtC2Dir");
  const QString folderText = folderBox->text();

  struct Case {
    const char* what;
    QList<QUrl> urls;
  };
  const Case cases[] = {
      {"a text file", {QUrl::fromLocalFile(notes)}},
      {"two creature files", {QUrl::fromLocalFile(creature), QUrl::fromLocalFile(creature)}},
      {"a folder", {QUrl::fromLocalFile(QString::fromStdString(dir.str()))}},
      {"a web link", {QUrl("https://example.org/ember.kavcreature")}},
  };
  for (QWidget* target : std::initializer_list<QWidget*>{&program.Main(), &view, folderBox}) {
    for (const Case& c : cases) {
      EXPECT_EQ(DropFiles(target, c.urls), std::make_pair(false, false)) << c.what << " on " << target->objectName().toStdString();
    }
    QMimeData text;
    text.setText("ember.kavcreature");
    // A line edit takes dragged text by itself, so the folder box is left out here; only files and
    // links have to be refused there.
    if (target != folderBox) {
      EXPECT_EQ(Drop(target, text), std::make_pair(false, false)) << "dragged text";
    }
  }
  // While File › Open creature is not available, neither is its drop.
  program.Main().actOpenCreature->setEnabled(false);
  // The same single file would be taken if the action were enabled, so the refusal comes from the
  // action's state.
  EXPECT_EQ(DropFiles(&program.Main(), {QUrl::fromLocalFile(creature)}), std::make_pair(false, false));

  EXPECT_EQ(program.State().PartSettingsTable, records);
  EXPECT_EQ(program.Picture(), picture);
  EXPECT_TRUE(program.controller->Creatures().CurrentFile().isEmpty());
  EXPECT_EQ(folderBox->text(), folderText);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

}  // namespace
}  // namespace kav

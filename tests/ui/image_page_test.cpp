// The main window's canvas and Image page on the real window: Load (through an injected file
// choice), the Background caption and its enabling, Clear, the scroll bars and their captions,
// Save, the size mode rule applied to the canvas, and the canvas widget showing the composite.
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "output/canvas.h"
#include "support/temp_dir.h"
#include "ui/canvas_widget.h"
#include "ui/frm_main.h"
#include "ui/image_page.h"

namespace kav {
namespace {

using kavtest::TempDir;

// These are colours in the canvas's own form; QtPixel turns them into a QImage pixel wherever the
// two are compared. Red also shows up swapped channels, which a grey cannot.
constexpr uint32_t kRed = ColourValue(255, 0, 0);
constexpr uint32_t kGrey = ColourValue(90, 90, 90);

// The main window with its file dialogs answered from `loadAnswer` and `saveAnswer`.
struct Window {
  // The callbacks are set in the body, after every member exists, and capture this object, so a
  // Window must stay where it was built. An answer set later is used by the next click; an empty
  // one means cancelled.
  Window() {
    w.AskLoadPath = [this] {
      ++loadAsked;
      return loadAnswer;
    };
    w.AskSavePath = [this] {
      ++saveAsked;
      return saveAnswer;
    };
    w.show();
  }
  template <class T = QWidget>
  T* Control(const char* name) {
    // Gives null when no child has both this name and this type, so a renamed control shows as a
    // crash in the test that uses it.
    return w.findChild<T*>(name);
  }
  // Writes a solid picture and makes it the answer of the Load dialog.
  void ChoosePicture(int width, int height, uint32_t colour) {
    // The file name is fixed, so a second call overwrites the first picture. PNG keeps each pixel
    // exactly, which the colour comparisons rely on.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QtPixel(colour));
    const std::string path = (dir.path() / "background.png").string();
    // A failed save leaves the helper before the answer is set, so the previous answer would stay
    // in place.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    loadAnswer = QString::fromStdString(path);
  }
  void Click(const char* name) { Control<QPushButton>(name)->click(); }

  TempDir dir;
  frmMain w;
  QString loadAnswer;
  QString saveAnswer;
  int loadAsked = 0;
  int saveAsked = 0;
};

TEST(ImagePageTest, StartState) {
  Window f;
  EXPECT_EQ(f.w.GetCanvas().Width(), 1);
  EXPECT_EQ(f.w.GetCanvas().Height(), 1);
  // The widget sits at the origin and has the canvas's 1x1 size from the start.
  EXPECT_EQ(f.Control("picImage")->geometry(), QRect(0, 0, 1, 1));
  EXPECT_EQ(f.w.bgXSize, 0);
  EXPECT_EQ(f.w.bgYSize, 0);
  EXPECT_EQ(f.w.CurrentSizeMode(), SizeMode::Automatic);
  // Compares addresses: the window and the widget share one canvas, so drawing through either is
  // seen by both.
  EXPECT_EQ(&f.w.GetCanvas(), &f.Control<CanvasWidget>("picImage")->GetCanvas());
}

TEST(ImagePageTest, LoadShowsTheBackgroundAndItsSizeWithoutResizingTheCanvas) {
  Window f;
  auto* background = f.Control<QRadioButton>("optISBackground");
  auto* hscX = f.Control<QScrollBar>("hscX");
  auto* hscY = f.Control<QScrollBar>("hscY");
  // Much smaller than the 500x400 picture, so that a load which resized the canvas would be
  // noticed. An empty result means the size was accepted.
  ASSERT_EQ(f.w.GetCanvas().Resize(4, 4), std::nullopt);
  // Scrolled before the load: the load brings the canvas back to the top left.
  hscX->setMaximum(50);
  // The maximum is raised first, because a scroll bar clamps its value to its range and would
  // otherwise stay at 0.
  hscX->setValue(25);
  hscY->setMaximum(50);
  hscY->setValue(10);
  f.ChoosePicture(500, 400, kGrey);
  f.Click("cmdLoad");

  EXPECT_EQ(f.loadAsked, 1);
  EXPECT_EQ(f.w.bgXSize, 500);
  EXPECT_EQ(f.w.bgYSize, 400);
  EXPECT_TRUE(background->isEnabled());
  EXPECT_FALSE(background->isChecked()) << "loading does not select the Background mode";
  EXPECT_EQ(background->text(), "Background (500x400)");
  EXPECT_EQ(f.w.CurrentSizeMode(), SizeMode::Automatic);
  EXPECT_EQ(f.w.GetCanvas().Width(), 4) << "the picture shows behind the canvas, cut to its size";
  // The last pixel of the 4x4 canvas, so the picture fills all of it.
  EXPECT_EQ(f.w.GetCanvas().PixelColour(3, 3), kGrey);
  EXPECT_EQ(hscX->value(), 0);
  EXPECT_EQ(hscY->value(), 0);
  EXPECT_EQ(f.Control("picImage")->pos(), QPoint(0, 0));
  const QSize viewport = f.w.ViewportInnerSize();
  // The scroll range follows the picture, not the 4-pixel canvas: what does not fit in the
  // viewport can be scrolled to.
  EXPECT_EQ(hscX->maximum(), 500 - viewport.width());
  EXPECT_EQ(hscY->maximum(), 400 - viewport.height());
}

TEST(ImagePageTest, ASmallBackgroundNeedsNoScrolling) {
  Window f;
  f.ChoosePicture(20, 10, kGrey);
  f.Click("cmdLoad");
  EXPECT_EQ(f.Control<QRadioButton>("optISBackground")->text(), "Background (20x10)");
  // The picture is smaller than the viewport, so the plain difference would be negative; the
  // maximum stops at 0.
  EXPECT_EQ(f.Control<QScrollBar>("hscX")->maximum(), 0);
  EXPECT_EQ(f.Control<QScrollBar>("hscY")->maximum(), 0);
}

TEST(ImagePageTest, CancelledOrFailedLoadChangesNothing) {
  Window f;
  f.ChoosePicture(500, 400, kGrey);
  f.Click("cmdLoad");
  auto* hscX = f.Control<QScrollBar>("hscX");
  // A position other than 0 makes it visible if a failed load still scrolls back to the top left,
  // as a good one does.
  hscX->setValue(30);
  // The three ways to end without a picture: no file chosen, a file that cannot be decoded, and a
  // file that is not there.
  const std::vector<QString> answers = {
      QString(),                                                                   // cancelled
      QString::fromStdString(f.dir.WriteFile("broken.bmp", "BM broken").string()),  // unreadable
      QString::fromStdString((f.dir.path() / "missing.jpg").string()),
  };
  for (const QString& answer : answers) {
    f.loadAnswer = answer;
    f.Click("cmdLoad");
    EXPECT_EQ(f.w.bgXSize, 500) << answer.toStdString();
    EXPECT_EQ(f.Control<QRadioButton>("optISBackground")->text(), "Background (500x400)");
    EXPECT_EQ(hscX->value(), 30) << "the scroll position stays";
    EXPECT_EQ(f.w.GetCanvas().PixelColour(0, 0), kGrey);
  }
  // One successful load and three that came to nothing, each asking once.
  EXPECT_EQ(f.loadAsked, 4);
}

TEST(ImagePageTest, ClearDropsTheBackgroundAndTheBackgroundMode) {
  struct Case {
    const char* selected;
    SizeMode after;
  };
  // Only the Background mode has to give way, since it has no size left to follow; it falls back
  // to Automatic. The other two modes stay selected.
  const Case cases[] = {
      {"optISBackground", SizeMode::Automatic},
      {"optISAuto", SizeMode::Automatic},
      {"optISCustom", SizeMode::Custom},
  };
  for (const Case& c : cases) {
    Window f;
    f.ChoosePicture(500, 400, kGrey);
    f.Click("cmdLoad");
    f.Control<QRadioButton>(c.selected)->setChecked(true);
    // Resized and drawn on after the load, so that Clear has both a background and a drawing to
    // remove, and a size of its own to keep.
    ASSERT_EQ(f.w.GetCanvas().Resize(3, 2), std::nullopt);
    f.w.GetCanvas().SetPixel(1, 1, kRed);
    // The load set the maxima from the 500x400 picture, so both bars can move here.
    f.Control<QScrollBar>("hscX")->setValue(40);
    f.Control<QScrollBar>("hscY")->setValue(20);
    f.Click("cmdClear");

    auto* background = f.Control<QRadioButton>("optISBackground");
    EXPECT_EQ(f.w.CurrentSizeMode(), c.after) << c.selected;
    EXPECT_FALSE(background->isEnabled());
    EXPECT_FALSE(background->isChecked());
    EXPECT_EQ(background->text(), "Background (0x0)");
    EXPECT_EQ(f.w.bgXSize, 0);
    EXPECT_EQ(f.w.bgYSize, 0);
    for (const char* bar : {"hscX", "hscY"}) {
      EXPECT_EQ(f.Control<QScrollBar>(bar)->value(), 0) << bar;
      EXPECT_EQ(f.Control<QScrollBar>(bar)->maximum(), 0) << bar;
    }
    EXPECT_EQ(f.Control("picImage")->pos(), QPoint(0, 0));
    EXPECT_EQ(f.w.GetCanvas().Width(), 3) << "the canvas keeps its size";
    EXPECT_EQ(f.w.GetCanvas().Height(), 2);
    EXPECT_FALSE(f.w.GetCanvas().HasBackground());
    // This pixel showed the grey background before and the next one held the red drawing; both are
    // now 0, which is black.
    EXPECT_EQ(f.w.GetCanvas().PixelColour(0, 0), 0u);
    EXPECT_EQ(f.w.GetCanvas().PixelColour(1, 1), 0u) << "what was drawn is gone";
  }
}

TEST(ImagePageTest, ScrollBarsMoveTheCanvasAndCaptionTheirValue) {
  Window f;
  auto* hscX = f.Control<QScrollBar>("hscX");
  auto* hscY = f.Control<QScrollBar>("hscY");
  // The start caption has a small "x"; the first change of value writes it with a capital one.
  EXPECT_EQ(f.Control<QLabel>("lblX")->text(), "x: 0");
  // No picture is loaded, so the ranges are set by hand to give the bars room to move.
  hscX->setMaximum(100);
  hscY->setMaximum(100);
  hscX->setValue(25);
  // Scrolling right by 25 moves the canvas left by 25, hence the negative position.
  EXPECT_EQ(f.Control("picImage")->pos(), QPoint(-25, 0));
  EXPECT_EQ(f.Control<QLabel>("lblX")->text(), "X: 25");
  hscY->setValue(7);
  // Each bar changes its own axis and leaves the other's offset alone.
  EXPECT_EQ(f.Control("picImage")->pos(), QPoint(-25, -7));
  EXPECT_EQ(f.Control<QLabel>("lblY")->text(), "Y: 7");
  // From 25 one arrow step gives 30, and the page step after it gives 50.
  hscX->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.Control<QLabel>("lblX")->text(), "X: 30") << "an arrow step is 5 pixels";
  hscX->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f.Control<QLabel>("lblX")->text(), "X: 50") << "a page step is 20 pixels";
}

TEST(ImagePageTest, SaveWritesTheBackgroundAndTheDrawingAsABitmap) {
  Window f;
  // One column narrower than the 3x2 canvas below, so the saved file holds all three cases:
  // background, drawing, and a pixel covered by neither.
  f.ChoosePicture(2, 2, kGrey);
  f.Click("cmdLoad");
  Canvas& canvas = f.w.GetCanvas();
  ASSERT_EQ(canvas.Resize(3, 2), std::nullopt);
  canvas.SetPixel(1, 1, kRed);
  const std::string path = (f.dir.path() / "creature").string();  // saved exactly under this name
  f.saveAnswer = QString::fromStdString(path);
  f.Click("cmdSave");
  EXPECT_EQ(f.saveAsked, 1);
  QImage saved;
  // The format is named because the file has no extension to tell it.
  ASSERT_TRUE(saved.load(f.saveAnswer, "BMP"));
  ASSERT_EQ(saved.size(), QSize(3, 2));
  EXPECT_EQ(saved.pixel(0, 0), QtPixel(kGrey));
  EXPECT_EQ(saved.pixel(1, 1), QtPixel(kRed));
  // Column 2 lies outside the 2x2 background and was not drawn on, so it is saved black.
  EXPECT_EQ(saved.pixel(2, 0), qRgb(0, 0, 0));

  // Cancelled and unwritable saves end silently and write nothing.
  f.saveAnswer = QString();
  f.Click("cmdSave");
  f.saveAnswer = QString::fromStdString((f.dir.path() / "no_folder" / "x.bmp").string());
  f.Click("cmdSave");
  // The save must not create the folder that its path lacks.
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "no_folder"));
  // Each click asked for a path, the cancelled and the unwritable one too.
  EXPECT_EQ(f.saveAsked, 3);
}

// Saving works before anything is loaded or drawn: the 1x1 start canvas is written as it is.
TEST(ImagePageTest, SaveAfterStartUpIsOneBlackPixel) {
  Window f;
  f.saveAnswer = QString::fromStdString((f.dir.path() / "start.bmp").string());
  f.Click("cmdSave");
  QImage saved(f.saveAnswer, "BMP");
  ASSERT_EQ(saved.size(), QSize(1, 1));
  EXPECT_EQ(saved.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ImagePageTest, SizeModeRuleSizesTheCanvasWithToolTipAndScrollMaxima) {
  Window f;
  const CanvasExtent extent{-20, -35, 100, 60};  // 120 x 95
  const QSize viewport = f.w.ViewportInnerSize();
  auto* picImage = f.Control("picImage");

  // Automatic mode takes the measured extent: 100 - (-20) = 120 wide and 60 - (-35) = 95 high. The
  // second argument is the lenient flag.
  ASSERT_EQ(f.w.ApplySizeMode(extent, true), std::nullopt);
  EXPECT_EQ(picImage->toolTip(), "120x95");
  EXPECT_EQ(picImage->size(), QSize(120, 95));

  f.Control<QLineEdit>("txtGXOffset")->setText("10");
  ASSERT_EQ(f.w.ApplySizeMode(extent, true), std::nullopt);
  // 120 from the extent plus the offset of 10.
  EXPECT_EQ(f.w.GetCanvas().Width(), 130) << "the global X offset widens the canvas";

  // Custom takes the typed size as it stands: the offset of 10 is still set, yet the width is 700,
  // not 710.
  f.Control<QRadioButton>("optISCustom")->setChecked(true);
  f.Control<QLineEdit>("txtISXSize")->setText("700");
  f.Control<QLineEdit>("txtISYSize")->setText("200");
  ASSERT_EQ(f.w.ApplySizeMode(extent, true), std::nullopt);
  EXPECT_EQ(picImage->toolTip(), "700x200");
  EXPECT_EQ(picImage->size(), QSize(700, 200));
  EXPECT_EQ(f.Control<QScrollBar>("hscX")->maximum(), 700 - viewport.width());
  // 200 may fit in the viewport, so the expected maximum is held at 0 or above; 700 is expected
  // not to fit.
  EXPECT_EQ(f.Control<QScrollBar>("hscY")->maximum(), std::max(0, 200 - viewport.height()));

  // Text that is no number counts as 0, and a width of 0 is a size the canvas accepts rather than
  // an error.
  f.Control<QLineEdit>("txtISXSize")->setText("none");
  ASSERT_EQ(f.w.ApplySizeMode(extent, true), std::nullopt);
  EXPECT_EQ(f.w.GetCanvas().Width(), 0);
  EXPECT_EQ(picImage->toolTip(), "0x200");

  f.ChoosePicture(64, 48, kGrey);
  f.Click("cmdLoad");
  f.Control<QRadioButton>("optISBackground")->setChecked(true);
  ASSERT_EQ(f.w.ApplySizeMode(extent, true), std::nullopt);
  EXPECT_EQ(picImage->toolTip(), "64x48");
  // The far corner of the 64x48 canvas, so the background covers all of it.
  EXPECT_EQ(f.w.GetCanvas().PixelColour(63, 47), kGrey);
}

TEST(ImagePageTest, ARefusedSizeIsSkippedWhenLenientAndEndsTheRuleWhenStrict) {
  // The size's three steps: the canvas's size, its tool tip, the scroll maxima. A refused size
  // keeps the canvas as it was; lenient, the tool tip and maxima follow the size all the same.
  struct Case {
    const char* name;
    const char* mode;  // the size mode's button
    const char* width;
    const char* height;
    CanvasExtent extent;
    ErrorCode error;
    const char* toolTip;
  };
  // Left and top lie far beyond right and bottom, as when no part was measured. The width comes
  // out as -16777214 - 16777215 = -33554429, and the height likewise.
  const CanvasExtent nothingMeasured{16777215, 16777215, -16777214, -16777214};
  // In the third case both sides are below 32767 and only their product, 902551800 pixels, is too
  // much; in the fourth a single side is. The first case's typed 50x128 must be ignored, since its
  // mode is Automatic.
  const Case cases[] = {
      {"nothing measured", "optISAuto", "50", "128", nothingMeasured, ErrorCode::InvalidProcedureCall,
       "-33554429x-33554429"},
      {"a negative custom width", "optISCustom", "-5", "128", {}, ErrorCode::InvalidProcedureCall, "-5x128"},
      {"beyond the picture limit", "optISCustom", "30045", "30040", {}, ErrorCode::OutOfMemory, "30045x30040"},
      {"a side beyond 32767", "optISCustom", "32767.5", "128", {}, ErrorCode::OutOfMemory, "32767.5x128"},
  };
  for (const Case& c : cases) {
    for (bool lenient : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lenient ? ", lenient" : ", strict"));
      Window f;
      const QSize viewport = f.w.ViewportInnerSize();
      f.Control<QRadioButton>("optISCustom")->setChecked(true);
      f.Control<QLineEdit>("txtISXSize")->setText("50");
      // Gives the canvas a known good size before the refused one. Only the width was typed, so
      // the 128 expected below is the height field's start value.
      ASSERT_EQ(f.w.ApplySizeMode({}, false), std::nullopt);
      // Kept for the strict runs, in which the rule ends before it reaches the scroll maxima.
      const int maximumBefore = f.Control<QScrollBar>("hscX")->maximum();
      f.Control<QRadioButton>(c.mode)->setChecked(true);
      f.Control<QLineEdit>("txtISXSize")->setText(c.width);
      f.Control<QLineEdit>("txtISYSize")->setText(c.height);

      // The error is returned in both modes; lenient decides only whether the steps after the
      // refused size are still carried out.
      EXPECT_EQ(f.w.ApplySizeMode(c.extent, lenient), c.error);
      EXPECT_EQ(f.w.GetCanvas().Width(), 50);
      EXPECT_EQ(f.w.GetCanvas().Height(), 128);
      // The lenient tool tip shows the size asked for, fraction and sign included, although the
      // canvas is still 50x128.
      EXPECT_EQ(f.Control("picImage")->toolTip(), lenient ? QString(c.toolTip) : QString("50x128"));
      // A right edge of 0 marks the cases with an empty extent, whose width is the typed one; the
      // other case has the computed width. A new case with a measured extent needs its own width
      // here.
      const double width = c.extent.Right == 0 ? std::atof(c.width) : -33554429;
      EXPECT_EQ(f.Control<QScrollBar>("hscX")->maximum(),
                lenient ? ScrollMaximum(width, viewport.width()) : maximumBefore);
    }
  }
}

TEST(ImagePageTest, TheCanvasWidgetShowsTheComposite) {
  Window f;
  Canvas& canvas = f.w.GetCanvas();
  ASSERT_EQ(canvas.Resize(6, 4), std::nullopt);
  auto* widget = f.Control<CanvasWidget>("picImage");
  // The size is checked before Refresh is called, so resizing the canvas alone is enough to resize
  // the widget.
  EXPECT_EQ(widget->size(), QSize(6, 4)) << "the widget follows the canvas's size";
  canvas.SetPixel(2, 1, kRed);
  canvas.Refresh();
  // Renders the widget into a picture of its own, so the check covers its painting and not just
  // the canvas's pixels.
  const QImage shown = widget->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(6, 4));
  EXPECT_EQ(shown.pixel(2, 1), QtPixel(kRed));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ImagePageTest, FileDialogsOfferTheirFileTypes) {
  // The input alternates label and pattern, separated by bars. A label that already shows its
  // pattern is kept as it is; the one below lacks it and gets "(*.png)" added.
  EXPECT_EQ(QtFileFilter("Windows Bitmap (*.bmp)|*.bmp|Icon (*.ico)|*.ico"), "Windows Bitmap (*.bmp);;Icon (*.ico)");
  EXPECT_EQ(QtFileFilter("Pictures|*.png"), "Pictures (*.png)");

  struct Case {
    const char* dialog;
    QStringList filters;
    QFileDialog::AcceptMode mode;
  };
  const Case cases[] = {
      {"dlgLoad",
       {"Windows Bitmap (*.bmp)", "Icon (*.ico)", "Compressed Bitmap (*.rle)", "Windows Metafile (*.wmf)",
        "GIF File (*.gif)", "JPEG File (*.jpg)", "PNG File (*.png)"},
       QFileDialog::AcceptOpen},
      {"dlgSave", {"Windows Bitmap (*.bmp)"}, QFileDialog::AcceptSave},
  };
  // A plain main window instead of the Window helper, whose constructor would replace the two real
  // dialogs with prepared answers.
  frmMain w;
  for (const Case& c : cases) {
    QStringList seen;
    QString name;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // The real dialog is closed by a timer as soon as it shows: the command then ends as cancelled.
    QTimer::singleShot(0, &w, [&] {
      // Runs inside the dialog's own event loop, which starts after the timer was set, so the open
      // dialog is the active modal widget by then.
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) {
        ADD_FAILURE() << "no file dialog showing";
        // Any other modal window is closed too, since the command below would otherwise wait for
        // it without end.
        if (modal != nullptr) modal->close();
        return;
      }
      // Read before the dialog is dismissed, while it surely still exists.
      name = dialog->objectName();
      seen = dialog->nameFilters();
      mode = dialog->acceptMode();
      dialog->reject();
    });
    // Blocks until the timer above rejects the dialog, and then returns the empty path of a
    // cancelled choice.
    const QString answer = std::string(c.dialog) == "dlgLoad" ? w.AskLoadPath() : w.AskSavePath();
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(name, c.dialog);
    EXPECT_EQ(seen, c.filters) << c.dialog;
    EXPECT_EQ(mode, c.mode);
  }
}

}  // namespace
}  // namespace kav

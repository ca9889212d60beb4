// frmMain's canvas, the "Image" page (size mode and scroll frames) and the Load, Save and
// Clear buttons.
#include "ui/image_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>

#include "output/canvas.h"
#include "ui/canvas_widget.h"
#include "ui/frm_main.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

QString BackgroundCaption(int32_t width, int32_t height) {
  return QString("Background (%1x%2)").arg(width).arg(height);
}

// Runs one modal file dialog and gives the first chosen path, or an empty string on cancel, which
// the click handlers take as nothing to do. The name becomes the dialog's object name, not its
// title.
QString AskPath(QWidget* parent, const char* name, const char* types, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, QString(), QString(), QtFileFilter(QString::fromLatin1(types)));
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setAcceptMode(mode);
  // ExistingFile accepts only a file that is there; saving needs AnyFile so that a new name can be
  // typed.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace

// Splitting at the bar gives descriptions and patterns in turn. "PNG|*.png" becomes "PNG (*.png)",
// while "PNG File (*.png)|*.png" already shows its pattern and keeps its description unchanged.
QString QtFileFilter(const QString& types) {
  const QStringList parts = types.split('|');
  QStringList filters;
  // Testing i + 1 drops a last description that has no pattern: "A|*.a|B" gives just "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    filters << (description.contains(pattern) ? description : QString("%1 (%2)").arg(description, pattern));
  }
  return filters.join(";;");
}

void frmMain::SetUpImagePage() {
  // The handlers look these functions up at click time, so one replaced later takes effect without
  // connecting again.
  AskLoadPath = [this] { return AskPath(this, "dlgLoad", kLoadPictureTypes, QFileDialog::AcceptOpen); };
  AskSavePath = [this] { return AskPath(this, "dlgSave", kSavePictureTypes, QFileDialog::AcceptSave); };
  connect(ui_->cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
  connect(ui_->cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(ui_->cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(ui_->hscX, &QScrollBar::valueChanged, this, [this](int value) { hscX_Change(value); });
  connect(ui_->hscY, &QScrollBar::valueChanged, this, [this](int value) { hscY_Change(value); });
}

Canvas& frmMain::GetCanvas() { return ui_->picImage->GetCanvas(); }

void frmMain::SetZoom(int factor) {
  ui_->picImage->SetZoom(factor);
  // The scroll bars stay in canvas pixels; their maxima follow the canvas pixels the viewport
  // shows, and the view shows the scrolled canvas at the factor.
  SetScrollMaxima(scrollWidth, scrollHeight);
  // Scroll values are canvas pixels and the widget's position is screen pixels, hence the product:
  // a value of 10 at 3x puts the picture at -30. This runs after the maxima are set, because a
  // lowered maximum can change the value.
  ui_->picImage->move(-ui_->hscX->value() * ui_->picImage->Zoom(), -ui_->hscY->value() * ui_->picImage->Zoom());
}

// Remembers the unzoomed size so that SetZoom can work the maxima out again at another factor.
// When a maximum falls below the current value, Qt lowers the value too, and the change handler
// then moves the picture.
void frmMain::SetScrollMaxima(double width, double height) {
  scrollWidth = width;
  scrollHeight = height;
  const QSize viewport = ViewportInnerSize();
  const ScrollMaxima maxima =
      ZoomedScrollMaxima(width, height, viewport.width(), viewport.height(), ui_->picImage->Zoom());
  ui_->hscX->setMaximum(maxima.X);
  ui_->hscY->setMaximum(maxima.Y);
}

// Automatic is also the answer when none of the options is checked.
SizeMode frmMain::CurrentSizeMode() const {
  if (ui_->optISBackground->isChecked()) return SizeMode::Background;
  if (ui_->optISCustom->isChecked()) return SizeMode::Custom;
  return SizeMode::Automatic;
}

QSize frmMain::ViewportInnerSize() const { return ui_->picBlank->contentsRect().size(); }

// Works out the canvas size for the chosen mode and resizes the canvas. If the resize is refused
// and lenient is false, the tooltip and scroll ranges stay as they were; if lenient is true, both
// are still updated and the refusal is returned all the same.
std::optional<ErrorCode> frmMain::ApplySizeMode(const CanvasExtent& extent, bool lenient) {
  const GlobalSettings global = ReadGlobalSettings();
  const QSize viewport = ViewportInnerSize();
  SizeModeInput input;
  input.Mode = CurrentSizeMode();
  input.Extent = extent;
  input.GlobalXOffset = global.GlobalXOffset;
  input.GlobalYOffset = global.GlobalYOffset;
  input.bgXSize = bgXSize;
  input.bgYSize = bgYSize;
  input.CustomXText = ui_->txtISXSize->text().toStdString();
  input.CustomYText = ui_->txtISYSize->text().toStdString();
  input.ViewportWidth = viewport.width();
  input.ViewportHeight = viewport.height();
  const CanvasSizing sizing = SizeModeRule(input);
  const std::optional<ErrorCode> refused = GetCanvas().Resize(sizing.Width, sizing.Height);
  if (refused && !lenient) return refused;
  ui_->picImage->setToolTip(QString::fromStdString(sizing.ToolTip));
  // At 1x the maxima the size mode rule gives.
  SetScrollMaxima(sizing.W, sizing.H);
  return refused;
}

void frmMain::cmdLoad_Click() {
  const QString path = AskLoadPath ? AskLoadPath() : QString();
  if (path.isEmpty()) return;
  // An unreadable picture ends the command without a word; nothing has changed yet then.
  Canvas& canvas = GetCanvas();
  if (!canvas.LoadBackground(path.toStdString())) return;
  // Kept for ApplySizeMode, which passes the background's size to the size mode rule.
  bgXSize = canvas.BackgroundSize().width();
  bgYSize = canvas.BackgroundSize().height();
  ui_->optISBackground->setEnabled(true);
  ui_->optISBackground->setText(BackgroundCaption(bgXSize, bgYSize));
  // A scroll bar already at 0 sends no valueChanged, so the picture is put at the origin directly.
  ui_->picImage->move(0, 0);
  ui_->hscX->setValue(0);
  ui_->hscY->setValue(0);
  // At 1x the background's size less the viewport.
  SetScrollMaxima(bgXSize, bgYSize);
}

void frmMain::cmdSave_Click() {
  const QString path = AskSavePath ? AskSavePath() : QString();
  if (path.isEmpty()) return;
  // A file that cannot be written ends the command silently.
  GetCanvas().SaveBitmap(path.toStdString());
}

void frmMain::cmdClear_Click() {
  Canvas& canvas = GetCanvas();
  canvas.ClearBackground();
  canvas.Erase();
  bgXSize = 0;
  bgYSize = 0;
  // Must move to Automatic: a disabled option can stay checked, and CurrentSizeMode would go on
  // answering Background with a size of 0 by 0.
  if (ui_->optISBackground->isChecked()) ui_->optISAuto->setChecked(true);
  ui_->optISBackground->setEnabled(false);
  ui_->optISBackground->setText(BackgroundCaption(0, 0));
  ui_->hscX->setValue(0);
  ui_->hscY->setValue(0);
  SetScrollMaxima(0, 0);
  ui_->picImage->move(0, 0);
}

// Moves the picture along x only and keeps its y. The label shows the canvas pixel whatever the
// zoom: at 2x a value of 40 moves the picture to -80 and reads "X: 40".
void frmMain::hscX_Change(int value) {
  ui_->picImage->move(-value * ui_->picImage->Zoom(), ui_->picImage->y());
  ui_->lblX->setText(QString("X: %1").arg(value));
}

void frmMain::hscY_Change(int value) {
  ui_->picImage->move(ui_->picImage->x(), -value * ui_->picImage->Zoom());
  ui_->lblY->setText(QString("Y: %1").arg(value));
}

}  // namespace kav

/*
 * Moves a creature between its file, the part settings table and the global panel, and keeps the
 * recent files menu in step. Opening reads the whole file before it touches any setting, then
 * fills the table and the panel, and draws last. Saving gathers the same two sources into one
 * Creature. Both end in Remember(), which makes the path the current file, the one Save() writes
 * to without asking. The dialogs and messages go through replaceable functions set in the
 * constructor.
 */
#include "ui/creature_controller.h"

#include "datafiles/exported_creature.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>

#include "core/path_text.h"
#include "editor/picture_saves.h"
#include "output/canvas.h"
#include "ui/frm_main.h"
#include "ui/part_editor_controller.h"
#include "ui/save_dialog.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

const QString kCreatureFilter = "Kavelstrum creature (*.kavcreature)";
const QString kPngFilter = "PNG image (*.png)";
const QString kBitmapFilter = "Windows Bitmap (*.bmp)";

std::filesystem::path PathOf(const QString& path) { return PathFromUtf8(path.toStdString()); }

}  // namespace

CreatureController::CreatureController(frmMain& window, AppState& state, SettingsStore& store,
                                       PartEditorController& parts, LogSink& log, std::function<void()> make)
    : window_(window), state_(state), parts_(parts), log_(log), make_(std::move(make)), recent_(store) {
  AskOpenPath = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(&window_, "Open creature", folder, kCreatureFilter);
  };
  AskSavePath = [this](const QString& suggestion) {
    // Built by hand because the static getSaveFileName offers no default suffix: "norn" typed
    // without an ending comes back as "norn.kavcreature". A cancelled dialog gives an empty path,
    // which the callers take as "do nothing".
    QFileDialog dialog(&window_, "Save creature", suggestion, kCreatureFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("kavcreature");
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  AskPicturePath = [this](const QString& folder) {
    return AskSaveFile(&window_, "Save picture", folder, {{kPngFilter, "png"}, {kBitmapFilter, "bmp"}});
  };
  ShowMessage = [this](const QString& message) { QMessageBox::warning(&window_, "Kavelstrum", message); };

  connect(window_.actOpenCreature, &QAction::triggered, this, &CreatureController::OpenChosen);
  connect(window_.actSaveCreature, &QAction::triggered, this, &CreatureController::Save);
  connect(window_.actSaveCreatureAs, &QAction::triggered, this, &CreatureController::SaveAs);
  connect(window_.actSavePicture, &QAction::triggered, this, &CreatureController::SavePicture);
  connect(window_.actQuit, &QAction::triggered, &window_, &QWidget::close);
  ShowRecent();
}

// Pregnancy and the two offsets are taken as the text in their boxes, not parsed here, so
// ShowGlobals can put back exactly what was typed.
CreatureGlobals CreatureController::ReadGlobals() const {
  Ui::frmMain* ui = window_.ui();
  const GlobalSettings global = window_.ReadGlobalSettings();
  return CreatureGlobals{global.Age,
                         global.Face,
                         global.Hair,
                         global.EyesClosed,
                         ui->txtPregnancy->text().toStdString(),
                         ui->txtGXOffset->text().toStdString(),
                         ui->txtGYOffset->text().toStdString()};
}

void CreatureController::ShowGlobals(const CreatureGlobals& globals) {
  // Program changes of these controls are no user actions: nothing applies on its own.
  Ui::frmMain* ui = window_.ui();
  frmMain::SelectByData(ui->cmbAge, globals.Age);
  frmMain::SelectByData(ui->cmbFace, globals.Face);
  frmMain::SelectByData(ui->cmbHair, globals.Hair);
  ui->chkEyesClosed->setChecked(globals.EyesClosed);
  ui->txtPregnancy->setText(QString::fromStdString(globals.Pregnancy));
  ui->txtGXOffset->setText(QString::fromStdString(globals.GlobalXOffset));
  ui->txtGYOffset->setText(QString::fromStdString(globals.GlobalYOffset));
}

bool CreatureController::OpenChosen() {
  const QString path = AskOpenPath(QString::fromStdString(recent_.LastFolder()));
  return !path.isEmpty() && Open(path);
}

bool CreatureController::Open(const QString& path) {
  const CreatureReadResult read = ReadCreatureFile(PathOf(path), state_.BodyParts);
  // A failed read leaves the table, the panel and the current file as they were. Only a file that
  // no longer exists drops out of the recent list; one that is there but unreadable keeps its
  // entry.
  if (!read.creature) {
    if (!QFileInfo::exists(path)) {
      recent_.Remove(path.toStdString());
      ShowRecent();
    }
    if (IsPrayFile(PathOf(path))) {
      // The game's own creature files are PRAY files: they open as genomes do.
      ShowMessage(QString("%1 is an exported creature of the game, not a creature file of this program: open it "
                          "with File \u203a Open genome\u2026 (Ctrl+G)")
                      .arg(QFileInfo(path).fileName()));
      return false;
    }
    ShowMessage(QString("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(read.error)));
    return false;
  }
  // The table is filled before the selected part is shown and before opened() is emitted, so that
  // both find the new creature. Drawing comes last because it needs all the settings in place.
  PutCreature(*read.creature, state_.PartSettingsTable);
  ShowGlobals(read.creature->Globals);
  parts_.ShowSelectedPart();
  Remember(path);
  emit opened();
  if (window_.ui()->chkAutoredraw->isChecked()) make_();
  return true;
}

bool CreatureController::OpenGiven(const QString& path) {
  if (!state_.InitDone) return false;
  // A path from the command line may be relative to the working directory. It is made absolute
  // because it goes into the recent list, where a later run may start from another directory.
  if (!Open(QFileInfo(path).absoluteFilePath())) return false;
  // With "Autoredraw" on, Open() has already drawn; drawing only in the other case gives exactly
  // one drawing either way.
  if (!window_.ui()->chkAutoredraw->isChecked()) make_();
  return true;
}

bool CreatureController::Save() { return currentFile_.isEmpty() ? SaveAs() : WriteTo(currentFile_); }

bool CreatureController::SaveAs() {
  QString suggestion = currentFile_;
  if (suggestion.isEmpty()) {
    const QString folder = QString::fromStdString(recent_.LastFolder());
    suggestion = folder.isEmpty() ? QString("creature.kavcreature") : folder + "/creature.kavcreature";
  }
  const QString path = AskSavePath(suggestion);
  return !path.isEmpty() && WriteTo(path);
}

bool CreatureController::WriteTo(const QString& path) {
  const Creature creature = CreatureOf(state_.PartSettingsTable, ReadGlobals());
  std::string error;
  if (!WriteCreatureFile(PathOf(path), creature, state_.BodyParts, error)) {
    ShowMessage(QString::fromStdString(error));
    return false;
  }
  // Reached only after a successful write, so a failed "Save as" leaves the earlier file as the
  // one Save() writes to.
  Remember(path);
  return true;
}

void CreatureController::Remember(const QString& path) {
  currentFile_ = path;
  recent_.Add(path.toStdString());
  recent_.SetLastFolder(QFileInfo(path).absolutePath().toStdString());
  ShowRecent();
}

// Rebuilds the menu from the stored list, so it has to run after each change to that list. Each
// action captures its own copy of the full path, since the label shows only the file name.
void CreatureController::ShowRecent() {
  QMenu* menu = window_.menuRecentCreatures;
  menu->clear();
  for (const std::string& file : recent_.Files()) {
    const QString path = QString::fromStdString(file);
    QAction* action = menu->addAction(QFileInfo(path).fileName());
    action->setToolTip(path);
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { Open(path); });
  }
  menu->setEnabled(!recent_.Files().empty());
}

bool CreatureController::SavePicture() {
  const QString path = AskPicturePath(QString::fromStdString(recent_.LastFolder()));
  if (path.isEmpty()) return false;
  const Canvas& canvas = window_.GetCanvas();
  // The ending of the chosen name decides the format, in any case: "norn.BMP" is written as a
  // bitmap, and every other ending as a PNG.
  const bool bitmap = QFileInfo(path).suffix().compare("bmp", Qt::CaseInsensitive) == 0;
  const bool saved = bitmap ? canvas.SaveBitmap(path.toStdString()) : canvas.SaveTransparentPng(path.toStdString());
  if (!saved) {
    ShowMessage(QString("Could not write %1").arg(QFileInfo(path).fileName()));
    return false;
  }
  const std::string said = SavedText(PathOf(path));
  log_.dLog(2, said);
  window_.ui()->sbStatus->showMessage(QString::fromStdString(said), kSavedShownMs);
  return true;
}

}  // namespace kav

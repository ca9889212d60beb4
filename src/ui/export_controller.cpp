/*
 * Reads an exported creature from disk, hands its genome to GenomeController to be drawn and keeps
 * the rest in shown_ for the export window and for saving photos. OpenFile fills shown_;
 * SaveChosenPhoto later looks up the window's chosen index in it, so a photo can be saved only
 * after an open has stored a creature. Failures to read or write are told through ShowMessage and
 * a false result.
 */
#include "ui/export_controller.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <system_error>

#include "core/path_text.h"
#include "core/services.h"
#include "editor/export_view.h"
#include "editor/picture_saves.h"
#include "output/photo_files.h"
#include "ui/frm_export.h"
#include "ui/frm_genome.h"
#include "ui/frm_main.h"
#include "ui/genome_controller.h"
#include "ui/save_dialog.h"
#include "ui_frm_export.h"
#include "ui_frm_main.h"

namespace kav {

ExportController::ExportController(frmMain& window, AppState& state, GenomeController& genomes, LogSink& log,
                                   PictureSaveFolder& saves, std::function<void(QDialog&)> runModal)
    : main_(window), state_(state), genomes_(genomes), log_(log), saves_(saves), runModal_(std::move(runModal)) {
  ShowMessage = [this](const QString& message) { QMessageBox::warning(&main_, "Kavelstrum", message); };
  // The parent is picked when the dialog opens, not here: window_ is still empty during
  // construction, and the main window stands in for it.
  AskPhotoPath = [this](const QString& proposed) {
    return AskSaveFile(window_ ? static_cast<QWidget*>(window_.get()) : &main_, "Save photo", proposed,
                       {{"PNG picture (*.png)", "png"}});
  };
}

ExportController::~ExportController() = default;

frmExport& ExportController::Window() {
  if (!window_) {
    window_ = std::make_unique<frmExport>(&main_);
    connect(window_->ui()->cmdSavePhoto, &QPushButton::clicked, this, &ExportController::SaveChosenPhoto);
  }
  return *window_;
}

bool ExportController::OpenFile(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  ExportReadResult read = ReadExportFile(PathFromUtf8(path.toStdString()));
  if (!read.creature) {
    ShowMessage(QString("%1: %2").arg(name, QString::fromStdString(read.error)));
    return false;
  }
  ExportedCreature& creature = *read.creature;
  // The earlier creature goes only after a successful read; from here until a branch below stores
  // the new one, SaveChosenPhoto has nothing to save.
  shown_.reset();
  if (!creature.OwnGenome) {
    shown_ = std::move(creature);
    shownFile_ = path;
    Window().Show(*shown_, name);
    Window().show();
    Window().raise();
    ShowMessage(QString("%1: the creature cannot be drawn: its genome cannot be read").arg(name));
    return false;
  }
  const ExportChoice fromFile = ExportDrawingChoice(creature.Facts);
  // Female only fills the gap until the dialog below answers; the variant comes from the file in
  // either case.
  GenomeChoice choice{fromFile.sex.value_or(Sex::Female), fromFile.variant};
  if (!fromFile.sex) {
    // A sex the game does not have (a modified creature): asked for, as for a genome.
    frmGenome& dialog = genomes_.ChoiceDialog();
    dialog.Prepare(name + " (" + QString::fromStdString(ExportSexName(creature.Facts.Gender)) + ")");
    runModal_(dialog);
    if (!dialog.Accepted()) return false;
    choice.sex = dialog.Choice().sex;
  }
  if (creature.Facts.LifeStage) frmMain::SelectByData(main_.ui()->cmbAge, *creature.Facts.LifeStage);
  Genome genome = std::move(*creature.OwnGenome);
  // Moving the value out of an optional leaves it engaged, so it is emptied by hand; otherwise
  // shown_ would hold a moved-from genome.
  creature.OwnGenome.reset();
  shown_ = std::move(creature);
  shownFile_ = path;
  genomes_.OpenExportGenome(std::move(genome), ExportStatusText(shown_->Facts), choice);
  Window().Show(*shown_, name);
  Window().show();
  Window().raise();
  emit opened();
  return true;
}

bool ExportController::SaveChosenPhoto() {
  if (!shown_ || !window_) return false;
  const int chosen = window_->ChosenPhoto();
  // The negative test comes first because -1 cast to size_t would become a huge index. With three
  // photos, 0 to 2 pass and 3 is refused.
  if (chosen < 0 || static_cast<size_t>(chosen) >= shown_->Photos.size()) return false;
  const ExportPhoto& photo = shown_->Photos[static_cast<size_t>(chosen)];
  const std::optional<S16Photo> picture = PhotoPicture(photo);
  if (!picture) return false;
  // Photos go among the user's pictures, not into the game's folder of exported creatures.
  const QString proposed = QString::fromStdString(Utf8FromPath(saves_.StartFolder() / PathFromUtf8(PhotoFileName(*shown_, photo))));
  const QString path = AskPhotoPath(proposed);
  if (path.isEmpty()) return false;
  std::error_code error;
  if (!SavePhotoPng(*picture, path.toStdString(), error)) {
    // An unset error code means that no system error was reported, so the message says the picture
    // cannot be encoded.
    ShowMessage(QString("Could not write %1: %2")
                    .arg(QFileInfo(path).fileName(), QString::fromStdString(error ? error.message() : "it cannot be encoded")));
    return false;
  }
  saves_.Saved(PathFromUtf8(path.toStdString()));
  const std::string said = SavedText(PathFromUtf8(path.toStdString()));
  log_.dLog(2, said);
  window_->ui()->sbExport->showMessage(QString::fromStdString(said), kSavedShownMs);
  return true;
}

}  // namespace kav

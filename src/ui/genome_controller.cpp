/*
 * Carries a genome from a chosen file into the part settings and follows it until its hold ends.
 * Opening reads the file, asks for the choice in a modal dialog, hands both to the link, writes
 * the look, refreshes the status panel and last draws if the link's rule says so. An exported
 * creature's genome joins that path after the dialog. A change of age takes two calls, AgeChoosing
 * before the part editor hears of it and AgeChosen after, and the part editor reports its own
 * applying through a hook.
 */
#include "ui/genome_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <filesystem>

#include "core/file_lookup.h"
#include "core/path_text.h"
#include "datafiles/exported_creature.h"
#include "datafiles/genome_file.h"
#include "ui/frm_genome.h"
#include "ui/frm_main.h"
#include "ui/part_editor_controller.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

const QString kGenomeFilter =
    "Genomes and exported creatures (*.gen *.creature);;Creatures genome (*.gen);;Exported creatures (*.creature)";

}  // namespace

GenomeController::GenomeController(frmMain& window, AppState& state, PartEditorController& parts,
                                   std::function<void(QDialog&)> runModal, std::function<void()> make)
    : window_(window),
      state_(state),
      parts_(parts),
      runModal_(std::move(runModal)),
      make_(std::move(make)),
      panel_(new QLabel(window.ui()->sbStatus)) {
  AskGenomePath = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(&window_, "Open genome", folder, kGenomeFilter);
  };
  ShowMessage = [this](const QString& message) { QMessageBox::warning(&window_, "Kavelstrum", message); };

  panel_->setObjectName("sbGenome");
  window_.ui()->sbStatus->addWidget(panel_, 2);
  connect(window_.actOpenGenome, &QAction::triggered, this, &GenomeController::OpenChosen);
  // After the part editor has heard of the chosen age (see AgeChoosing for before).
  connect(window_.ui()->cmbAge, &QComboBox::activated, this, &GenomeController::AgeChosen);
  // The link's hold can end inside Applying, so the panel is refreshed before the answer goes back
  // to the part editor.
  parts_.Editor().BeforeApply = [this](bool set) {
    const bool goesOn = link_.Applying(set);
    ShowStatus();
    return goesOn;
  };
  ShowStatus();
}

QString GenomeController::FileFilter() { return kGenomeFilter; }

// The hook captures this controller, while the part editor is only referenced and may live on.
// Clearing the hook keeps it from calling a destroyed object; the part editor must therefore still
// exist here.
GenomeController::~GenomeController() { parts_.Editor().BeforeApply = nullptr; }

frmGenome& GenomeController::ChoiceDialog() {
  if (!dialog_) dialog_ = std::make_unique<frmGenome>(&window_);
  return *dialog_;
}

QString GenomeController::GeneticsFolder() const {
  const std::filesystem::path game = PathFromUtf8(state_.C3Dir);
  const std::optional<std::filesystem::path> genetics = ResolvePath(game / "Genetics");
  std::error_code error;
  // With the error_code overload a folder that cannot be examined counts as no directory instead
  // of throwing, and the game folder is used.
  if (genetics && std::filesystem::is_directory(*genetics, error)) return QString::fromStdString(Utf8FromPath(*genetics));
  return QString::fromStdString(state_.C3Dir);
}

bool GenomeController::OpenChosen() {
  const QString path = AskGenomePath(GeneticsFolder());
  return !path.isEmpty() && OpenFile(path);
}

bool GenomeController::OpenFile(const QString& path) {
  // When no OpenExport is set, a PRAY file goes on to the genome reader like any other file.
  if (OpenExport && IsPrayFile(PathFromUtf8(path.toStdString()))) return OpenExport(path);
  const QString name = QFileInfo(path).fileName();
  GenomeReadResult read = ReadGenomeFile(PathFromUtf8(path.toStdString()));
  if (!read.genome) {
    ShowMessage(QString("%1: %2").arg(name, QString::fromStdString(read.error)));
    return false;
  }
  frmGenome& dialog = ChoiceDialog();
  dialog.Prepare(name);
  runModal_(dialog);
  // The link has not been touched so far, so cancelling leaves an earlier genome in force.
  if (!dialog.Accepted()) return false;
  link_.Open(std::move(*read.genome), name.toStdString(), dialog.Choice());
  PutLook();
  ShowStatus();
  // Drawing comes last because it has to see the part settings that PutLook has just written.
  if (GenomeLink::DrawsAfter(GenomeLink::LookPut::Opened, window_.ui()->chkAutoredraw->isChecked())) make_();
  return true;
}

void GenomeController::OpenExportGenome(Genome genome, const std::string& statusText, GenomeChoice choice) {
  link_.OpenExport(std::move(genome), statusText, choice);
  PutLook();
  ShowStatus();
  if (GenomeLink::DrawsAfter(GenomeLink::LookPut::Opened, window_.ui()->chkAutoredraw->isChecked())) make_();
}

void GenomeController::PutLook() {
  link_.PutLook(window_.ReadGlobalSettings().Age, state_.BodyParts, state_.C3Dir + state_.ImagesSubdir,
                state_.PartSettingsTable);
  // Showing the records again is no user change: nothing applies on its own.
  parts_.ShowSelectedPart();
}

void GenomeController::AgeChoosing() { link_.AgeChoosing(); }

void GenomeController::AgeChosen() {
  // When the link answers false, the part settings stay as they are and no signal goes out.
  if (!link_.AgeChosen()) return;
  PutLook();
  // The status text is not rewritten on a new age, so the signal is sent here and not through
  // ShowStatus.
  emit changed();
  if (GenomeLink::DrawsAfter(GenomeLink::LookPut::AgeChosen, window_.ui()->chkAutoredraw->isChecked())) make_();
}

void GenomeController::End() {
  link_.End();
  ShowStatus();
}

// Emits changed() even when the text stays the same, so listeners also hear from each run of the
// BeforeApply hook.
void GenomeController::ShowStatus() {
  panel_->setText(QString::fromStdString(link_.StatusText()));
  emit changed();
}

}  // namespace kav

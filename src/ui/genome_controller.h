// Binds "File › Open genome…" of the main window and the genome's hold on the creature: the file
// dialog in the game's Genetics folder, the choice of sex and variant, the genome's look put into
// the part settings at the current age (no "Autoset"; drawn once, whatever "Autoredraw" says),
// the status bar panel that names the genome, the look put in again when the user picks another
// "Age" (drawn with "Autoredraw"), and the end of the hold when the user's own "Set" or "Default"
// applies. The rules are GenomeLink's.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "datafiles/genome_file.h"
#include "editor/genome_link.h"

class QDialog;
class QLabel;

namespace kav {

class frmMain;
class frmGenome;
class PartEditorController;

class GenomeController : public QObject {
  Q_OBJECT
 public:
  // `runModal` shows a dialog modally; `make` runs the "Make" command.
  GenomeController(frmMain& window, AppState& state, PartEditorController& parts,
                   std::function<void(QDialog&)> runModal, std::function<void()> make);
  ~GenomeController() override;

  // The file dialog's filter: "Genomes and exported creatures (*.gen *.creature)" first.
  static QString FileFilter();

  // The file dialog (starting in `folder`) and the message box; tests replace them so that nothing
  // waits on a user. The dialog gives the chosen path, or an empty text when the user cancelled.
  std::function<QString(const QString& folder)> AskGenomePath;
  std::function<void(const QString& message)> ShowMessage;

  // "Open genome…": the file dialog, then OpenFile. Returns whether a genome was opened.
  bool OpenChosen();
  // Opens the genome file `path`: reads it (a file that is no genome is refused with a message,
  // and nothing changes), asks for the sex and variant, then puts it in force.
  bool OpenFile(const QString& path);

  // An exported creature's file given to OpenFile (a PRAY file, whatever its name) goes here.
  std::function<bool(const QString& path)> OpenExport;
  // Puts an exported creature's genome in force, as OpenFile puts a genome file's once the sex is
  // chosen; the status bar shows `statusText`.
  void OpenExportGenome(Genome genome, const std::string& statusText, GenomeChoice choice);

  // The game folder's "Genetics" folder, found without regard to case; the game folder itself
  // when it has none.
  QString GeneticsFolder() const;

  const GenomeLink& Link() const { return link_; }
  frmGenome& ChoiceDialog();
  QLabel* StatusPanel() const { return panel_; }

  // The user chose a line of "Age": told before the part editor hears of it, and after.
  void AgeChoosing();
  void AgeChosen();
  // The genome's hold ends (a creature file was opened, the parts were reset by a rescan).
  void End();

 signals:
  // The genome in force, or the look it puts in, changed (opened, a new age, its hold ended).
  void changed();

 private:
  void PutLook();
  void ShowStatus();

  frmMain& window_;
  AppState& state_;
  PartEditorController& parts_;
  std::function<void(QDialog&)> runModal_;
  std::function<void()> make_;
  GenomeLink link_;
  std::unique_ptr<frmGenome> dialog_;
  QLabel* panel_;
};

}  // namespace kav

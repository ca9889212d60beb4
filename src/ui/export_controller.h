// Binds exported creatures to the main window: opening one (from File › Open genome…, a drop or
// the gallery) reads the file, takes its sex and variant (asking, as for a genome, only when its
// sex is neither male nor female), chooses its exported life stage in "Age", puts its genome in
// force through the genome link (drawn at once; "Age" still moves it through its life; the
// status bar names the creature) and shows the Exported creature window, whose "Save photo…"
// writes the chosen photo as a PNG file.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_state.h"
#include "datafiles/exported_creature.h"

class QDialog;

namespace kav {

class frmMain;
class frmExport;
class GenomeController;
class LogSink;
class PictureSaveFolder;

class ExportController : public QObject {
  Q_OBJECT
 public:
  // `runModal` shows a dialog modally. A photo saved goes where `saves` says and is logged to `log`.
  ExportController(frmMain& window, AppState& state, GenomeController& genomes, LogSink& log,
                   PictureSaveFolder& saves, std::function<void(QDialog&)> runModal);
  ~ExportController() override;

  // The message box and the file dialog of "Save photo…" (starting with the proposed name; an
  // empty text when cancelled); tests replace them so that nothing waits on a user.
  std::function<void(const QString& message)> ShowMessage;
  std::function<QString(const QString& proposed)> AskPhotoPath;

  // Opens the exported creature in `path`. A file that is no export is refused with a message and
  // nothing changes; an export whose genome cannot be read is shown in its window but not drawn
  // (a message says why). False when it was not drawn.
  bool OpenFile(const QString& path);

  // The Exported creature window, made on first use.
  frmExport& Window();
  bool WindowLoaded() const { return window_ != nullptr; }
  // The creature shown, if any.
  const std::optional<ExportedCreature>& Shown() const { return shown_; }

  // "Save photo…": the chosen photo as a PNG file. False when nothing was written.
  bool SaveChosenPhoto();

 signals:
  // An exported creature was put in force (after the genome link has it).
  void opened();

 private:
  frmMain& main_;
  AppState& state_;
  GenomeController& genomes_;
  LogSink& log_;
  PictureSaveFolder& saves_;
  std::function<void(QDialog&)> runModal_;
  std::unique_ptr<frmExport> window_;
  std::optional<ExportedCreature> shown_;
  QString shownFile_;
};

}  // namespace kav

// Binds the breed workbench window (frmBreeds) and its ways in: the "Breeds…" button beside the
// main window's breed list, which opens the report, and "File › Save as breed…", which opens the
// window on its "Save as breed" page. The report fills the tree from the game folder's breed slots;
// "Copy"/"Move" and "Save as breed" plan the change, ask before anything is written (listing every
// file a used slot would lose, and the parts whose offsets cannot be baked), run it whole or not at
// all, log every file written, and then search the breeds and read the attachment files again so
// that the breed list and the drawing know the new slot at once. A change is written on a thread of
// its own, with a progress bar, so that the window answers while a breed's hundreds of files are
// made. The slots proposed are the first free ones. The rules are editor/breed_slots.h and
// editor/breed_change.h.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "core/app_state.h"
#include "core/context.h"
#include "core/services.h"
#include "editor/breed_change.h"
#include "editor/breed_slots.h"

class QAction;
class QDialog;
class QToolButton;

namespace kav {

class frmMain;
class frmBreeds;

class BreedsController : public QObject {
  Q_OBJECT
 public:
  // `context` gives the load's context (program folder, log window); `breedsChanged` runs after a
  // change was made (the image cache flushed, the breed list shown again); `runModal` shows a
  // question modally.
  BreedsController(frmMain& main, AppState& state, LogSink& log, std::function<Context()> context,
                   std::function<void()> breedsChanged, std::function<void(QDialog&)> runModal);
  ~BreedsController() override;

  frmBreeds& Window();
  QToolButton* BreedsButton() const { return button_; }
  QAction* SaveAsBreedAction() const { return saveAsBreed_; }

  enum class Page { Report = 0, Copy = 1, Bake = 2 };
  // Shows the window (modeless) on `page`, its lists made afresh from the game folder.
  void Open(Page page);
  // The report and the lists of slots again.
  void Refresh();
  // The "Copy"/"Move" and "Save as breed" buttons. True when the change was begun: it is written on
  // a thread of its own, and Changing() is true until it is done and the window shows the outcome.
  bool CopyChosen();
  bool BakeCreature();
  bool Changing() const { return changing_; }

  // Called on the change's thread before each new file is made (nothing by default): a test holds
  // the change there to see the window while it runs. Taken when a change begins.
  std::function<void()> BeforeEachFile;

 private:
  // Asks `text` (`more` under it, `details` folded away) with Yes and No; true for Yes.
  bool Ask(const QString& text, const QString& more, const QString& details);
  // Asks before a change, naming what it writes and what it would overwrite; says so when not.
  bool AskToWrite(const QString& question, const BreedSlot& target, const BreedChangePlan& plan);
  void ShowStatus(const QString& text);
  void FillReport();
  void FillSlotLists();
  // The slot letters proposed: the first free one of the genus, unless the letter chosen is free.
  void ProposeCopyTarget();
  void ProposeBakeSlot();
  // Writes the plan's files on the change's thread, the progress bar counting them; `done` then
  // runs on the window's thread with the outcome.
  void WriteChange(BreedChangePlan plan, std::function<void(const FileBatchResult&)> done);
  // After a change was written: the log, and on success the names, the tables read again and the lists.
  bool ChangeWritten(const FileBatchResult& result);

  frmMain& main_;
  AppState& state_;
  LogSink& log_;
  std::function<Context()> context_;
  std::function<void()> breedsChanged_;
  std::function<void(QDialog&)> runModal_;
  std::unique_ptr<frmBreeds> window_;
  QToolButton* button_ = nullptr;
  QAction* saveAsBreed_ = nullptr;
  // The breed files as the slot lists were last filled from them.
  std::unique_ptr<BreedFiles> listed_;
  std::thread worker_;
  bool changing_ = false;
};

}  // namespace kav

/*
 * Turns button clicks and mouse events on the pigment list into operations of a PigmentListEditor.
 * Each one goes through Run, which reads the controls, works on a short-lived editor and shows the
 * list again. That editor gets this controller as its host and so can open the pigment dialog
 * through it. The dialog and its model are made together on first use and stay until UnloadDialog.
 */
#include "ui/pigment_controller.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "datafiles/pigment_presets_file.h"
#include "ui/frm_main.h"
#include "ui/frm_pigment.h"
#include "ui/part_editor_controller.h"
#include "ui_frm_main.h"

namespace kav {

PigmentController::PigmentController(frmMain& window, AppState& state, LogSink& log, PlatformServices& services,
                                     PartEditorController& parts, std::function<void(QDialog&)> runModal,
                                     std::function<Context()> makeContext)
    : window_(window),
      state_(state),
      log_(log),
      services_(services),
      parts_(parts),
      runModal_(std::move(runModal)),
      makeContext_(std::move(makeContext)) {
  Ui::frmMain* ui = window_.ui();
  connect(ui->cmdAddPigment, &QPushButton::clicked, this, &PigmentController::Add);
  connect(ui->cmdDelPigment, &QPushButton::clicked, this, &PigmentController::Delete);
  connect(ui->cmdPigmentUp, &QPushButton::clicked, this, &PigmentController::Up);
  connect(ui->cmdPigmentDown, &QPushButton::clicked, this, &PigmentController::Down);
  // A double-click anywhere on the list edits: over an entry, below the entries (the selected
  // one), or on an empty list (which only beeps).
  ui->lvPigment->viewport()->installEventFilter(this);
}

bool PigmentController::eventFilter(QObject* watched, QEvent* event) {
  // The kind first: other events also come while the list is being taken apart.
  if (event->type() != QEvent::MouseButtonDblClick && event->type() != QEvent::MouseButtonPress) {
    return QObject::eventFilter(watched, event);
  }
  QTreeWidget* list = window_.ui()->lvPigment;
  if (watched != list->viewport()) return QObject::eventFilter(watched, event);
  // The cast holds because only presses and double-clicks get this far, and both arrive as mouse
  // events.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
    Edit();
    // Returning true ends the event here, so the tree does not start its own double-click
    // handling.
    return true;
  }
  // A press below the entries keeps the selected entry, which a double-click there edits.
  if (list->itemAt(mouse->position().toPoint()) == nullptr) return true;
  return QObject::eventFilter(watched, event);
}

// Defined here, where frmPigment is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PigmentController::~PigmentController() = default;

frmPigment& PigmentController::Dialog() {
  if (!dialog_) {
    // The model comes first, since the dialog is built on a reference to it.
    model_ = std::make_unique<PigmentEditorModel>(state_.PresetList, services_);
    model_->Load();
    dialog_ = std::make_unique<frmPigment>(*model_, &window_);
  }
  return *dialog_;
}

void PigmentController::ShowPresets() {
  Dialog().Model().PresetSelection.reset();
  Dialog().ShowPresets();
}

void PigmentController::UnloadDialog() {
  // A dialog that was never loaded has nothing to save, and a second call does nothing.
  if (!dialog_) return;
  if (!state_.FatalError) {
    log_.dLog(2, "Saving pigmenting presets");
    Context context = makeContext_();
    // A failed write is logged by the writer; the shutdown goes on.
    SavePigmentPresets(context);
  }
  // The dialog goes before the model it was built on.
  dialog_.reset();
  model_.reset();
}

void PigmentController::ShowPigmentDialog() {
  frmPigment& dialog = Dialog();
  dialog.ShowModel();
  runModal_(dialog);
}

void PigmentController::Add() { Run(&PigmentListEditor::Add); }
void PigmentController::Edit() { Run(&PigmentListEditor::Edit); }
void PigmentController::Delete() { Run(&PigmentListEditor::Delete); }
void PigmentController::Up() { Run(&PigmentListEditor::Up); }
void PigmentController::Down() { Run(&PigmentListEditor::Down); }

// Reading the controls first lets the operation start from what the panels show. With no row
// selected, Selection stays as the editor made it, because -1 cast to size_t would be a huge
// index.
void PigmentController::Run(void (PigmentListEditor::*operation)()) {
  QTreeWidget* list = window_.ui()->lvPigment;
  parts_.ReadControls();
  PigmentListEditor editor(parts_.Editor(), Dialog().Model(), *this, services_);
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  const int row = selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
  if (row >= 0) editor.Selection = static_cast<size_t>(row);
  (editor.*operation)();
  parts_.ShowPigmentList();
  // The operation may have moved or cleared the selection. An index past the end is skipped: with
  // 2 rows left, 0 and 1 are restored, 2 is not.
  if (editor.Selection && *editor.Selection < static_cast<size_t>(list->topLevelItemCount())) {
    list->setCurrentItem(list->topLevelItem(static_cast<int>(*editor.Selection)));
  }
}

}  // namespace kav

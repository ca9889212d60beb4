// Binds the "Pigments" panel (the pigment list and its Add, Delete, Up and Down buttons, a
// double-click to edit) and the pigment editor dialog to their models. The dialog is loaded when
// start-up fills its presets, kept over a rescan, and unloaded at shutdown, which saves the
// presets unless a fatal error ended the program.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_state.h"
#include "core/context.h"
#include "core/services.h"
#include "editor/pigment_editor.h"
#include "editor/pigment_list.h"

class QDialog;

namespace kav {

class frmMain;
class frmPigment;
class PartEditorController;

class PigmentController : public QObject, public PigmentListHost {
  Q_OBJECT
 public:
  // `runModal` shows a dialog modally; `makeContext` gives what the presets file writer needs.
  PigmentController(frmMain& window, AppState& state, LogSink& log, PlatformServices& services,
                    PartEditorController& parts, std::function<void(QDialog&)> runModal,
                    std::function<Context()> makeContext);
  ~PigmentController() override;

  // The dialog, loaded on first use.
  frmPigment& Dialog();
  bool DialogLoaded() const { return dialog_ != nullptr; }
  // Start-up and rescan: the dialog (loaded if needed) shows the presets read from the file.
  void ShowPresets();
  // Unloads the dialog; unless a fatal error ended the program the presets are saved first.
  void UnloadDialog();

  // The list's operations, as their buttons and the double-click run them.
  void Add();
  void Edit();
  void Delete();
  void Up();
  void Down();

  // PigmentListHost
  void ShowPigmentDialog() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(void (PigmentListEditor::*operation)());

  frmMain& window_;
  AppState& state_;
  LogSink& log_;
  PlatformServices& services_;
  PartEditorController& parts_;
  std::function<void(QDialog&)> runModal_;
  std::function<Context()> makeContext_;
  std::unique_ptr<PigmentEditorModel> model_;
  std::unique_ptr<frmPigment> dialog_;
};

}  // namespace kav

// Binds the part editor of the main window — the part tree, the "Body part" panel, the pigment
// list, the apply frame and the global settings that apply on change — to the part editor's
// models. Before each operation the controls are read into the models; afterwards the models are
// shown again. Filling controls from a record is no user action and triggers no "Autoset".
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "core/app_state.h"
#include "core/services.h"
#include "editor/apply_settings.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLineEdit;

namespace kav {

class frmMain;
class BreedListView;

class PartEditorController : public QObject, public PartEditorHost {
  Q_OBJECT
 public:
  // `make` runs the "Make" command.
  PartEditorController(frmMain& window, AppState& state, PlatformServices& services, BreedListView& breeds,
                       std::function<void()> make);

  PartEditor& Editor() { return editor_; }

  // Start-up: every record reset through the editor, the panels showing the last one reset.
  void ResetAll();
  // Start-up: the first node of the tree selected and handled as a click.
  void SelectFirstNode();
  // The selected node's record in the panels again (after the records changed underneath).
  void ShowSelectedPart();
  // Builds the tree again without handling the changes as clicks.
  void GenerateTree(const BodyPartTable& bodyParts);

  // Reads the controls into the editor's models / shows the models in the controls.
  void ReadControls();
  void ShowPanels();
  void ShowPigmentList();
  void ShowApplyModes();

  // PartEditorHost
  bool AutoSetChecked() override;
  bool AutoRedrawChecked() override;
  void Make() override;
  void PanelsRefreshed() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void NodeClick(QTreeWidgetItem* node);
  void NodeCheck();
  void UserChange();
  QLineEdit* OffsetBoxControl(OffsetBox box) const;

  frmMain& window_;
  AppState& state_;
  BreedListView& breeds_;
  std::function<void()> make_;
  PartEditor editor_;
  bool filling_ = false;
  // Per offset box: the user edited it and the change is still to come.
  std::array<bool, 4> userEdited_{};
};

}  // namespace kav

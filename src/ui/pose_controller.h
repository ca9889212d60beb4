// Binds the main window's "Poses" page beside the part tree: the "Pose string" box, its facing
// and, while a genome is in force, the list of the genome's pose genes: typing a pose string poses the creature
// like "Set" for every part at once, and picking a line of the list puts its pose string in. The
// creature is drawn again as "Autoredraw" says. The rules are PoseBox's (editor/pose_box.h).
#pragma once

#include <QObject>
#include <functional>

#include "core/app_state.h"
#include "editor/pose_box.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

class frmMain;
class GenomeController;
class PartEditorController;

class PoseController : public QObject {
  Q_OBJECT
 public:
  // `make` runs the "Make" command.
  PoseController(frmMain& window, AppState& state, PartEditorController& parts, GenomeController& genomes,
                 std::function<void()> make);

  QLineEdit* Box() const { return box_; }
  QComboBox* FacingList() const { return facing_; }
  QTreeWidget* PoseList() const { return list_; }
  // The facing chosen for '?' (a direction block: 0 right, 1 left, 2 viewer, 3 away).
  int Facing() const;
  // The pose genes of the genome in force at the creature's age; empty without one.
  PoseGenes Genes() const;

 private:
  void Typed(const QString& text);
  void Picked(QTreeWidgetItem* item);
  void FillList();
  void Posed();

  frmMain& window_;
  AppState& state_;
  PartEditorController& parts_;
  GenomeController& genomes_;
  std::function<void()> make_;
  PoseBox rules_;
  QLineEdit* box_;
  QComboBox* facing_;
  QTreeWidget* list_;
  QLabel* hint_;
};

}  // namespace kav

// The Exported creature window: the creature's name over its facts (moniker, sex, genus,
// variant, life stage, age, pregnancy, world, when it was exported, game), its photos at twice
// their size each captioned with the event that took it, what of the file could not be read, and
// its history as a list. The window shows; ExportController fills it and binds "Save photo…".
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "datafiles/exported_creature.h"

class QLabel;

namespace Ui {
class frmExport;
}

namespace kav {

class frmExport : public QWidget {
  Q_OBJECT
 public:
  explicit frmExport(QWidget* parent = nullptr);
  ~frmExport() override;

  Ui::frmExport* ui() { return ui_.get(); }

  // Shows `creature` (read from the file `fileName`).
  void Show(const ExportedCreature& creature, const QString& fileName);
  // The value label of a fact by its label ("Sex"), or nullptr.
  QLabel* Fact(const QString& label) const;
  // The photo the list has chosen (its index into the creature's photos), or -1.
  int ChosenPhoto() const;

 private:
  std::unique_ptr<Ui::frmExport> ui_;
  std::vector<QLabel*> factLabels_;
  std::vector<QLabel*> factValues_;
};

}  // namespace kav

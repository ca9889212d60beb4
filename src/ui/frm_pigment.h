// The pigment editor dialog: one pigment effect (the effect, the amount of "Rotation" and "Swap",
// twelve values in four columns of red, green and blue with a colour swatch under each column)
// and the named presets. It shows a PigmentEditorModel and writes the user's edits into it. Ok,
// Cancel, Escape and the close box hide it and set the tag ("OK" or "CANCEL"); it keeps its fields
// until it is unloaded.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "editor/pigment_editor.h"

namespace Ui {
class frmPigment;
}

class QLineEdit;
class QFrame;

namespace kav {

class UpDown;

class frmPigment : public QDialog {
  Q_OBJECT
 public:
  frmPigment(PigmentEditorModel& model, QWidget* parent = nullptr);
  ~frmPigment() override;

  Ui::frmPigment* ui() { return ui_.get(); }
  PigmentEditorModel& Model() { return model_; }

  // The text prompt of "Add" ("Add preset", "Preset name:"): the answer, nothing when cancelled.
  // Tests replace it so that nothing waits on a user.
  std::function<std::optional<QString>()> AskPresetName;

  // Shows the whole model: effect, boxes, enables, swatches and presets.
  void ShowModel();
  // Shows the preset list again, with the model's selection.
  void ShowPresets();

  QLineEdit* Box(int k) const;
  UpDown* BoxUpDown(int k) const;
  // The five labelled boxes of "Genome tint" (red, green, blue, rotation, swap): they show and
  // edit value boxes 0 to 4.
  QLineEdit* GenomeTintBox(int k) const;
  UpDown* GenomeTintUpDown(int k) const;
  QFrame* Swatch(int column) const;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowEnables();
  void ShowSwatches();
  void ShowFields();
  void cmdOk_Click();
  void cmdAdd_Click();
  void cmdDelete_Click();

  PigmentEditorModel& model_;
  std::unique_ptr<Ui::frmPigment> ui_;
  bool filling_ = false;
};

}  // namespace kav

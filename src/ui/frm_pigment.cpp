/*
 * Keeps the controls of the pigment dialog and its PigmentEditorModel in step. Edits run from a
 * control's signal into the model, and the Show methods then copy the model's state back to the
 * controls. The value boxes are the one route for values: the genome tint boxes write to them and
 * mirror them, and the model hears of a change from the value box. filling_ is raised while the
 * code itself changes the effect or preset selection, so that their handlers don't take it for a
 * user's choice.
 */
#include "ui/frm_pigment.h"
#include "ui/qt_text.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/part_lists.h"
#include "ui/up_down.h"
#include "ui_frm_pigment.h"

namespace kav {

frmPigment::frmPigment(PigmentEditorModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      model_(model),
      ui_(new Ui::frmPigment) {
  ui_->setupUi(this);
  AskPresetName = [this]() -> std::optional<QString> {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Add preset", "Preset name:", QLineEdit::Normal, QString(), &ok);
    // An accepted but empty name is still returned as a name; a cancel alone gives nullopt.
    if (!ok) return std::nullopt;
    return name;
  };

  for (const EffectInfo& effect : EffectTable) {
    auto* line = new QListWidgetItem(QString::fromUtf8(effect.Name.data(), static_cast<qsizetype>(effect.Name.size())),
                                     ui_->lstEffects);
    // The selection handler below passes the row, not this code, to the model, so the order of the
    // lines matters too.
    line->setData(kListTagRole, effect.Code);
  }
  for (int k = 0; k < kPigmentParams; ++k) {
    BoxUpDown(k)->SetBuddy(Box(k));
    // The text is stored before BoxChanged, and the swatches are drawn last, so that they show
    // what the model made of the new value. textChanged also fires for setText, so values filled
    // in by ShowFields or by a tint box take this same path.
    connect(Box(k), &QLineEdit::textChanged, this, [this, k](const QString& text) {
      model_.Fields.Boxes[k] = text.toStdString();
      model_.BoxChanged(k);
      ShowSwatches();
      // The comparison leaves a tint box alone when the change came from it: setText would move
      // its cursor to the end and drop its undo history while the user types.
      if (k < kGenomeTintBoxes && GenomeTintBox(k)->text() != text) GenomeTintBox(k)->setText(text);
    });
  }
  for (int k = 0; k < kGenomeTintBoxes; ++k) {
    GenomeTintUpDown(k)->SetBuddy(GenomeTintBox(k));
    // Typing in tint box 2 sets value box 2, whose handler updates the model and swatches, then
    // finds tint box 2 already equal and stops there.
    connect(GenomeTintBox(k), &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (Box(k)->text() != text) Box(k)->setText(text);
    });
  }
  ui_->udAmount->SetBuddy(ui_->txtRSAmount);
  connect(ui_->txtRSAmount, &QLineEdit::textChanged, this,
          [this](const QString& text) { model_.Fields.Amount = text.toStdString(); });
  connect(ui_->lstEffects, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    model_.ChooseEffect(row);
    ShowEnables();
  });
  connect(ui_->lvPresets, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // Without this guard, clearing the list in ShowPresets could report that no item is current
    // and reset PresetSelection before it is read to restore the selection.
    if (filling_) return;
    const int row = current ? ui_->lvPresets->indexOfTopLevelItem(current) : -1;
    if (row < 0) {
      model_.PresetSelection.reset();
    } else {
      model_.PresetSelection = static_cast<size_t>(row);
    }
  });
  // Moving through the list with the keyboard just selects a preset; a click also applies it. A
  // click on the preset that is already current applies it again, which currentItemChanged would
  // not report.
  connect(ui_->lvPresets, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const int row = ui_->lvPresets->indexOfTopLevelItem(item);
    if (row < 0) return;
    model_.PresetSelection = static_cast<size_t>(row);
    model_.ApplyPreset(static_cast<size_t>(row));
    ShowFields();
  });
  connect(ui_->cmdOk, &QPushButton::clicked, this, &frmPigment::cmdOk_Click);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &frmPigment::reject);
  connect(ui_->cmdAdd, &QPushButton::clicked, this, &frmPigment::cmdAdd_Click);
  connect(ui_->cmdDelete, &QPushButton::clicked, this, &frmPigment::cmdDelete_Click);

  ui_->lvPresets->setColumnWidth(0, 110);
  for (int column = 1; column < ui_->lvPresets->columnCount(); ++column) ui_->lvPresets->setColumnWidth(column, 40);
  // ShowSwatches colours a swatch through its palette's Window role, which a child frame paints
  // only with auto fill on.
  for (int column = 0; column < kSwatches; ++column) Swatch(column)->setAutoFillBackground(true);
  ShowModel();
  // Settles the layout now, so that the size hint fixed on the next line fits the filled controls.
  layout()->activate();
  setFixedSize(sizeHint());
}

frmPigment::~frmPigment() = default;

// These lookups go by object name, so the form must keep the numbering: k = 3 finds txtAmount_3. A
// number without a control gives null, so k must stay in range.
QLineEdit* frmPigment::Box(int k) const { return findChild<QLineEdit*>(QString("txtAmount_%1").arg(k)); }
UpDown* frmPigment::BoxUpDown(int k) const { return findChild<UpDown*>(QString("udSettings_%1").arg(k)); }
QLineEdit* frmPigment::GenomeTintBox(int k) const { return findChild<QLineEdit*>(QString("txtGenomeTint_%1").arg(k)); }
UpDown* frmPigment::GenomeTintUpDown(int k) const { return findChild<UpDown*>(QString("udGenomeTint_%1").arg(k)); }
QFrame* frmPigment::Swatch(int column) const { return findChild<QFrame*>(QString("picSetTest_%1").arg(column)); }

void frmPigment::ShowModel() {
  ShowFields();
  ShowPresets();
}

void frmPigment::ShowFields() {
  // Raised so that showing the model's own effect row is not passed to ChooseEffect as a new
  // choice. The boxes below are filled after it is lowered; their handlers don't look at it.
  filling_ = true;
  ui_->lstEffects->setCurrentRow(model_.Fields.EffectRow);
  ui_->txtRSAmount->setText(Text(model_.Fields.Amount));
  filling_ = false;
  // Each box's change refreshes its column's swatch, as typing does.
  for (int k = 0; k < kPigmentParams; ++k) Box(k)->setText(Text(model_.Fields.Boxes[k]));
  ShowEnables();
  // A box whose text is already right sends no change signal, so the swatches are drawn once more
  // for the case that no box changed.
  ShowSwatches();
}

void frmPigment::ShowEnables() {
  const PigmentDialogEnables& enables = model_.Enables;
  for (int k = 0; k < kPigmentParams; ++k) {
    Box(k)->setEnabled(enables.Boxes[k]);
    BoxUpDown(k)->setEnabled(enables.Boxes[k]);
  }
  // The frame's row and column captions follow the frame.
  ui_->fraSettings->setEnabled(enables.Settings);
  ui_->fraAmount->setEnabled(enables.Amount);
  ui_->fraGenomeTint->setEnabled(enables.GenomeTint);
}

void frmPigment::ShowSwatches() {
  for (int column = 0; column < kSwatches; ++column) {
    const SwatchColour& colour = model_.Swatches[column];
    QPalette palette = Swatch(column)->palette();
    palette.setColor(QPalette::Window, QColor(colour.Red, colour.Green, colour.Blue));
    Swatch(column)->setPalette(palette);
  }
}

void frmPigment::ShowPresets() {
  filling_ = true;
  ui_->lvPresets->clear();
  for (const PigmentPreset& preset : model_.Presets()) {
    QStringList texts;
    for (const std::string& field : preset) texts << Text(field);
    new QTreeWidgetItem(ui_->lvPresets, texts);
  }
  // A selection past the end is not shown: with three presets left, 3 fails the test and the list
  // stands on no item.
  if (model_.PresetSelection && *model_.PresetSelection < model_.Presets().size()) {
    ui_->lvPresets->setCurrentItem(ui_->lvPresets->topLevelItem(static_cast<int>(*model_.PresetSelection)));
  }
  filling_ = false;
}

void frmPigment::showEvent(QShowEvent* event) {
  // Runs before the swatches are drawn, so that they show the state it leaves in the model.
  model_.Activate();
  ShowSwatches();
  QDialog::showEvent(event);
}

void frmPigment::cmdOk_Click() {
  // Set before done, which ends the dialog and notifies listeners that may read the tag.
  model_.Fields.Tag = "OK";
  done(QDialog::Accepted);
}

void frmPigment::reject() {
  // Cancel, Escape and the close box.
  model_.Fields.Tag = "CANCEL";
  QDialog::reject();
}

void frmPigment::cmdAdd_Click() {
  const std::optional<QString> name = AskPresetName();
  // A cancelled prompt is passed to the model as nullopt instead of returning early, so the model
  // decides what it means.
  model_.AddPreset(name ? std::optional<std::string>(name->toStdString()) : std::nullopt);
  ShowPresets();
}

void frmPigment::cmdDelete_Click() {
  model_.DeletePreset();
  ShowPresets();
}

}  // namespace kav

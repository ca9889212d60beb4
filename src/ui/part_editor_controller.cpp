/*
 * Carries values between the main window's controls and editor_, which decides what is applied to
 * which parts. A handler first copies the controls into the editor with ReadControls() and then
 * calls the matching editor method, because the editor works on its own copies. The editor answers
 * through this object: PanelsRefreshed() writes its panels back to the controls and Make() starts
 * a drawing. While the panels are written back, filling_ keeps the changes from counting as the
 * user's.
 */
#include "ui/part_editor_controller.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <utility>

#include "core/numbers.h"
#include "ui/frm_main.h"
#include "ui/part_lists.h"
#include "ui/tree_check_box.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

// Focus that moves to a popup (the box's own context menu) or away with the whole window is not
// the user leaving the box for another control.
bool MovesBetweenControls(const QEvent* event) {
  // The cast holds only for focus events, so the caller checks the type first. Leaving with the
  // Tab key gives true; opening the context menu or switching to another program gives false.
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}


}  // namespace

PartEditorController::PartEditorController(frmMain& window, AppState& state, PlatformServices& services,
                                           BreedListView& breeds, std::function<void()> make)
    : window_(window), state_(state), breeds_(breeds), make_(std::move(make)), editor_(state, *this, services) {
  Connect();
  ShowApplyModes();
}

void PartEditorController::Connect() {
  Ui::frmMain* ui = window_.ui();
  connect(ui->tvParts, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { NodeClick(current); });
  // A click on a node's check box only checks it; a click on its text is a node click.
  new CheckBoxClickGuard(ui->tvParts);
  // The current-item signal covers keyboard moves, and this one adds a click on the node that is
  // already current. A click on another node can raise both, so NodeClick() has to bear running
  // twice for the same node.
  connect(ui->tvParts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
  // itemChanged also fires when the program changes an item, so code that builds or alters the
  // tree has to block the signals, as GenerateTree() does.
  connect(ui->tvParts, &QTreeWidget::itemChanged, this, [this] { NodeCheck(); });

  connect(ui->cmdSet, &QPushButton::clicked, this, [this] {
    ReadControls();
    editor_.Set();
  });
  connect(ui->cmdDefault, &QPushButton::clicked, this, [this] {
    ReadControls();
    editor_.Default();
  });

  // The user changes that apply at once with "Autoset".
  connect(ui->chkVisible, &QCheckBox::clicked, this, &PartEditorController::UserChange);
  connect(ui->chkEyesClosed, &QCheckBox::clicked, this, &PartEditorController::UserChange);
  // activated, like clicked and textEdited, is emitted only for the user's own action. Selecting
  // an age or face from code therefore applies nothing.
  for (QComboBox* list : {ui->cmbAge, ui->cmbFace, ui->cmbHair}) {
    connect(list, &QComboBox::activated, this, &PartEditorController::UserChange);
  }
  connect(ui->txtPregnancy, &QLineEdit::textEdited, this, &PartEditorController::UserChange);
  // The window's own handlers put "0" into the boxes first.
  connect(ui->cmdResetOffset, &QPushButton::clicked, this, &PartEditorController::UserChange);
  // Slots run in the order they were connected, so the window must have connected its reset
  // handlers before this controller is built. Otherwise the old offsets would be read.
  connect(ui->cmdResetGlobalOffset, &QPushButton::clicked, this, &PartEditorController::UserChange);
  for (QTreeWidget* list : {ui->lvBreed, ui->lvPosition}) {
    connect(list, &QTreeWidget::itemClicked, this, &PartEditorController::UserChange);
    list->installEventFilter(this);
  }
  for (OffsetBox box : {OffsetBox::X, OffsetBox::Y, OffsetBox::GlobalX, OffsetBox::GlobalY}) {
    QLineEdit* control = OffsetBoxControl(box);
    control->installEventFilter(this);
    // The box reports a user's edit before the change itself. A text the program puts into the
    // box while the cursor is in it is the box's text on entry again: only what the user types
    // counts as a change when the box is left.
    const size_t index = static_cast<size_t>(box);
    connect(control, &QLineEdit::textEdited, this, [this, index] { userEdited_[index] = true; });
    connect(control, &QLineEdit::textChanged, this, [this, box, index, control](const QString& text) {
      // Say the box held "0" on entry. Typing 5 sets the flag, so this returns, "0" remains the
      // entry text and leaving counts as a change. If the program puts in "7" instead, the flag is
      // unset and "7" becomes the entry text. The exchange clears the flag, so each edit excuses
      // one change only.
      if (std::exchange(userEdited_[index], false)) return;
      if (control->hasFocus()) editor_.OffsetBoxEntered(box, text.toStdString());
    });
  }
}

QLineEdit* PartEditorController::OffsetBoxControl(OffsetBox box) const {
  Ui::frmMain* ui = window_.ui();
  switch (box) {
    case OffsetBox::X: return ui->txtXOffset;
    case OffsetBox::Y: return ui->txtYOffset;
    case OffsetBox::GlobalX: return ui->txtGXOffset;
    case OffsetBox::GlobalY: return ui->txtGYOffset;
  }
  // Reached only for a value outside the enumeration.
  return ui->txtXOffset;
}

bool PartEditorController::eventFilter(QObject* watched, QEvent* event) {
  Ui::frmMain* ui = window_.ui();
  if (event->type() == QEvent::KeyPress && (watched == ui->lvBreed || watched == ui->lvPosition)) {
    // Moving through a list with the keyboard chooses an entry like a click does.
    auto* list = static_cast<QTreeWidget*>(watched);
    QTreeWidgetItem* before = list->currentItem();
    // The key is delivered here so that the current item can be compared before and after. The
    // call goes through QObject because event() is protected in the list class. Down from the
    // second row to the third counts as a change; Down on the last row moves nothing and does not.
    // Returning true keeps the list from handling the key a second time.
    static_cast<QObject*>(list)->event(event);
    if (list->currentItem() != before && list->currentItem() != nullptr && !filling_) UserChange();
    return true;
  }
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    for (OffsetBox box : {OffsetBox::X, OffsetBox::Y, OffsetBox::GlobalX, OffsetBox::GlobalY}) {
      QLineEdit* control = OffsetBoxControl(box);
      if (watched != control || !MovesBetweenControls(event)) continue;
      if (event->type() == QEvent::FocusIn) {
        editor_.OffsetBoxEntered(box, control->text().toStdString());
      } else {
        // Leaving the box may apply the panels, so the editor needs the current controls first.
        // The focus event itself is still passed on below, and the box handles it as usual.
        ReadControls();
        editor_.OffsetBoxLeft(box, control->text().toStdString());
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void PartEditorController::ReadControls() {
  Ui::frmMain* ui = window_.ui();
  PartPanels& panels = editor_.Panels;
  const std::string breed = breeds_.SelectedTag();
  // An empty tag stands for no selected breed, which the panels hold as an unset key.
  if (breed.empty()) {
    panels.BreedKey.reset();
  } else {
    panels.BreedKey = breed;
  }
  panels.Visible = ui->chkVisible->isChecked();
  const QList<QTreeWidgetItem*> poses = ui->lvPosition->selectedItems();
  // The pose is held as its row number, so selecting the third one gives 2 and no selection gives
  // -1, which unsets the entry. ShowPanels() looks the row up again by this number, so reordering
  // the rows would make it mean another pose.
  const int poseRow = poses.isEmpty() ? -1 : ui->lvPosition->indexOfTopLevelItem(poses.first());
  if (poseRow < 0) {
    panels.PoseEntry.reset();
  } else {
    panels.PoseEntry = static_cast<size_t>(poseRow);
  }
  panels.XOffsetText = ui->txtXOffset->text().toStdString();
  panels.YOffsetText = ui->txtYOffset->text().toStdString();
  panels.Pigments.clear();
  for (int i = 0; i < ui->lvPigment->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ui->lvPigment->topLevelItem(i);
    PigmentListEntry entry;
    entry.Text = item->text(0).toStdString();
    entry.Tag = item->data(0, kListTagRole).toString().toStdString();
    // Column 0 holds the entry's text, so parameter p sits in column p + 1: SubItems[0] is column
    // 1. ShowPigmentList() writes the same layout.
    for (int p = 0; p < kPigmentParams; ++p) entry.SubItems[p] = item->text(p + 1).toStdString();
    panels.Pigments.push_back(std::move(entry));
  }

  editor_.Nodes.clear();
  for (QTreeWidgetItem* node : window_.NodesInAddOrder()) {
    TreeNodeMark mark;
    // The number at the start of the node's tag identifies the element; NodeClick() reads it in
    // the same way.
    mark.Element = LeadingInt32(node->data(0, frmMain::kNodeTagRole).toString().toStdString());
    mark.Selected = node->isSelected();
    mark.Checked = node->checkState(0) == Qt::Checked;
    editor_.Nodes.push_back(mark);
  }

  // If none of the buttons is checked, the mode keeps its last value.
  if (ui->optAll->isChecked()) editor_.Mode = ApplyMode::All;
  if (ui->optSelected->isChecked()) editor_.Mode = ApplyMode::Selected;
  if (ui->optSubparts->isChecked()) editor_.Mode = ApplyMode::Subparts;
  if (ui->optSymmetric->isChecked()) editor_.Mode = ApplyMode::Symmetric;
  if (ui->optSymSubparts->isChecked()) editor_.Mode = ApplyMode::SymSubparts;
  // The values are matched by position, so their order has to follow the fields of ApplyMask.
  editor_.Mask = ApplyMask{ui->chkSetBreed->isChecked(),    ui->chkSetVisible->isChecked(),
                           ui->chkSetPosition->isChecked(), ui->chkSetXOffset->isChecked(),
                           ui->chkSetYOffset->isChecked(),  ui->chkSetPigment->isChecked()};
}

void PartEditorController::ShowPanels() {
  Ui::frmMain* ui = window_.ui();
  const PartPanels& panels = editor_.Panels;
  // A UserChange() in the middle of the filling would read half-filled controls back into the very
  // panels being shown, and clear the pigments before they are listed.
  filling_ = true;
  // With no key, or one that no row carries, the breed list keeps its selection. The pose list
  // below is cleared in that case.
  if (panels.BreedKey) {
    for (int i = 0; i < ui->lvBreed->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = ui->lvBreed->topLevelItem(i);
      if (item->data(0, kListTagRole).toString() != Text(*panels.BreedKey)) continue;
      ui->lvBreed->setCurrentItem(item);
      ui->lvBreed->scrollToItem(item);
    }
  }
  ui->chkVisible->setChecked(panels.Visible);
  // topLevelItem() returns null for a row that does not exist, so a number left from a longer list
  // ends in the clearing branch.
  QTreeWidgetItem* pose = panels.PoseEntry ? ui->lvPosition->topLevelItem(static_cast<int>(*panels.PoseEntry)) : nullptr;
  if (pose != nullptr) {
    ui->lvPosition->setCurrentItem(pose);
    ui->lvPosition->scrollToItem(pose);
  } else {
    // Both are needed: ReadControls() goes by the selection, while the keyboard handling compares
    // the current item.
    ui->lvPosition->clearSelection();
    ui->lvPosition->setCurrentItem(nullptr);
  }
  // setText() emits textChanged but not textEdited, so in a box that has the focus the new text
  // becomes its entry text.
  ui->txtXOffset->setText(Text(panels.XOffsetText));
  ui->txtYOffset->setText(Text(panels.YOffsetText));
  ShowPigmentList();
  filling_ = false;
}

void PartEditorController::ShowPigmentList() {
  QTreeWidget* list = window_.ui()->lvPigment;
  // clear() deletes the old items, so pointers to them must not be kept. The new ones belong to
  // the list.
  list->clear();
  for (const PigmentListEntry& entry : editor_.Panels.Pigments) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, Text(entry.Text));
    item->setData(0, kListTagRole, Text(entry.Tag));
    for (int p = 0; p < kPigmentParams; ++p) item->setText(p + 1, Text(entry.SubItems[p]));
  }
}

// Runs after node clicks and checks, since these can change both the mode and whether the modes
// for several parts are available.
void PartEditorController::ShowApplyModes() {
  Ui::frmMain* ui = window_.ui();
  for (QRadioButton* button : {ui->optSubparts, ui->optSymmetric, ui->optSymSubparts}) {
    button->setEnabled(editor_.MultiPartModesEnabled);
  }
  switch (editor_.Mode) {
    case ApplyMode::All: ui->optAll->setChecked(true); break;
    case ApplyMode::Selected: ui->optSelected->setChecked(true); break;
    case ApplyMode::Subparts: ui->optSubparts->setChecked(true); break;
    case ApplyMode::Symmetric: ui->optSymmetric->setChecked(true); break;
    case ApplyMode::SymSubparts: ui->optSymSubparts->setChecked(true); break;
  }
}

void PartEditorController::ResetAll() {
  ReadControls();
  editor_.ResetAll();
}

void PartEditorController::SelectFirstNode() {
  const QList<QTreeWidgetItem*> nodes = window_.NodesInAddOrder();
  if (nodes.isEmpty()) return;
  {
    // Without the blocker, setCurrentItem() would call NodeClick() through the signal, but only if
    // the current node really changed. Blocking it and calling NodeClick() directly runs it
    // exactly once in either case.
    const QSignalBlocker blocker(window_.ui()->tvParts);
    window_.ui()->tvParts->setCurrentItem(nodes.first());
  }
  NodeClick(nodes.first());
}

// With no current node the pointer is null, and NodeClick() returns without doing anything.
void PartEditorController::ShowSelectedPart() { NodeClick(window_.ui()->tvParts->currentItem()); }

void PartEditorController::GenerateTree(const BodyPartTable& bodyParts) {
  {
    // Adding nodes would otherwise raise the change signals, and the handlers would read a
    // half-built tree into the editor.
    const QSignalBlocker blocker(window_.ui()->tvParts);
    window_.GenerateTree(bodyParts);
  }
}

void PartEditorController::NodeClick(QTreeWidgetItem* node) {
  // The current node becomes null when the tree is emptied. A clicked node that did not become the
  // current one is ignored too, so the editor follows the current node.
  if (node == nullptr || node != window_.ui()->tvParts->currentItem()) return;
  ReadControls();
  editor_.NodeClick(LeadingInt32(node->data(0, frmMain::kNodeTagRole).toString().toStdString()));
  ShowApplyModes();
}

void PartEditorController::NodeCheck() {
  ReadControls();
  editor_.NodeCheck();
  ShowApplyModes();
}

void PartEditorController::UserChange() {
  if (filling_) return;
  ReadControls();
  editor_.UserChange();
}

bool PartEditorController::AutoSetChecked() { return window_.ui()->chkAutosave->isChecked(); }
bool PartEditorController::AutoRedrawChecked() { return window_.ui()->chkAutoredraw->isChecked(); }
void PartEditorController::Make() { make_(); }
void PartEditorController::PanelsRefreshed() { ShowPanels(); }

}  // namespace kav

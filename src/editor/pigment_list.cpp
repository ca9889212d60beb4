/*
 * Moves pigment entries between the panel's list and the dialog's model, and carries out the
 * user's changes to the list. The entries live in the PartEditor's panels; the editor here adds
 * the selected index. Add and Edit clear the dialog's tag, show the dialog and then read the tag,
 * so the host must not return before the dialog is closed. UserChange comes last, when list and
 * selection agree again.
 */
#include "editor/pigment_list.h"

#include <algorithm>
#include <utility>

#include "core/numbers.h"

namespace kav {

namespace {

std::string NumberOfBox(const std::string& text) { return NumberText(LeadingNumber(text)); }

// The two one-amount effects have codes below 200.
bool IsAmountEffect(int32_t code) { return code < 200; }

}  // namespace

void SetPigment(PigmentListEntry& entry, const PigmentDialogFields& fields) {
  const int32_t code = ChosenEffectCode(fields);
  entry.Text = std::string(EffectName(code));
  // With no effect chosen the code is 0, which takes the amount branch.
  if (!IsAmountEffect(code)) {
    for (int k = 0; k < kPigmentParams; ++k) entry.SubItems[k] = NumberOfBox(fields.Boxes[k]);
    // "Genome tint" uses five of the boxes; the others are no part of it.
    if (code == kEffectGenomeTint) std::fill(entry.SubItems.begin() + kGenomeTintBoxes, entry.SubItems.end(), "0");
  } else {
    // Clearing first removes the texts a twelve-value effect left in an entry that is being
    // edited.
    entry.SubItems.fill(std::string());
    entry.SubItems[0] = NumberOfBox(fields.Amount);
  }
  entry.Tag = std::to_string(code);
}

void GetPigment(const PigmentListEntry& entry, PigmentEditorModel& dialog) {
  const std::optional<int32_t> code = RoundToInt32(LeadingNumber(entry.Tag));
  const int row = code ? EffectRowOfCode(*code) : -1;
  // The effect is chosen before the values are filled in, because the branch below asks for the
  // dialog's effect, not the entry's tag. An unknown code keeps the earlier effect, and the entry
  // is then read by that effect's rules.
  if (row >= 0) dialog.ChooseEffect(row);
  if (IsAmountEffect(ChosenEffectCode(dialog.Fields))) {
    dialog.Fields.Boxes.fill("0");
    dialog.Fields.Amount = entry.SubItems[0];
  } else {
    dialog.Fields.Boxes = entry.SubItems;
  }
  dialog.RefreshSwatches();
}

PigmentListEditor::PigmentListEditor(PartEditor& parts, PigmentEditorModel& dialog, PigmentListHost& host,
                                     PlatformServices& services)
    : parts_(parts), dialog_(dialog), host_(host), services_(services) {}

bool PigmentListEditor::HasSelection() { return Selection && *Selection < List().size(); }

void PigmentListEditor::Add() {
  if (List().size() >= kMaxPigmentEntries) {
    services_.Beep();
    return;
  }
  // The model is reused between calls, so an "OK" left from the last time would otherwise count as
  // an answer.
  dialog_.Fields.Tag.clear();
  host_.ShowPigmentDialog();
  if (dialog_.Fields.Tag != "OK") return;
  List().emplace_back();
  SetPigment(List().back(), dialog_.Fields);
  Selection = List().size() - 1;
  parts_.UserChange();
}

void PigmentListEditor::Edit() {
  if (!HasSelection()) {
    services_.Beep();
    return;
  }
  GetPigment(List()[*Selection], dialog_);
  dialog_.Fields.Tag.clear();
  host_.ShowPigmentDialog();
  // The selection is checked again because it or the list may have changed while the dialog was
  // open.
  if (dialog_.Fields.Tag != "OK" || !HasSelection()) return;
  SetPigment(List()[*Selection], dialog_.Fields);
  parts_.UserChange();
}

void PigmentListEditor::Delete() {
  if (!HasSelection()) {
    services_.Beep();
    return;
  }
  List().erase(List().begin() + static_cast<std::ptrdiff_t>(*Selection));
  // The index stays and now names the following entry, unless the last one went: deleting index 2
  // of 3 selects 1.
  if (List().empty()) {
    Selection.reset();
  } else if (*Selection >= List().size()) {
    Selection = List().size() - 1;
  }
  parts_.UserChange();
}

void PigmentListEditor::Up() { Move(-1); }
void PigmentListEditor::Down() { Move(1); }

void PigmentListEditor::Move(int step) {
  if (!HasSelection()) {
    services_.Beep();
    return;
  }
  const size_t from = *Selection;
  if ((step < 0 && from == 0) || (step > 0 && from + 1 >= List().size())) {
    services_.Beep();
    return;
  }
  const size_t to = step < 0 ? from - 1 : from + 1;
  std::swap(List()[from], List()[to]);
  // The selection travels with the entry, so repeated moves carry the same one along.
  Selection = to;
  parts_.UserChange();
}

}  // namespace kav

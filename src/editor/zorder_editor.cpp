/*
 * Edits one view of the drawing-order table in place and keeps a list of texts and tags in step
 * with it. ShowView fills that list and has to run before Up or Down can move anything. Moves and
 * copies change the table at once, while Close writes it out.
 */
#include "editor/zorder_editor.h"

#include <utility>

#include "datafiles/zorder_file.h"

namespace kav {

std::string ZOrderTabCaption(int view) { return "[" + std::to_string(view) + "]"; }

std::string ZOrderSlotText(int32_t value, const BodyPartTable& bodyParts) {
  if (value == -1) return "<EMPTY>";
  if (value >= 0 && value < CataloguePartCount(bodyParts)) return bodyParts[value].Name;
  return "<" + std::to_string(value) + ">";
}

ZOrderEditor::ZOrderEditor(ZOrderTableType& table, const BodyPartTable& bodyParts, PlatformServices& services)
    : table_(table), bodyParts_(bodyParts), services_(services) {}

void ZOrderEditor::ShowView(int view) {
  if (view < 0 || view >= kZOrderEditorViews) return;
  view_ = view;
  entries_.clear();
  for (int32_t value : table_[view]) entries_.push_back({ZOrderSlotText(value, bodyParts_), value});
  selected_ = 0;
}

void ZOrderEditor::Select(int slot) { selected_ = slot >= 0 && slot < kZOrderSlots ? slot : -1; }

// Checks no bounds: Up and Down make sure that both slots exist.
void ZOrderEditor::Exchange(int slot, int other) {
  std::swap(table_[view_][slot], table_[view_][other]);
  // The entries keep showing their slots: text and tag are the slot's value again.
  std::swap(entries_[slot], entries_[other]);
  selected_ = other;
}

void ZOrderEditor::Up() {
  // Select accepts a slot even before ShowView has filled the list, hence the test for an empty
  // one.
  if (selected_ <= 0 || entries_.empty()) {
    services_.Beep();
    return;
  }
  Exchange(selected_, selected_ - 1);
}

void ZOrderEditor::Down() {
  if (selected_ < 0 || selected_ >= kZOrderSlots - 1 || entries_.empty()) {
    services_.Beep();
    return;
  }
  Exchange(selected_, selected_ + 1);
}

void ZOrderEditor::CopyFromPrevious() {
  if (view_ == 0) {
    services_.Beep();
    return;
  }
  table_[view_] = table_[view_ - 1];
  // Rebuilds the list from the copied row, which also puts the selection back on slot 0.
  ShowView(view_);
}

bool ZOrderEditor::Close(Context& context) { return SaveZOrder(context); }

}  // namespace kav

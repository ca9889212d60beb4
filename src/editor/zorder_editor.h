// The z-order editor's rules, without widgets: one view of the drawing order at a time as a list
// of its 33 slots, moving the selected slot's part backwards ("Up") or forwards ("Down"), copying
// the whole order of the view before, and writing the table when the window is closed with its
// "Close" button. The editor works on the drawing-order table itself, so the next drawing uses
// the new order; the list only mirrors the table's view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/context.h"
#include "core/services.h"

namespace kav {

// The editor covers views 0..15 (the Body's poses), one tab each.
inline constexpr int kZOrderEditorViews = 16;

// One list entry: what it shows and its tag, the slot's value.
struct ZOrderListEntry {
  std::string Text;
  int32_t Tag = -1;
  bool operator==(const ZOrderListEntry&) const = default;
};

// The caption of the tab that edits `view`: "[0]" .. "[15]".
std::string ZOrderTabCaption(int view);

// What a slot shows: the part's name, "<EMPTY>" for -1, and for any other number (a hand-edited
// drawing-order file can hold one) the number in angle brackets, "<17>".
std::string ZOrderSlotText(int32_t value, const BodyPartTable& bodyParts);

class ZOrderEditor {
 public:
  ZOrderEditor(ZOrderTableType& table, const BodyPartTable& bodyParts, PlatformServices& services);

  // Fills the list for `view` (0..15) from the table and selects its first entry.
  void ShowView(int view);
  int View() const { return view_; }
  const std::vector<ZOrderListEntry>& Entries() const { return entries_; }

  // The selected entry (its slot number 0..32), or -1 when none is.
  int Selected() const { return selected_; }
  void Select(int slot);

  // "Up": the selected slot changes places with the one before it, so its part is drawn earlier
  // (further back); the selection follows it. Beeps on slot 0 or without a selection.
  void Up();
  // "Down": the same with the slot after it; beeps on the last slot (32).
  void Down();
  // "Copy from previous": every slot of the view before this one is copied into this one and the
  // list is filled again. Beeps on view 0.
  void CopyFromPrevious();
  // "Close": writes the whole table to the drawing-order file. False when the write failed
  // (logged by the writer); the window is hidden either way.
  bool Close(Context& context);

 private:
  void Exchange(int slot, int other);

  ZOrderTableType& table_;
  const BodyPartTable& bodyParts_;
  PlatformServices& services_;
  int view_ = 0;
  int selected_ = -1;
  std::vector<ZOrderListEntry> entries_;
};

}  // namespace kav

// The pigment list of the "Pigments" panel: moving one entry to and from the pigment editor
// dialog, and the list's Add, Edit, Delete, Up and Down. Each change of the list is a user change
// of the panels, so with "Autoset" the part's settings follow at once.
#pragma once

#include <cstddef>
#include <optional>

#include "core/services.h"
#include "editor/apply_settings.h"
#include "editor/pigment_editor.h"

namespace kav {

// The dialog's values into a list entry: the effect's name and code, and for the effects with
// twelve values each box's leading number in decimal ("007" gives "7", no number gives "0");
// for "Rotation" and "Swap" the amount alone, the other eleven texts empty.
void SetPigment(PigmentListEntry& entry, const PigmentDialogFields& fields);
// A list entry into the dialog: the first effect line with the entry's code; for "Rotation" and
// "Swap" the twelve boxes "0" and the amount from the entry, otherwise the twelve boxes from the
// entry and the amount as it was.
void GetPigment(const PigmentListEntry& entry, PigmentEditorModel& dialog);

class PigmentListHost {
 public:
  virtual ~PigmentListHost() = default;
  // Shows the pigment editor modally; its model's tag then tells how it was closed.
  virtual void ShowPigmentDialog() = 0;
};

class PigmentListEditor {
 public:
  PigmentListEditor(PartEditor& parts, PigmentEditorModel& dialog, PigmentListHost& host, PlatformServices& services);

  // The selected entry of the list, if any.
  std::optional<size_t> Selection;

  // Refused actions (a full list for Add; an empty list, no entry selected, nothing above or
  // below for the others) beep and change nothing.
  void Add();
  void Edit();
  void Delete();
  void Up();
  void Down();

 private:
  PigmentListModel& List() { return parts_.Panels.Pigments; }
  bool HasSelection();
  void Move(int step);

  PartEditor& parts_;
  PigmentEditorModel& dialog_;
  PigmentListHost& host_;
  PlatformServices& services_;
};

}  // namespace kav

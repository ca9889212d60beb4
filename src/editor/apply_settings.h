// Applying settings to parts: which parts receive the values of the part panels (the apply
// mode), which field groups are copied (the green check boxes), the "Default" reset, and the
// two automatic behaviours "Autoset" (apply after every user change) and "Autoredraw" (draw the
// creature again after every apply). Everything here works on plain models of the panels and of
// the part tree's marks; the window keeps its controls and these models in step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "editor/part_panels.h"

namespace kav {

// The green check boxes: which field groups "Set" and "Default" touch. All start checked.
struct ApplyMask {
  bool Breed = true;     // Breed and SpeciesGender
  bool Visible = true;
  bool Position = true;  // Pose
  bool XOffset = true;
  bool YOffset = true;
  bool Pigment = true;   // all 32 slots and the signature
  bool operator==(const ApplyMask&) const = default;
};

// Sets the chosen field groups of a record back to their defaults: breed "A" and digit 0,
// visible, pose 0, no offsets, every pigment slot empty with an empty signature.
void ResetToDefaults(PartSettings& record, const ApplyMask& mask);

// Copies the chosen field groups from the panels into a record. A group whose list has no
// entry selected (breed, pose) stays as it is. The pigment list fills the slots in list order
// (at most 32 entries are stored) and gives slot 0 its signature.
void CopyPanelsToRecord(const PartPanels& panels, const std::vector<PoseListEntry>& poses, const ApplyMask& mask,
                        PartSettings& record);

enum class ApplyMode { All, Selected, Subparts, Symmetric, SymSubparts };

// One node of the part tree: the catalogue index in its tag and whether it is marked.
struct TreeNodeMark {
  int32_t Element = -1;
  bool Selected = false;
  bool Checked = false;
  bool operator==(const TreeNodeMark&) const = default;
};

// Nodes that are selected or checked; a node that is both counts once.
int CountMarkedNodes(const std::vector<TreeNodeMark>& nodes);

// The offset boxes whose "leave" applies the settings when their text changed.
enum class OffsetBox { X, Y, GlobalX, GlobalY };

// What the part editor needs of the window: the two automatic check boxes and the drawing.
class PartEditorHost {
 public:
  virtual ~PartEditorHost() = default;
  virtual bool AutoSetChecked() = 0;
  virtual bool AutoRedrawChecked() = 0;
  // The "Make" command (which runs a drawing asked for during another one afterwards).
  virtual void Make() = 0;
  // The panels model was filled from a record: the window shows it again.
  virtual void PanelsRefreshed() = 0;
};

class PartEditor {
 public:
  PartEditor(AppState& state, PartEditorHost& host, PlatformServices& services);

  // The models the window shows and edits.
  PartPanels Panels;
  std::vector<TreeNodeMark> Nodes;  // in the order of the tree's node collection
  ApplyMode Mode = ApplyMode::Selected;
  // "Sub-parts", "Symmetric" and "Symmetric with subparts"; they start disabled.
  bool MultiPartModesEnabled = false;
  ApplyMask Mask;
  // Asked before "Set" (`set` true, also the "Set" of "Autoset") or "Default" applies; when it
  // answers false nothing is applied. Another editor of the records (an open genome) hears of the
  // user's own edits this way.
  std::function<bool(bool set)> BeforeApply;

  // `what` 1 copies the panels into record `element`; any other value resets the chosen groups
  // and shows the record in the panels. -1 is no part.
  void SetSetting(int32_t element, int what);
  // SetSetting on `i`, with `how` 1 also on its mirror, then on every sub-part of `i` likewise.
  void SetSubPart(int32_t i, int how, int what);
  // SetSetting on the parts the apply mode chooses.
  void SetSettings(int what);

  // The buttons. "Set" works once start-up is done and draws with "Autoredraw"; "Default" does
  // not wait for start-up and never draws.
  void Set();
  void Default();
  // Every record back to the defaults of the checked groups, through the reset of SetSetting.
  void ResetAll();

  // A node was clicked: its part's record in the panels, then the apply modes.
  void NodeClick(int32_t element);
  // A node's check box changed: the apply modes.
  void NodeCheck();
  // At two or more marked nodes the multi-part modes are disabled, and a chosen one falls back
  // to "Selected".
  void UpdateApplyModes();

  // A user change of a panel value: with "Autoset" checked, the "Set" action follows.
  void UserChange();
  // The focus entered an offset box holding `text`.
  void OffsetBoxEntered(OffsetBox box, const std::string& text);
  // The focus left an offset box: a user change only when its text differs from the text it had
  // when it received the focus.
  void OffsetBoxLeft(OffsetBox box, const std::string& text);

 private:
  void SetSubPartAt(int32_t i, int how, int what, int depth);
  bool IsPart(int32_t element) const;

  AppState& state_;
  PartEditorHost& host_;
  PlatformServices& services_;
  std::string offsetTextOnEntry_[4];
};

}  // namespace kav

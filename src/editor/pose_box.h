// The main window's "Pose string" box and its pose list: typing a pose string poses the creature,
// like "Set" for every part at once. Each edit applies the whole text to the pose the parts had
// when the editing began, so that taking a character back takes its change back too; the next
// editing (after the box was left, or after a pose was picked from the list) starts from the parts
// as they are then. Only the parts' `Pose` changes. The list shows the pose genes of the genome in
// force at the creature's age, "13  ??2201122011100X".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/part_settings.h"
#include "editor/pose_genes.h"
#include "editor/pose_string.h"

namespace kav {

class PoseBox {
 public:
  // The user changed the text to `text`: the parts' poses become those of the text applied to the
  // pose editing began with ('?' turning to `facing`). False, changing nothing, when the text is
  // no pose string (PoseStringProblem).
  bool Typed(const std::string& text, int facing, PartSettingsTableType& parts);
  // The editing ended: the next one starts from the parts as they are then.
  void EditingEnded() { base_.reset(); }
  bool Editing() const { return base_.has_value(); }

 private:
  std::optional<PoseState> base_;
};

// One line of the pose list.
struct PoseListLine {
  int Number = 0;
  std::string Text;  // the pose string as it shows
  std::string PoseString;  // its bytes
  // Why the pose string cannot pose the creature (PoseStringProblem), empty when it can: such a
  // line is listed with the reason and cannot be picked.
  std::string Problem;
  bool operator==(const PoseListLine&) const = default;
};

std::vector<PoseListLine> PoseListLines(const PoseGenes& genes);

}  // namespace kav

/*
 * Applies typed pose strings to a remembered starting pose, and builds the lines of the pose list.
 */
#include "editor/pose_box.h"

namespace kav {

bool PoseBox::Typed(const std::string& text, int facing, PartSettingsTableType& parts) {
  if (PoseStringProblem(text)) return false;
  // Taken once per editing, and only after the text passed the check, so a rejected text never
  // starts an editing.
  if (!base_) base_ = PoseStateOfParts(parts);
  PutPoseState(ApplyPoseString(*base_, text, facing), parts);
  return true;
}

std::vector<PoseListLine> PoseListLines(const PoseGenes& genes) {
  std::vector<PoseListLine> lines;
  for (const auto& [number, poseString] : genes.Poses)
    lines.push_back({number, PoseStringText(poseString), poseString, PoseStringProblem(poseString).value_or(std::string())});
  return lines;
}

}  // namespace kav

#include "editor/pose_string.h"

#include <algorithm>

#include "editor/pose_genes.h"

namespace kav {

namespace {

constexpr int kHead = 1, kLeftEar = 14, kRightEar = 15, kHair = 16;
// '?' in a part's place: the head's angle when there is nothing to look at.
constexpr int kNoItAngle = 1;
// '4' in a part's place: "head toward the camera", the same frame in every block.
constexpr int32_t kTowardCameraFrame = 10;

bool IsAngle(char c) { return c >= '0' && c <= '3'; }

}  // namespace

PoseState PoseStateOfParts(const PartSettingsTableType& parts) {
  PoseState state;
  for (int p = 0; p < kPartCount; ++p) state.Frames[p] = parts[p].Pose;
  const int32_t body = parts[0].Pose;
  state.Block = body >= 0 && body < 16 ? body / 4 : kFacingRight;
  return state;
}

PoseState ApplyPoseString(const PoseState& state, std::string_view poseString, int facing) {
  PoseState next = state;
  if (poseString.empty()) return next;
  switch (poseString[0]) {
    case '0': next.Block = kFacingAway; break;
    case '1': next.Block = kFacingViewer; break;
    case '2': next.Block = kFacingRight; break;
    case '3': next.Block = kFacingLeft; break;
    case '?': next.Block = facing & 3; break;
    case '!': next.Block = (facing & 3) ^ 1; break;  // right <-> left, viewer <-> away
    default: break;
  }
  const size_t count = std::min(poseString.size() - 1, kPoseStringParts.size());
  for (size_t i = 0; i < count; ++i) {
    const char c = poseString[1 + i];
    int32_t frame = 0;
    if (IsAngle(c)) {
      frame = (c - '0') + 4 * next.Block;
    } else if (c == '?') {
      frame = kNoItAngle + 4 * next.Block;
    } else if (c == '4') {
      frame = kTowardCameraFrame;
    } else {
      continue;  // 'X', '!' and anything else keep the frame
    }
    const int part = kPoseStringParts[i];
    next.Frames[part] = frame;
    if (part == kHead) next.Frames[kLeftEar] = next.Frames[kRightEar] = next.Frames[kHair] = frame;
  }
  return next;
}

void PutPoseState(const PoseState& state, PartSettingsTableType& parts) {
  for (int p = 0; p < kPartCount; ++p) parts[p].Pose = state.Frames[p];
}

std::vector<std::string> InBetweenPoseStrings(std::string_view from, std::string_view to) {
  std::vector<std::string> between;
  std::string current(to);
  for (size_t i = 0; i < current.size() && i < from.size(); ++i) {
    if (IsAngle(from[i]) && IsAngle(to[i])) current[i] = from[i];
  }
  // Each round moves every angle that still differs one step on; the last round gives `to`.
  while (true) {
    bool moved = false;
    for (size_t i = 0; i < current.size(); ++i) {
      if (!IsAngle(current[i]) || !IsAngle(to[i]) || current[i] == to[i]) continue;
      current[i] = static_cast<char>(current[i] + (to[i] > current[i] ? 1 : -1));
      moved = true;
    }
    if (!moved || current == to) break;
    between.push_back(current);
  }
  return between;
}

std::optional<std::string> PoseStringProblem(std::string_view text) {
  if (text.size() > kPoseStringLength) {
    return "a pose string has at most " + std::to_string(kPoseStringLength) + " characters";
  }
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return std::string("a pose string holds printable characters only");
  }
  return std::nullopt;
}

}  // namespace kav

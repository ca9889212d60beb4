// Pose strings on the creature: how the game turns "the creature's pose so far + a pose string"
// into every part's new `Pose` (its frame: angle + 4 x direction block), and the in-between pose
// strings an optional smoothing puts between two poses.
//
// Character 0 sets the direction block: '0' away (block 3), '1' toward the viewer (2), '2' right
// (0), '3' left (1), '?' the facing the user chose ("toward IT" without a world), '!' its opposite;
// anything else keeps the block. Characters 1..14 set, in this order, the Head, Body, Left thigh,
// Left shin, Left foot, Right thigh, Right shin, Right foot, Left humerus, Left radius, Right
// humerus, Right radius, Tail root and Tail tip: '0'..'3' give that angle in the new block, '4'
// gives frame 10 whatever the block, '?' gives angle 1 (the head's angle with nothing to look at);
// 'X', '!' and any other character keep the part's frame. The ears and the hair follow the Head's
// frame whenever the Head's character sets one. Character 15 is never read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/part_settings.h"

namespace kav {

// The four direction blocks of a part's 16 frames.
enum Facing : int { kFacingRight = 0, kFacingLeft = 1, kFacingViewer = 2, kFacingAway = 3 };

// The catalogue index of the part that pose-string character k (1..14) sets.
inline constexpr std::array<int, 14> kPoseStringParts = {1, 0, 2, 7, 11, 3, 8, 12, 4, 9, 5, 10, 6, 13};

// The creature's pose between two pose strings: its direction block and every part's frame.
struct PoseState {
  int Block = kFacingRight;
  std::array<int32_t, kPartCount> Frames{};
  bool operator==(const PoseState&) const = default;
};

// The pose the still picture shows: every part's `Pose`, and the Body's block (its pose / 4 when it
// is one of the 16 frames, else facing right).
PoseState PoseStateOfParts(const PartSettingsTableType& parts);

// The state after `poseString` (read as far as it goes: a shorter string keeps the parts it does
// not reach). `facing` is the direction '?' turns to.
PoseState ApplyPoseString(const PoseState& state, std::string_view poseString, int facing);

// Every part's `Pose` set to the state's frames; nothing else changes.
void PutPoseState(const PoseState& state, PartSettingsTableType& parts);

// The pose strings to show between `from` and `to` so that the change is smoother: in each, every
// character '0'..'3' that differs moves one step toward the character `to` has there when that is
// '0'..'3' too; every other character is that of `to` ('X' stays 'X'). Empty when one step does it.
std::vector<std::string> InBetweenPoseStrings(std::string_view from, std::string_view to);

// What is wrong with the text of the "Pose string" box, if anything: more than 16 characters, or
// a character that is not printable ASCII.
std::optional<std::string> PoseStringProblem(std::string_view text);

}  // namespace kav

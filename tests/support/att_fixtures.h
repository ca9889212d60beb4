// Attachment files for tests and benchmarks: the text of a file from rows of numbers, and a
// large installed-game body data folder (every breed letter and digit, every age, every part).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/game_folder_builder.h"

namespace kavtest {

// The rows joined by single spaces, every line ended by CR LF as the game writes them.
std::string AttachmentText(const std::vector<std::vector<int>>& lines);

// A plausible attachment file for a part: 16 lines (one per frame), two numbers per point, the
// head and body with more points than a limb; the numbers vary with `seed`.
std::string TypicalAttachmentText(int32_t part, int32_t seed);

// A sound attachment file of a part (16 lines with the numbers its points need) whose first line
// starts with `first`, then goes on as TypicalAttachmentText(part, 0).
std::string SoundAttachmentText(int32_t part, const std::vector<int>& first);

// `count` bytes of noise, the same for the same seed: what a file overwritten by something else holds.
std::string NoiseBytes(size_t count, uint32_t seed);

// Head attachment files (part letter a) that read but cannot place the head, each with a name:
// letters, "1 2 3", an empty file, 400 bytes of noise.
struct AttachmentForm {
  std::string name;
  std::string text;
};
std::vector<AttachmentForm> DamagedHeadAttachments();

// Fills the builder's "Body Data" folder with the attachment files of 26 breed letters x 8
// digits x 7 ages x 17 parts (24,752 files, named like "A04A.att"). Gives the breed keys in
// list order ("A0", "A1", ... "Z7").
std::vector<std::string> WriteFullBodyData(GameFolderBuilder& game);

}  // namespace kavtest

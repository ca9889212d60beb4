// Attachment files for tests and benchmarks: the text of a file from rows of numbers, and a
// large installed-game body data folder (every breed letter and digit, every age, every part).
#pragma once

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

// Fills the builder's "Body Data" folder with the attachment files of 26 breed letters x 8
// digits x 7 ages x 17 parts (24,752 files, named like "A04A.att"). Gives the breed keys in
// list order ("A0", "A1", ... "Z7").
std::vector<std::string> WriteFullBodyData(GameFolderBuilder& game);

}  // namespace kavtest

// The pose and gait genes of a genome in effect at a life stage: the pose string of every pose
// number and the pose numbers of every gait (walking cycle). The game keeps one table from pose
// number to gene and one from gait number to gene; at birth and at every change of life stage it
// adds the genes expressed at the new stage in file order, a later gene replacing an earlier one of
// the same number, and never removes one. So for stage S the genes of stages 0, 1, ..., S count in
// that order, the last of each number winning.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/genome_file.h"
#include "editor/genome_look.h"

namespace kav {

// The creature gene subtypes of poses and gaits.
inline constexpr int kGenePose = 3;
inline constexpr int kGeneGait = 4;
// A pose string has 16 characters in this game: the direction, one per part (14) and one unused.
inline constexpr size_t kPoseStringLength = 16;
// A gait names up to 8 poses; the first 0 ends it.
inline constexpr int kGaitEntries = 8;

using GaitEntries = std::array<uint8_t, kGaitEntries>;

struct PoseGenes {
  std::map<int, std::string> Poses;  // pose number -> its 16 bytes as the gene holds them
  std::map<int, GaitEntries> Gaits;  // gait number -> its 8 pose numbers
  bool operator==(const PoseGenes&) const = default;
};

// The pose and gait genes in effect at `stage` (0..6) for a creature of `sex` and `variant`.
// Genes cut short by the end of the file count for nothing.
PoseGenes PoseGenesOf(const Genome& genome, Sex sex, int stage, int variant);

// The steps of one cycle of a gait: its entries before the first 0 (none when the first is 0).
std::vector<int> GaitCycle(const GaitEntries& entries);

// A pose string's bytes as text to show: each byte as the character of that code (Latin-1), in
// UTF-8, so that a stray byte of a hand-made genome shows instead of breaking the text.
std::string PoseStringText(std::string_view bytes);

}  // namespace kav

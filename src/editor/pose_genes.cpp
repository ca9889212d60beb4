/*
 * Collects the expressed pose and gait genes of a genome into tables keyed by number, and turns
 * their bytes into a cycle or a readable text.
 */
#include "editor/pose_genes.h"

namespace kav {

PoseGenes PoseGenesOf(const Genome& genome, Sex sex, int stage, int variant) {
  PoseGenes genes;
  // Stages are walked upwards and an equal number overwrites, so a pose 13 expressed at stage 2
  // replaces the one from stage 0.
  for (int k = 0; k <= stage && k < kLifeStages; ++k) {
    for (const Gene& gene : genome.Genes) {
      if (gene.Type != kGeneTypeCreature || !gene.Complete || !GeneExpressed(gene, k, sex, variant)) continue;
      const std::string_view payload = genome.Payload(gene);
      // The first byte is the number and the data follows; a payload too short for both is
      // skipped.
      if (gene.Subtype == kGenePose && payload.size() >= 1 + kPoseStringLength) {
        genes.Poses[static_cast<uint8_t>(payload[0])] = std::string(payload.substr(1, kPoseStringLength));
      } else if (gene.Subtype == kGeneGait && payload.size() >= 1 + kGaitEntries) {
        GaitEntries entries{};
        for (int i = 0; i < kGaitEntries; ++i) entries[i] = static_cast<uint8_t>(payload[1 + i]);
        genes.Gaits[static_cast<uint8_t>(payload[0])] = entries;
      }
    }
  }
  return genes;
}

std::vector<int> GaitCycle(const GaitEntries& entries) {
  std::vector<int> cycle;
  for (uint8_t entry : entries) {
    // Zero ends the cycle: 5, 7, 0, 9 gives 5, 7.
    if (entry == 0) break;
    cycle.push_back(entry);
  }
  return cycle;
}

std::string PoseStringText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += (byte < 0x20 || byte == 0x7F) ? '.' : static_cast<char>(byte);
    } else {
      // Higher bytes are taken as Latin-1 and written as two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

}  // namespace kav

// Genome files (the game's version-3 "dna3" format) built in memory for tests: genes one after
// another, each the marker "gene", its eight header bytes and its payload, written here byte by
// byte without the program's reader, plus whatever stray bytes a test wants between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavtest {

// The header bytes of one gene besides its type and subtype.
struct GeneOptions {
  int stage = 0;    // switch-on stage
  int flags = 0;    // 8 male only, 16 female only, 32 dormant
  int variant = 0;  // 0 for every creature variant
};

class GenomeBuilder {
 public:
  // Starts with the magic "dna3".
  GenomeBuilder();

  // The genus gene: genus, then the mother's and father's names (32 bytes each).
  GenomeBuilder& Genus(int genus, GeneOptions options = {});
  // The appearance gene: region, variant and genus of the region's parts.
  GenomeBuilder& Appearance(int region, int variant, int genus, GeneOptions options = {});
  // The pigment gene: channel (0 red, 1 green, 2 blue) and amount.
  GenomeBuilder& Pigment(int channel, int amount, GeneOptions options = {});
  // The pigment bleed gene: rotation and swap.
  GenomeBuilder& Bleed(int rotation, int swap, GeneOptions options = {});
  // The pose gene: the pose number and its pose string (16 characters; shorter ones are padded
  // with 'X', longer ones cut).
  GenomeBuilder& Pose(int number, const std::string& poseString, GeneOptions options = {});
  // The gait gene: the gait number and up to 8 pose numbers (the rest 0).
  GenomeBuilder& Gait(int number, const std::vector<int>& poses, GeneOptions options = {});
  // Any gene: the header bytes type and subtype as given and the payload bytes as given.
  GenomeBuilder& Gene(int type, int subtype, const std::string& payload, GeneOptions options = {});
  // Bytes as they stand (stray bytes, a cut-short gene).
  GenomeBuilder& Raw(const std::string& bytes);
  // The end marker "gend".
  GenomeBuilder& End();
  // `count` genes written back to back without payloads, so that each gene's payload is the bytes
  // of the genes after it (the game reads them so): 12 bytes a gene. They take turns through the
  // kinds that make the look (genus, appearance, pigment, bleed) and others (half-lives, brain
  // lobe, brain tract, pose, organ); most switch on at birth, as in a genome of the game, the
  // others at every later stage; their flags take turns through no sex link, male only, female
  // only and dormant.
  GenomeBuilder& OverlappingGenes(size_t count);

  const std::string& Bytes() const { return bytes_; }
  // Writes the bytes to `file` and gives it back.
  std::filesystem::path Write(const std::filesystem::path& file) const;

 private:
  std::string bytes_;
};

// A genome as large as the program reads (4 MiB): "dna3", 349,524 overlapping genes
// (OverlappingGenes) and the end marker.
GenomeBuilder LargestOverlappingGenome();

}  // namespace kavtest

// Genome files (the game's version-3 "dna3" format) built in memory for tests: genes one after
// another, each the marker "gene", its eight header bytes and its payload, written here byte by
// byte without the program's reader, plus whatever stray bytes a test wants between them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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
  // Any gene: the header bytes type and subtype as given and the payload bytes as given.
  GenomeBuilder& Gene(int type, int subtype, const std::string& payload, GeneOptions options = {});
  // Bytes as they stand (stray bytes, a cut-short gene).
  GenomeBuilder& Raw(const std::string& bytes);
  // The end marker "gend".
  GenomeBuilder& End();

  const std::string& Bytes() const { return bytes_; }
  // Writes the bytes to `file` and gives it back.
  std::filesystem::path Write(const std::filesystem::path& file) const;

 private:
  std::string bytes_;
};

}  // namespace kavtest

// Writes a few inputs of the genome copy's rewrite into the folder given as the first argument: two
// bytes choosing the slot (norn A) and the new letter (Q), then a genome of genes one after
// another, and one whose genes overlap (a marker inside a payload, a payload over the next gene).
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/genome_builder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::string normA(1, '\0'), toQ(1, '\x10');
  kavtest::GenomeBuilder plain;
  plain.Genus(0).Appearance(0, 0, 0).Appearance(1, 0, 0).Appearance(2, 1, 0).Pigment(0, 200).End();
  kavfuzz::WriteSeed(*seeds, "plain", normA + toQ + plain.Bytes());
  kavtest::GenomeBuilder overlapping;
  overlapping.Gene(2, 2, std::string(1, '\0')).Appearance(1, 0, 0).Gene(2, 1, "").Appearance(0, 0, 0);
  overlapping.Raw(std::string(70, '\0')).OverlappingGenes(8).End();
  kavfuzz::WriteSeed(*seeds, "overlapping", normA + toQ + overlapping.Bytes());
  return 0;
}

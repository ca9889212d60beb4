// The sample's genomes: one for each sample breed, written into the game folder's "Genetics"
// folder as the game keeps its genomes (version-3 genome files, "dna3"), so that "Open genome"
// has something to open before a real game is installed. Each asks for its breed on every part
// and colours the creature differently as a baby, an adolescent and an adult, with a gene that
// only one sex expresses; a few genes of other kinds stand between them, as in any genome. Both
// carry pose and gait genes (gait 0 walks poses 13, 14, 15, 16), so that the sample walks.
#pragma once

#include <string>
#include <vector>

namespace sample {

inline constexpr const char* kGeneticsFolder = "Genetics";

struct GenomeFile {
  std::string name;   // "norn.meadow.gen"
  std::string bytes;  // the whole file
};

std::vector<GenomeFile> SampleGenomes();

}  // namespace sample

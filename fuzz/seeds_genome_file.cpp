// Writes a few small genomes into the folder given as the first argument: one with every kind of
// gene that makes a creature's look, one with stray bytes, odd kinds and no end marker.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/genome_builder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavtest::GenomeBuilder look;
  look.Genus(0).Appearance(0, 1, 0).Appearance(1, 2, 1).Appearance(5, 0, 4, {.flags = 16});
  look.Pigment(0, 200).Pigment(2, 90, {.stage = 2}).Bleed(64, 191, {.stage = 4, .flags = 8});
  look.Gene(1, 3, std::string(256, '\x10')).Gene(0, 0, std::string(121, '\x01')).End();
  kavfuzz::WriteSeed(*seeds, "look", look.Bytes());

  kavtest::GenomeBuilder odd;
  odd.Raw("\x01gen").Gene(6, 11, "\x06\x1a\x04").Gene(0, 9, "??").Raw("genx").Pigment(3, 10, {.variant = 26});
  odd.Gene(2, 1, "\x05");
  kavfuzz::WriteSeed(*seeds, "odd", odd.Bytes());
  return 0;
}

// Writes a few small genomes with pose and gait genes into the folder given as the first argument:
// a walk whose poses switch on at different stages, and one with odd characters, a gait that names
// a pose without a gene and a gait of no poses.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/genome_builder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavtest::GenomeBuilder walk;
  walk.Gait(0, {13, 14, 15, 16}).Pose(13, "??2201122011100X").Pose(14, "??2321000001001X", {.stage = 1});
  walk.Pose(15, "??2122201001002X").Pose(16, "??2000321100000X", {.stage = 3, .flags = 16}).End();
  kavfuzz::WriteSeed(*seeds, "walk", walk.Bytes());

  kavtest::GenomeBuilder odd;
  odd.Pose(27, "!001221;2333331X").Pose(77, "?!0300300020200X").Pose(5, "4444444444444444");
  odd.Gait(13, {139, 140, 27, 77}).Gait(2, {0, 5}).Gait(1, {5, 5, 5, 5, 5, 5, 5, 5}).Raw("gene\x02\x03");
  kavfuzz::WriteSeed(*seeds, "odd", odd.Bytes());
  return 0;
}

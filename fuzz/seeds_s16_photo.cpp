// Writes a few small photos into the folder given as the first argument: 5-6-5 and 5-5-5.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/pray_writer.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavfuzz::WriteSeed(*seeds, "rgb565", kavtest::TestPhoto(12, 9, 3));
  kavfuzz::WriteSeed(*seeds, "rgb555", kavtest::S16(0, 2, 2, {0x7C00, 0x03E0, 0x001F, 0}));
  return 0;
}

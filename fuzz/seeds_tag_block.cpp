// Writes a few small tag blocks into the folder given as the first argument: an export's root
// tags, and one with Windows-1252 and UTF-8 text.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/pray_writer.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavfuzz::WriteSeed(*seeds, "root", kavtest::TagWriter()
                                         .Int("Gender", 2)
                                         .Int("Genus", 1)
                                         .Int("Creature Life Stage", 4)
                                         .Text("Creature Name", "lilo")
                                         .Text("Exported From World Name", "stinky")
                                         .Bytes());
  kavfuzz::WriteSeed(*seeds, "text", kavtest::TagWriter().Int("A", 1).Text("Zo\xEB", "Caf\xC3\xA9").Bytes());
  return 0;
}

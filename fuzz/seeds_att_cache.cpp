// Writes small valid attachment caches (an index file, two values files and two lists of named
// files) into the folder given as the first argument.
#include "seed_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/att_table.h"
#include "gamedata/att_cache.h"

// Builds each table in memory and has the matching kav function turn it into bytes, so the seeds
// are in whatever format that code writes. The steps share only the target folder; running again
// replaces files of the same names.
int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  // SeedFolder has already printed the usage line, so only the exit status is left to set.
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  auto write = [&](const std::string& name, const std::string& bytes) { kavfuzz::WriteSeed(folder, name, bytes); };

  kav::ATTIndexTable index;
  kav::FillATTIndex(index, -1);
  // The two entries changed from the -1 fill get 0 and 1, both valid first indexes of the table
  // sized by Redim(1) below.
  index[0][0][4] = 0;
  index[1][4][6] = 1;
  write("ATTIndex.DAT", kav::ATTIndexBytes(index));

  kav::ATTTable atts;
  atts.Redim(1);
  // Sets the two opposite corners: Redim(1) gives 2 x 17 x 17 x 17 values, so (1, 16, 16, 16) is
  // the last cell. One value is negative.
  atts.Set(0, 0, 0, 0, 12);
  atts.Set(1, 16, 16, 16, -7);
  write("ATTs.DAT", *kav::ATTsBytes(atts));

  kav::ATTTable small;
  small.Redim(1, 2, 0, 1);
  // The indexes equal the bounds given to Redim, so this is the far corner again, with a value too
  // large for one byte.
  small.Set(1, 2, 0, 1, 300);
  write("small_ATTs.DAT", *kav::ATTsBytes(small));

  write("ATTFailures.DAT", kav::ATTFailuresBytes({{"/games/Creatures 3/Body Data/a04a.att",
                                                    "is damaged: line 1 holds \"The\", which is no number"},
                                                   {"/games/Creatures 3/Body Data/b04a.att",
                                                    "could not be read (NewLoadATT: Error 6:Overflow)"}}));
  // The list with no entries gets a seed of its own.
  write("empty_ATTFailures.DAT", kav::ATTFailuresBytes({}));
  return 0;
}

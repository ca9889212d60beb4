// Writes a small Wine system.reg with the games' keys into the folder given as the first argument.
#include <filesystem>
#include <string>

#include "seed_folder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavfuzz::WriteSeed(*seeds, "system.reg",
                     "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
                     "[Software\\\\CyberLife Technology\\\\Creatures 3] 1700000001\n#time=1d9a1b2c3d4e5f7\n"
                     "\"Main Directory\"=\"C:\\\\Program Files\\\\Creatures 3\\\\\"\n\"Version\"=dword:00000128\n"
                     "\"Blob\"=hex:01,02,\\\n  03\n\"Name \\x00e4\"=str(2):\"a\\\"b\"\n");
  return 0;
}

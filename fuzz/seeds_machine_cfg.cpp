// Writes a few small machine.cfg files into the folder given as the first argument: a docked
// Docking Station with relative paths, one with Windows paths, one with POSIX paths and a player's set.
#include <filesystem>
#include <string>

#include "seed_folder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavfuzz::WriteSeed(*seeds, "docked",
                     "\"Main Directory\" .\r\n\"Images Directory\" Images\r\n"
                     "\"Auxiliary 1 Images Directory\" \"../Creatures 3/Images/\"\r\n"
                     "\"Auxiliary 1 Genetics Directory\" \"../Creatures 3/Genetics/\"\r\n");
  kavfuzz::WriteSeed(*seeds, "windows",
                     "\"Main Directory\" \"C:\\\\Program Files\\\\Docking Station\\\\\"\n"
                     "\"Auxiliary 2 Body Data Directory\" \"C:\\\\Creatures 3\\\\Body Data\\\\\"");
  kavfuzz::WriteSeed(*seeds, "posix",
                     "\"Main Directory\" /usr/local/games/dockingstation/\n"
                     "\"Auxiliary 1 Main Directory\" /usr/local/games/creatures3/\n\"Main Auxiliary\" 2\n");
  return 0;
}

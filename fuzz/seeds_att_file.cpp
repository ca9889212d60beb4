// Writes a few small valid attachment files into the folder given as the first argument.
#include "seed_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/att_fixtures.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  auto write = [&](const std::string& name, const std::string& text) { kavfuzz::WriteSeed(folder, name, text); };
  write("head.att", kavtest::TypicalAttachmentText(0, 1));
  write("limb.att", kavtest::TypicalAttachmentText(5, 2));
  write("spaces.att", "1  2 \r\n -3 4.5\r3\r\n\r\n9 9\r\n");
  write("edge.att", "32767 -32768 7px x\r\n");
  return 0;
}

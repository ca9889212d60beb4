// Writes a few small valid attachment files into the folder given as the first argument.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/att_fixtures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  };
  write("head.att", kavtest::TypicalAttachmentText(0, 1));
  write("limb.att", kavtest::TypicalAttachmentText(5, 2));
  write("spaces.att", "1  2 \r\n -3 4.5\r3\r\n\r\n9 9\r\n");
  write("edge.att", "32767 -32768 7px x\r\n");
  return 0;
}

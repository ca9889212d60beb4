// Writes a few small valid attachment files, and damaged ones, into the folder given as the first
// argument.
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

  // Damaged: letters, "1 2 3", empty, noise; 15 lines; a short body line; a piece "12x".
  int n = 0;
  for (const kavtest::AttachmentForm& form : kavtest::DamagedHeadAttachments())
    write("damaged_head_" + std::to_string(n++) + ".att", form.text);
  const std::string body = kavtest::TypicalAttachmentText(1, 3);
  const size_t sixteenth = body.rfind("\r\n", body.size() - 3) + 2;
  write("fifteen_lines.att", body.substr(0, sixteenth));
  write("short_body_line.att", "1 2 3 4 5 6 7 8 9 10\r\n" + body.substr(body.find("\r\n") + 2));
  std::string limb = kavtest::TypicalAttachmentText(9, 4);
  limb.replace(0, limb.find(' '), "12x");
  write("piece_12x.att", limb);
  return 0;
}

// Writes attachment files for the text form's reader and writer into the folder given as the first
// argument: sound ones in several spellings, and damaged ones.
#include "seed_folder.h"

#include <string>

#include "support/att_fixtures.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  auto write = [&](const std::string& name, const std::string& text) { kavfuzz::WriteSeed(*seeds, name, text); };
  write("head.att", kavtest::TypicalAttachmentText(0, 1));
  write("body.att", kavtest::TypicalAttachmentText(1, 2));
  std::string crOnly = kavtest::TypicalAttachmentText(16, 3);
  for (size_t at = crOnly.find("\r\n"); at != std::string::npos; at = crOnly.find("\r\n", at)) crOnly.erase(at + 1, 1);
  write("cr_only.att", crOnly);
  write("tail.att", kavtest::TypicalAttachmentText(1, 4) + "\r\nnotes\r\n9 9\r\n");
  write("short.att", "1 2 3 4\r\n5 6\r\n");
  write("overflow.att", "1 2 99999 4\r\n1 2 3 4\r\n");
  write("spaces.att", "  1  2 3 4 \r\n-3 4.5 +1 7x\r");
  int n = 0;
  for (const kavtest::AttachmentForm& form : kavtest::DamagedHeadAttachments())
    write("damaged_" + std::to_string(n++) + ".att", form.text);
  return 0;
}

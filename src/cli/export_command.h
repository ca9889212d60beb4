// "kavelstrum-cli export": an exported creature (*.creature) read and shown: its summary (name,
// moniker, sex, genus, variant, life stage, age, world, when it was exported), its history event
// by event, its photos and what of the file could not be read; as text for a reader (local
// times) or as JSON with every field (times as ISO 8601 UTC). With --photos DIR its photos are
// written as PNG files named after the events that took them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::cli {

// The help of "export", made from the declarations of its options.
std::string ExportHelp();

struct ExportCommandOptions {
  std::string file;
  bool json = false;
  std::optional<std::string> photos;  // the folder the photos are written into (made when missing)
  bool help = false;
};

bool ParseExportArgs(const std::vector<std::string>& args, ExportCommandOptions& options, std::string& error);

// The whole command for the arguments after "export": help, usage errors (status 2), the summary
// on standard output (status 0), or a file that is no exported creature, a part of it that could
// not be read, or a photo that could not be written (status 1; what could be read is still shown).
int ExportSummaryCommand(const std::vector<std::string>& args);

}  // namespace kav::cli

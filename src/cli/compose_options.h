// The command line of "kavelstrum-cli compose": the game folder, the tool files' folder, the
// picture to write, every creature-wide setting, the size mode, the image cache switch and the
// settings of the parts, given for all parts at once or for one part by name or index. Options
// are taken in order, so a later one overrides what an earlier one set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/part_options.h"
#include "core/catalogue.h"
#include "core/part_settings.h"
#include "output/size_mode.h"

namespace kav::cli {

// The help of "compose", made from the declarations of its options.
std::string ComposeHelp();

struct ComposeOptions {
  std::string game;                 // the game folder (required)
  std::optional<std::string> data;  // the folder of the tool files; the program's own when not given
  std::string out;                  // the picture to write, ".bmp" or ".png" (required unless saveCreature)
  bool transparent = false;         // a PNG transparent where nothing was drawn
  std::optional<std::string> saveCreature;  // a creature file to write the options' creature to
  // The global settings as the global panel's texts would hold them, for saveCreature: the file's
  // texts from --creature, or the values of the options as given.
  CreatureGlobals globalTexts;
  // The options could not be used because a file they name could not be read, or lacks what they
  // ask of it (not a usage fault).
  bool fileFailed = false;
  GlobalSettings globals;
  SizeMode sizeMode = SizeMode::Automatic;
  int32_t customWidth = 0;  // with SizeMode::Custom
  int32_t customHeight = 0;
  std::optional<std::string> background;  // a picture under the creature
  bool useCache = true;
  bool verbose = false;
  bool help = false;  // --help was given: nothing else is looked at
  // The part settings in catalogue order, starting from the defaults; every list's signature is
  // built once all options are read.
  PartSettingsTableType parts{};
  // --genome, --sex, --variant; their look is in `parts` once all options are read.
  GenomeOptions genome;
  // What the command warns of before it draws (an option that overrides what --export's file says).
  std::vector<std::string> warnings;
  // --pose-string, --pose-gene, --facing; put into `parts` after the genome's look.
  PoseOptions pose;
  // --att PART=FILE: an attachment file drawn for a part (catalogue index) in place of the installed one.
  std::vector<std::pair<int32_t, std::string>> attFiles;
};

// The options of "compose" declared on `line` for `options`. `animation`: for "animate", whose
// --out takes other files and which has no --offset, --size, --background or --save-creature (the
// frames place the creature).
class CommandLine;
void DeclareComposeOptions(CommandLine& line, ComposeOptions& options, bool animation = false);

// Reads the arguments that follow "compose". False with the reason in `error` (one line, without
// the program's name) when they are wrong. ReadComposeArgs takes and checks them; FinishComposeArgs
// then works out the genome's look (which takes the game folder's sprite files) and signs the
// pigment lists; ParseComposeArgs does both.
bool ReadComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error);
bool FinishComposeArgs(ComposeOptions& options, std::string& error);
bool ParseComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error);

}  // namespace kav::cli

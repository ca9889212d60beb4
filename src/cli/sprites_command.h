// "kavelstrum-cli sprites": the sprite maker without a window. Every visible part of the creature
// the options describe, in catalogue order, is drawn alone from its sprite file (every image, or
// with --current-pose the image of its pose) and written as "<base>_<NNN>.bmp" into the output
// folder, named after the part's sprite file as the game names it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/part_options.h"
#include "core/part_settings.h"

namespace kav::cli {

// The help of "sprites", made from the declarations of its options.
std::string SpritesHelp();

struct SpritesOptions {
  std::string game;          // the game folder (required)
  std::string out;           // the folder the bitmaps go into (required; made when missing)
  int32_t age = 4;           // the age code, Adult by default
  bool currentPose = false;  // one picture per part, its pose ("Do not rotate body parts")
  bool verbose = false;
  bool help = false;  // --help was given: nothing else is looked at
  // A file the options name (--creature) could not be read, or lacks what they ask of it (a pose
  // gene): not a usage fault.
  bool fileFailed = false;
  // The part settings in catalogue order, starting from the defaults (or a creature file's).
  PartSettingsTableType parts{};
  // --genome, --sex, --variant; their look is in `parts` once all options are read.
  GenomeOptions genome;
  // What the command warns of before it draws (an option that overrides what --export's file says).
  std::vector<std::string> warnings;
  // --pose-string, --pose-gene, --facing; put into `parts` after the genome's look.
  PoseOptions pose;
};

// Reads the arguments that follow "sprites". False with the reason in `error` (one line, without
// the program's name) when they are wrong.
bool ParseSpritesArgs(const std::vector<std::string>& args, SpritesOptions& options, std::string& error);

// Runs the command for parsed options. Gives the exit status (0, 1; see the help text).
int RunSprites(const SpritesOptions& options);

// The whole command for the arguments after "sprites": help, usage errors (status 2), the run.
int Sprites(const std::vector<std::string>& args);

}  // namespace kav::cli

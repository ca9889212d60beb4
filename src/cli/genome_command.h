// "kavelstrum-cli genome": what a genome file shows, read the way the game reads it. For each
// life stage 0..6 (and each sex, or the one given) every part's breed as the genome asks for it
// and, with a game folder, the breed the game takes among its sprite files, and the creature's
// colours; as text for a reader or as JSON for other programs. An exported creature's file gives
// its own genome, and its sex, variant and life stage stand where the options give none, as
// "compose --export" takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/genome_look.h"

namespace kav::cli {

// The help of "genome", made from the declarations of its options.
std::string GenomeHelp();

struct GenomeCommandOptions {
  std::string file;                // the genome file (required)
  std::optional<Sex> sex;          // both sexes when not given
  int variant = 1;                 // the creature's variant 1..8
  bool variantGiven = false;       // --variant was given (an exported creature's file says its own)
  std::optional<std::string> game;  // the game folder whose sprite files the breeds are found among
  bool json = false;
  bool poses = false;  // the pose and gait genes at `age` instead of the looks
  int32_t age = 4;
  bool ageGiven = false;  // --age was given (an exported creature's file says its own life stage)
  bool help = false;
};

// Reads the arguments that follow "genome". False with the reason in `error` when they are wrong.
bool ParseGenomeArgs(const std::vector<std::string>& args, GenomeCommandOptions& options, std::string& error);

// The whole command for the arguments after "genome": help, usage errors (status 2), the summary
// on standard output (status 0), or a file that could not be read or is no genome, or a game
// folder that is not one (status 1).
int GenomeSummary(const std::vector<std::string>& args);

}  // namespace kav::cli

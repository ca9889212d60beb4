// "kavelstrum-cli breed": the breed makers' workbench without a window. Its subcommands:
// "report" tells what every breed slot of a game folder holds and what the game falls back to,
// "copy" and "move" put a breed into another slot, "bake" makes a new breed of the creature the
// options describe (every part's sprite files coloured by its pigments). See editor/breed_slots.h
// and editor/breed_change.h for the rules.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kav::cli {

// Runs "breed" on the arguments after its name; `programFolder` holds the breed names file
// (breeds.txt) when --data names no other folder.
int Breed(const std::vector<std::string>& args, const std::filesystem::path& programFolder);

// The help of "breed" and of each subcommand ("report", "copy", "move", "bake").
std::string BreedHelp();
std::string BreedSubcommandHelp(const std::string& name);

}  // namespace kav::cli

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

// Runs "breed" on the arguments after its name; `namesFolder` holds the breed names file
// (breeds.txt) when --data names no other folder: the window program's own folder, so that both
// programs keep a breed's name in the same file.
int Breed(const std::vector<std::string>& args, const std::filesystem::path& namesFolder);

// The help of "breed" and of each subcommand ("report", "copy", "move", "bake").
std::string BreedHelp();
std::string BreedSubcommandHelp(const std::string& name);

}  // namespace kav::cli

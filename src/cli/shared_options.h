// The options that more than one command takes, each declared here once: its name, its value's
// name, its help text and the checks of its value. A command says which of them it takes, where
// their help goes (the section current in its CommandLine) and what a value sets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/part_options.h"

namespace kav::cli {

// The pigment effects by code and name, as the help lists them ("200 Tint, 100 Rotation, ..."),
// each kept on one line.
std::string EffectList();

// One key of an option's help, its text beside it and broken to fit:
// "  breed=B4      the breed key: ...".
std::string HelpItem(const std::string& key, const std::string& text);

// "--game DIR", the game folder; `use` is the rest of its help: what the command reads there.
void DeclareGameOption(CommandLine& line, const std::string& use, std::function<void(const std::string&)> set);

// "--data DIR", the folder of the tool files (ZOrder.txt); the program's own when not given.
void DeclareDataOption(CommandLine& line, std::optional<std::string>& data);

// "--age A", by number or name; `more` is added to its help (may be empty).
void DeclareAgeOption(CommandLine& line, const std::string& more, std::function<void(int32_t)> set);

// "--creature FILE": `parts` as the creature in FILE has them; `takes` says what else the command
// takes of it ("its parts and its age"), which `read` gets. A file that cannot be read sets
// `fileFailed`. After "--genome", noted to be followed again over the genome's look.
void DeclareCreatureOption(CommandLine& line, const std::string& takes, PartSettingsTableType& parts,
                           GenomeOptions& genome, bool& fileFailed, std::function<void(const CreatureGlobals&)> read);

// "--part SPEC:KEY=VALUE[,KEY=VALUE...]" on `parts`, in the order given; after "--genome", noted to
// be followed again over the genome's look. `more` is added to its help (may be empty).
void DeclarePartOption(CommandLine& line, const std::string& more, PartSettingsTableType& parts, GenomeOptions& genome);

// "--genome FILE", "--sex male|female" and "--variant N" of the commands that draw: the look of a
// genome, put into the parts once all options are read (PutGenomeOption). A genome file that
// cannot be read sets `fileFailed`.
void DeclareGenomeOptions(CommandLine& line, const PartSettingsTableType& parts, GenomeOptions& genome,
                          bool& fileFailed);

// "--export FILE" of the commands that draw: the look of an exported creature's own genome at the
// life stage, sex and variant its file gives (--age, --sex, --variant override them with a
// warning), put into the parts once all options are read, as --genome's. A file that cannot be
// read sets `fileFailed`.
void DeclareExportOption(CommandLine& line, const PartSettingsTableType& parts, GenomeOptions& genome, bool& fileFailed);

// "--sex male|female" and "--variant N" alone, into `genome`; `sexHelp` is the help of "--sex".
void DeclareSexAndVariant(CommandLine& line, const std::string& sexHelp, GenomeOptions& genome);

// "--pose-string S", "--pose-gene N" and "--facing F" into `pose`.
void DeclarePoseOptions(CommandLine& line, PoseOptions& pose);

// "--facing F" alone: right, left, viewer, away (or 0..3 as the direction blocks).
void DeclareFacingOption(CommandLine& line, const std::string& help, int& facing);

}  // namespace kav::cli

// The console program kavelstrum-cli: the program's sprite reading and drawing without a
// window. Its command "decode" draws one image of a sprite file, coloured by a list of pigment
// effects, on a black canvas of the image's size and writes it as a BMP or PNG file; "compose"
// puts a whole creature together from a game folder, as the window program's "Make" does;
// "sprites" draws every part alone into a series of bitmaps, as the sprite maker does; "genome"
// shows what a genome file makes a creature look like at every age; "export" shows an exported
// creature's file; "animate" writes the creature walking as an animated picture.
#include <QDir>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/animate_command.h"
#include "cli/breed_command.h"
#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/compose_command.h"
#include "cli/decode_command.h"
#include "cli/export_command.h"
#include "cli/games_command.h"
#include "cli/genome_command.h"
#include "cli/sprites_command.h"
#include "core/command_line.h"
#include "core/installed_files.h"
#include "core/platform_paths.h"
#include "core/version.h"

namespace {

using kav::cli::CommandLine;
using kav::cli::Fail;
using kav::cli::kExitDone;
using kav::cli::kExitUsage;

// The folder of the shipped tool files: this program's own folder, where the build puts them, or
// share/kavelstrum beside its bin folder when it is installed.
std::filesystem::path ProgramFolder(const std::string& argv0) {
  const std::filesystem::path self = kav::ThisProgramFile(argv0);
  return kav::InstalledShareFolder(self.parent_path()).value_or(self.parent_path());
}

// The folder the window program keeps its files in, the breed names among them: this program's own
// folder when it may be written (a build, a copied folder), else the user's data folder; always
// the latter for an installed program. Both programs thus keep a breed's name in one file, and an
// installed program never writes into its shared files.
std::filesystem::path WindowProgramFolder(const std::string& argv0) {
  const std::filesystem::path self = kav::ThisProgramFile(argv0);
  const std::filesystem::path userDir = kav::UserDataFolder(
      qEnvironmentVariable(kav::kDataHomeVariable).toStdString(), QDir::homePath().toStdString());
  return kav::ProgramFolderFor(self.parent_path(), userDir);
}

// The commands, what each does, and how it is run on the arguments after its name.
struct Command {
  const char* name;
  const char* does;
  std::function<int(const std::vector<std::string>&, const std::string& argv0)> run;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"decode", "draw one image of a sprite file into a BMP or PNG file",
       [](const std::vector<std::string>& args, const std::string&) { return kav::cli::Decode(args); }},
      {"compose", "put a whole creature together from a game folder into a BMP or PNG file",
       [](const std::vector<std::string>& args, const std::string& argv0) {
         return kav::cli::Compose(args, ProgramFolder(argv0));
       }},
      {"sprites", "draw every part of a creature alone, each image a bitmap file (the sprite maker)",
       [](const std::vector<std::string>& args, const std::string&) { return kav::cli::Sprites(args); }},
      {"genome", "show what a genome file makes a creature look like at every age",
       [](const std::vector<std::string>& args, const std::string&) { return kav::cli::GenomeSummary(args); }},
      {"export", "show an exported creature (.creature): its facts, history and photos",
       [](const std::vector<std::string>& args, const std::string&) { return kav::cli::ExportSummaryCommand(args); }},
      {"animate", "write the creature walking by its genome's gait as an animated GIF or WebP, or a sprite sheet",
       [](const std::vector<std::string>& args, const std::string& argv0) {
         return kav::cli::Animate(args, ProgramFolder(argv0));
       }},
      {"breed", "the breed makers' workbench: report on the breed slots, copy, move or bake a breed",
       [](const std::vector<std::string>& args, const std::string& argv0) {
         return kav::cli::Breed(args, WindowProgramFolder(argv0));
       }},
      {"games", "list the games installed on this machine, found without asking",
       [](const std::vector<std::string>& args, const std::string&) { return kav::cli::Games(args); }},
  };
  return commands;
}

int Run(const std::vector<std::string>& args, const std::string& argv0) {
  std::vector<std::pair<std::string, std::string>> listed;
  for (const Command& command : Commands()) listed.emplace_back(command.name, command.does);
  CommandLine line("Usage: kavelstrum-cli COMMAND [options]",
                   "Works with the sprite files of Creatures 3 without opening a window.");
  line.CommandFollows(listed);
  line.HelpOption("show this help; 'kavelstrum-cli COMMAND --help' shows a command's options");
  bool version = false;
  line.Flag("-v, --version", "show the program's version", [&version] { version = true; });

  if (args.empty()) {
    std::fputs(line.Help().c_str(), stderr);
    return kExitUsage;
  }
  std::string error;
  switch (line.Read(args, error)) {
    case CommandLine::Outcome::Help:
      std::fputs(line.Help().c_str(), stdout);
      return kExitDone;
    case CommandLine::Outcome::Wrong:
      return Fail(kExitUsage, error + " (see kavelstrum-cli --help)");
    case CommandLine::Outcome::Read:
      break;
  }
  if (version) {
    std::printf("kavelstrum-cli %s\n", kav::VersionText().c_str());
    return kExitDone;
  }
  const std::vector<std::string>& rest = line.Rest();
  const std::string name = rest.empty() ? std::string() : rest.front();
  for (const Command& command : Commands()) {
    if (name == command.name) return command.run(std::vector<std::string>(rest.begin() + 1, rest.end()), argv0);
  }
  return Fail(kExitUsage, "unknown command \"" + name + "\" (see kavelstrum-cli --help)");
}

}  // namespace

int main(int argc, char** argv) {
  kav::PrintUtf8ToTheConsole();
  std::vector<std::string> args = kav::CommandLineArguments(argc, argv);
  const std::string argv0 = args.empty() ? std::string("kavelstrum-cli") : args.front();
  if (!args.empty()) args.erase(args.begin());
  return kav::cli::FinishStandardOutput(Run(args, argv0));
}

/*
 * Fills two locals from the command line, searches the machine for games and writes what it found
 * to standard output, as one JSON document or as two lines a game. The options are declared before
 * the arguments are read, because reading them runs the callbacks that set those locals. The
 * folders given with --place join the usual places under the user's home folder, and one search
 * covers them all.
 */
#include "cli/games_command.h"

#include <QDir>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "core/path_text.h"
#include "datafiles/game_text.h"
#include "gamedata/installed_games.h"

namespace kav::cli {

namespace {

using json = nlohmann::ordered_json;

}  // namespace

int Games(const std::vector<std::string>& args) {
  bool asJson = false;
  std::vector<std::filesystem::path> added;
  CommandLine line("Usage: kavelstrum-cli games [--json] [--place DIR]...",
                   "Lists the games installed on this machine, found by reading only: the games' registry keys and "
                   "usual folders on Windows; on Linux the Wine prefixes ($WINEPREFIX, ~/.wine and those Steam keeps "
                   "for Windows games: their registry files and the usual folders inside them) and the native "
                   "installs (/usr/local/games, ~/.dockingstation). A Docking Station docked with Creatures 3 is "
                   "listed once, under its folder, whose machine.cfg names both.");
  line.Flag("--json", "write the list as JSON", [&asJson] { asJson = true; });
  line.Valued("--place", "DIR", "look in DIR too: a game folder, or a folder holding games (may be repeated)",
              [&added](const std::string& value, std::string& error) {
                if (value.empty()) {
                  error = "--place needs a folder";
                  return false;
                }
                // Each --place adds to the list, so repeated options keep their order.
                added.push_back(PathFromUtf8(value));
                return true;
              });
  line.HelpOption();
  line.Notes("A folder listed is what --game takes.\n\nExit status: 0 done (also when nothing was found); 2 the "
             "command line is wrong.");
  std::string error;
  switch (line.Read(args, error)) {
    case CommandLine::Outcome::Help:
      std::fputs(line.Help().c_str(), stdout);
      return kExitDone;
    case CommandLine::Outcome::Wrong:
      return Fail(kExitUsage, "games: " + error + " (see kavelstrum-cli games --help)");
    case CommandLine::Outcome::Read:
      break;
  }

  GameSearchPlaces places = UsersGameSearchPlaces(PathFromUtf8(QDir::homePath().toStdString()));
  // Only the added folders are set here: the usual places stay, so --place widens the search.
  places.Added = added;
  const std::vector<FoundGame> games = FindInstalledGames(places);

  // JSON is handled before the test for an empty list, so a calling program gets an empty "games"
  // array rather than a sentence.
  if (asJson) {
    json list = json::array();
    for (const FoundGame& game : games) {
      list.push_back({{"game", game.Game},
                      {"folder", ValidUtf8(Utf8FromPath(game.Folder))},
                      {"docked", game.Docked},
                      {"breedSlots", game.Breeds},
                      {"foundBy", ValidUtf8(game.FoundBy)}});
    }
    // With its default error handler dump throws on text that is not UTF-8; replace writes a
    // substitute character instead.
    std::printf("%s\n", json{{"games", std::move(list)}}.dump(2, ' ', false, json::error_handler_t::replace).c_str());
    return kExitDone;
  }
  if (games.empty()) {
    std::printf("No installed game was found.\n");
    return kExitDone;
  }
  for (const FoundGame& game : games) {
    // Only a count of 1 drops the plural: "1 breed slot", but "0 breed slots".
    std::printf("%s%s: %s\n  %zu breed slot%s; found in %s\n", game.Game.c_str(),
                game.Docked ? " (docked)" : "", ConsoleText(Utf8FromPath(game.Folder)).c_str(), game.Breeds,
                game.Breeds == 1 ? "" : "s", ConsoleText(game.FoundBy).c_str());
  }
  return kExitDone;
}

}  // namespace kav::cli

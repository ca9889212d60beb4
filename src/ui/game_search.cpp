/*
 * Gathers the folders to search for installed games, the user's own after those derived from the
 * home folder, and accepts a result only when it is unambiguous.
 */
#include "ui/game_search.h"

#include <QDir>

#include "core/path_text.h"
#include "editor/folder_list_setting.h"

namespace kav {

GameSearchPlaces ThisUsersGameSearch(SettingsStore& store) {
  GameSearchPlaces places = UsersGameSearchPlaces(PathFromUtf8(QDir::homePath().toStdString()));
  for (const std::string& place : ReadFolderList(store, kGameSearchGroup)) places.Added.push_back(PathFromUtf8(place));
  return places;
}

std::optional<FoundGame> TheOneInstalledGame(SettingsStore& store, std::string& note) {
  std::vector<FoundGame> found = FindInstalledGames(ThisUsersGameSearch(store));
  // On this path the note keeps whatever the caller had in it.
  if (found.size() != 1) return std::nullopt;
  // Built before the return, whose move may empty the entry's strings.
  note = "Load: one installed game was found, " + found.front().Game + " in " + Utf8FromPath(found.front().Folder) +
         " (" + found.front().FoundBy + "); it is taken as the game folder";
  return std::move(found.front());
}

}  // namespace kav

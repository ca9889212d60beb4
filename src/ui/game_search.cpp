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

}  // namespace kav

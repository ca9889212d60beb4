// Where the search for installed games looks for this user: the home folder and $WINEPREFIX as
// the environment gives them, and the places the user added (kept in the settings group
// "GameSearch").
#pragma once

#include "core/settings_store.h"
#include "gamedata/installed_games.h"

namespace kav {

inline constexpr const char* kGameSearchGroup = "GameSearch";

GameSearchPlaces ThisUsersGameSearch(SettingsStore& store);

}  // namespace kav

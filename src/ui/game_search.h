// Where the search for installed games looks for this user: the home folder and $WINEPREFIX as
// the environment gives them, and the places the user added (kept in the settings group
// "GameSearch").
#pragma once

#include <optional>
#include <string>

#include "core/settings_store.h"
#include "gamedata/installed_games.h"

namespace kav {

inline constexpr const char* kGameSearchGroup = "GameSearch";

GameSearchPlaces ThisUsersGameSearch(SettingsStore& store);

// The first start's game folder: the one installed game the search finds, when it finds exactly
// one (with a line for the log saying so); nothing when it finds none or several.
std::optional<FoundGame> TheOneInstalledGame(SettingsStore& store, std::string& note);

}  // namespace kav

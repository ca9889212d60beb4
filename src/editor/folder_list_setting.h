// A list of folders kept in the settings store: in a group of its own, "FolderCount" and
// "Folder1" … "FolderN", each once, in the user's order.
#pragma once

#include <string>
#include <vector>

#include "core/settings_store.h"

namespace kav {

// At most this many folders are read back.
inline constexpr int kMostSettingFolders = 100;

std::vector<std::string> ReadFolderList(SettingsStore& store, const std::string& group);
void SaveFolderList(SettingsStore& store, const std::string& group, const std::vector<std::string>& folders);

}  // namespace kav

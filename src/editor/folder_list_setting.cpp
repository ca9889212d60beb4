/*
 * Keeps a folder list as a count and numbered entries; reading stops at the count, so entries
 * numbered beyond it are ignored.
 */
#include "editor/folder_list_setting.h"

#include <algorithm>

namespace kav {

std::vector<std::string> ReadFolderList(SettingsStore& store, const std::string& group) {
  std::vector<std::string> folders;
  int count = 0;
  try {
    count = std::stoi(store.GetSetting(group, "FolderCount", "0"));
  } catch (const std::exception&) {
    // std::stoi throws on text with no leading number and on overflow; either reads as an empty
    // list.
    count = 0;
  }
  for (int i = 1; i <= count && i <= kMostSettingFolders; ++i) {
    const std::string folder = store.GetSetting(group, "Folder" + std::to_string(i), "");
    // Blanks and repeats are skipped, so the result can be shorter than the count.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

void SaveFolderList(SettingsStore& store, const std::string& group, const std::vector<std::string>& folders) {
  store.SaveSetting(group, "FolderCount", std::to_string(folders.size()));
  for (size_t i = 0; i < folders.size(); ++i) store.SaveSetting(group, "Folder" + std::to_string(i + 1), folders[i]);
}

}  // namespace kav

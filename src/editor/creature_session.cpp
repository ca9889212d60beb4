/*
 * Copies the first kCreatureParts records between a part settings table and a Creature, and keeps
 * the recent files in step with the settings store. The store is read just once, in the
 * constructor. After that the members are what counts, and every change to them is written back at
 * once.
 */
#include "editor/creature_session.h"

#include <algorithm>

namespace kav {

Creature CreatureOf(const PartSettingsTableType& table, const CreatureGlobals& globals) {
  Creature creature;
  for (int k = 0; k < kCreatureParts; ++k) creature.Parts[k] = table[k];
  creature.Globals = globals;
  return creature;
}

void PutCreature(const Creature& creature, PartSettingsTableType& table) {
  for (int k = 0; k < kCreatureParts; ++k) table[k] = creature.Parts[k];
}

namespace {
std::string RecentKey(size_t index) { return "Recent" + std::to_string(index + 1); }
}  // namespace

RecentCreatures::RecentCreatures(SettingsStore& store) : store_(store) {
  for (size_t i = 0; i < kMost; ++i) {
    // Blank and repeated entries are skipped, so stored values "a", "", "a", "b" load as a, b.
    const std::string file = store_.GetSetting(kCreatureFilesSection, RecentKey(i), "");
    if (!file.empty() && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }
  lastFolder_ = store_.GetSetting(kCreatureFilesSection, "LastFolder", "");
}

void RecentCreatures::Add(const std::string& file) {
  // Erasing first means a file already listed moves up without pushing another off the end.
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  files_.insert(files_.begin(), file);
  if (files_.size() > kMost) files_.resize(kMost);
  Save();
}

void RecentCreatures::Remove(const std::string& file) {
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  Save();
}

void RecentCreatures::SetLastFolder(const std::string& folder) {
  lastFolder_ = folder;
  store_.SaveSetting(kCreatureFilesSection, "LastFolder", folder);
}

void RecentCreatures::Save() {
  // Writes all kMost keys, blank past the end of the list; otherwise a removed file's old key
  // would bring it back at the next start.
  for (size_t i = 0; i < kMost; ++i) store_.SaveSetting(kCreatureFilesSection, RecentKey(i), i < files_.size() ? files_[i] : "");
}

}  // namespace kav

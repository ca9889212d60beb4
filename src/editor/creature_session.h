// Keeping creatures in files from the window: the creature of the part settings and the global
// panel, putting a creature back into the part settings, the file the window works on ("Save"
// asks for a name only while there is none), and the list of recent creature files with the
// folder last used, kept in the settings store's section "CreatureFiles".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/part_settings.h"
#include "core/settings_store.h"
#include "datafiles/creature_file.h"

namespace kav {

// The creature of the parts' records 0..16 and the global panel.
Creature CreatureOf(const PartSettingsTableType& table, const CreatureGlobals& globals);
// The creature's records into parts 0..16; the other records stay as they are.
void PutCreature(const Creature& creature, PartSettingsTableType& table);

inline constexpr const char* kCreatureFilesSection = "CreatureFiles";

class RecentCreatures {
 public:
  static constexpr size_t kMost = 8;

  explicit RecentCreatures(SettingsStore& store);
  // Newest first.
  const std::vector<std::string>& Files() const { return files_; }
  // A file opened or saved goes to the top (once); the oldest beyond eight drop off.
  void Add(const std::string& file);
  // A file that could not be opened leaves the list.
  void Remove(const std::string& file);
  std::string LastFolder() const { return lastFolder_; }
  void SetLastFolder(const std::string& folder);

 private:
  void Save();

  SettingsStore& store_;
  std::vector<std::string> files_;
  std::string lastFolder_;
};

}  // namespace kav

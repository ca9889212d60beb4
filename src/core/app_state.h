// The state of one run of the program: the shared tables every part of the program reads and
// the start-up flags. One object, passed by reference; a test builds a fresh one in one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/att_table.h"
#include "core/catalogue.h"
#include "core/part_settings.h"

namespace kav {

constexpr int kBreedLetters = 26;
constexpr int kAgeDigits = 10;

// ATTIndex[breed letter][species-gender digit][age]: the attachment set, or -1 for none.
using ATTIndexTable = std::array<std::array<std::array<int16_t, kAgeDigits>, kSpeciesDigits>, kBreedLetters>;

// BreedNames[breed letter][species-gender digit]: the user's name for a breed, may be empty.
using BreedNameTable = std::array<std::array<std::string, kSpeciesDigits>, kBreedLetters>;

// One entry of the breed list: "[A] name", "Male"/"Female", the species, and the breed key "A4".
struct BreedListEntry {
  std::string Text;
  std::string Gender;
  std::string Species;
  std::string Tag;
  bool operator==(const BreedListEntry&) const = default;
};

// One entry of the pose list: the pose name, and the number as the list shows it (" 12", "-3"),
// which is also the entry's tag.
struct PoseListEntry {
  std::string Name;
  std::string Num;
  bool operator==(const PoseListEntry&) const = default;
};

// One pigment preset: its name, the effect code, the amount and the twelve values, all as the
// pigment editor's fields held them.
using PigmentPreset = std::array<std::string, 15>;

struct AppState {
  // The game folder, without a trailing separator, and its two subfolders.
  std::string C3Dir;
  std::string ImagesSubdir;
  std::string BodyDataSubdir;

  bool FatalError = false;     // the program cannot go on; never cleared
  bool InitDone = false;       // the load finished; cleared while a rescan runs
  bool FirstLoadDone = false;  // the first load finished; never cleared

  // Places of the first global panel and the first part panel, taken at the first load.
  int32_t InitGX = 0, InitGY = 0, InitPX = 0, InitPY = 0;

  BodyPartTable BodyParts{};
  SpeciesNameTable SpeciesNames{};
  IsMaleTable IsMale{};
  ZOrderTableType ZOrderTable{};
  PartSettingsTableType PartSettingsTable{};
  ATTIndexTable ATTIndex{};
  ATTTable ATTs;

  BreedNameTable BreedNames{};
  std::vector<BreedListEntry> BreedList;
  std::vector<PoseListEntry> PoseList;
  std::vector<PigmentPreset> PresetList;
};

void FillATTIndex(ATTIndexTable& index, int16_t value);

}  // namespace kav

// The state of one run of the program: the shared tables every part of the program reads and
// the start-up flags. One object, passed by reference; a test builds a fresh one in one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/catalogue.h"
#include "core/part_settings.h"

namespace kav {

constexpr int kBreedLetters = 26;
constexpr int kAgeDigits = 10;

// ATTIndex[breed letter][species-gender digit][age]: the attachment set, or -1 for none.
using ATTIndexTable = std::array<std::array<std::array<int16_t, kAgeDigits>, kSpeciesDigits>, kBreedLetters>;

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
};

void FillATTIndex(ATTIndexTable& index, int16_t value);

}  // namespace kav

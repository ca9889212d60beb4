// Which breeds the game has installed, and the breed list built from them. A breed (letter A..Z
// with a species-gender digit 0..7) is installed when the game's images folder holds a head
// sprite of it for some age. The list is searched at a load when the game's sprite files have
// changed and kept in "det_breed.txt" in the program folder otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"

namespace kav {

inline constexpr const char* kBreedListFileName = "det_breed.txt";

// True when `folder` holds an ordinary (not hidden) file named, without regard to case, the
// part letter (part 0 is A) + the digit + any one character + the breed letter + ".c16".
// False for a part, breed or digit out of range, or a folder that cannot be read.
bool BreedExists(const std::string& folder, int32_t part, int32_t breed, int32_t digit);

// The breed list entry of a breed: "[A] " + its name, "Male"/"Female", the species, "A4".
BreedListEntry MakeBreedEntry(const AppState& state, int letter, int digit);

// Appends an entry for every installed breed of the game folder (letters A..Z, digits 0..7
// within each), advancing `splash` by one and letting pending events run after each letter;
// then writes "det_breed.txt". A failure logs "LocateBreeds: Error N:description" and
// "LocateBreeds: " + what was being done, both at level 1; entries found so far stay.
void LocateBreeds(Context& context, ProgressBar& splash);

// Writes the breed list to "det_breed.txt", four quoted texts per entry. A failed write logs
// "SaveBreeds: Error N:description" at level 1, keeps the old file and returns false.
bool SaveBreeds(Context& context);

// Replaces the breed list by the entries of "det_breed.txt". On any failure the list is left
// empty, "LoadBreeds: Error N:description" is logged at level 1 and false returned.
bool LoadBreeds(Context& context);

}  // namespace kav

// The breed names file "breeds.txt": a name for every breed letter and species-gender digit
// (BreedNames), read at every load and written back by the save-all. Records are the digit,
// the letter index (0 is A) and the name in quotes; as read, any subset in any order, a later
// record for the same breed winning.
#pragma once

#include <string>

#include "core/context.h"

namespace kav {

inline constexpr const char* kBreedNamesFileName = "breeds.txt";

// Reads "breeds.txt" into BreedNames. A digit outside 0..9 or a letter index outside 0..25
// fails the load (9 "Subscript out of range"). On any failure the names read so far stay and
// the failure is reported as a required file's (beep, three messages, log window, FatalError).
bool LoadBreedNames(Context& context);

// The name a breed-list entry's text gives: the trimmed text after its first "]", or the whole
// trimmed text when it holds no "]". Only blanks are trimmed.
std::string BreedNameFromEntryText(const std::string& text);

// Takes the names back from the breed list (each entry's text becomes "[" letter "] " name, and
// the name goes into BreedNames at the entry's breed key; an entry whose key names no breed is
// left alone), then writes all 260 records, letters 0..25 outside, digits 0..9 inside. A failed
// write logs "SaveBreedNames: Error N:description" at level 1, keeps the old file and returns
// false.
bool SaveBreedNames(Context& context);

}  // namespace kav

// The game's names for the files of a body part: part letter, species-and-gender digit, age and
// breed letter, for example A04A (head, male norn, adult, breed A). Sprite files add ".c16",
// attachment files ".att".
#pragma once

#include <cstdint>
#include <string>

namespace kav {

// Letters are built upper case from 65 + the number; the numbers are written in decimal without
// blanks or leading zeros. No range is tested.
std::string SpriteBaseName(int32_t part, int32_t age, int32_t breed, int32_t digit);

}  // namespace kav

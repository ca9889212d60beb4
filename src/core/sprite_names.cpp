#include "core/sprite_names.h"

namespace kav {

namespace {

std::string Letter(int32_t number) {
  // A code outside the character range still gives one character, never undefined behaviour.
  return std::string(1, static_cast<char>(static_cast<unsigned char>(65 + number)));
}

}  // namespace

std::string SpriteBaseName(int32_t part, int32_t age, int32_t breed, int32_t digit) {
  return Letter(part) + std::to_string(digit) + std::to_string(age) + Letter(breed);
}

}  // namespace kav

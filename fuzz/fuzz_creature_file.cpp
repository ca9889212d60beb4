// The creature file reader over any bytes: it either gives a creature or a short one-line message,
// and a creature it gives is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/creature_file.h"

namespace {

const kav::BodyPartTable& Catalogue() {
  static const kav::BodyPartTable parts = [] {
    kav::BodyPartTable table{};
    kav::SpeciesNameTable names{};
    kav::IsMaleTable male{};
    kav::ZOrderTableType zorder{};
    kav::InitCatalogue(table, names, male, zorder);
    return table;
  }();
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kav::CreatureReadResult result = kav::CreatureFromJson(text, Catalogue());
  if (result.creature.has_value() == !result.error.empty()) __builtin_trap();
  // A message is one short line, whatever texts of the file it quotes.
  if (result.error.find('\n') != std::string::npos || result.error.find('\0') != std::string::npos ||
      result.error.size() > 512) {
    __builtin_trap();
  }
  if (!result.creature) return 0;
  // Texts that are no UTF-8 are written replaced, so compare from the second round on.
  const kav::CreatureReadResult again = kav::CreatureFromJson(kav::CreatureToJson(*result.creature, Catalogue()), Catalogue());
  if (!again.creature) __builtin_trap();
  const kav::CreatureReadResult third = kav::CreatureFromJson(kav::CreatureToJson(*again.creature, Catalogue()), Catalogue());
  if (!third.creature || !(*third.creature == *again.creature)) __builtin_trap();
  return 0;
}

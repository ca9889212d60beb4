// The attachment-file parser over any bytes: it must store only inside the table it is given,
// stop on its own, and report every failure as an error code. The damage check over the same
// bytes gives a reason a log line can carry as it is, and needs more of a part with more points.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/att_table.h"
#include "gamedata/att_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kav::ATTTable atts = [] {
    kav::ATTTable table;
    table.Redim(1);
    return table;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kav::ParseATTText(bytes, atts, 1, 16);
  // The table keeps its shape whatever the file held.
  if (atts.Bound(0) != 1 || atts.Values().size() != 2u * 17 * 17 * 17) __builtin_trap();

  // The body (6 points), the head (5) and a limb (2).
  const std::optional<std::string> body = kav::ATTFileDamage(bytes, 1);
  const std::optional<std::string> head = kav::ATTFileDamage(bytes, 0);
  const std::optional<std::string> limb = kav::ATTFileDamage(bytes, 16);
  for (const std::optional<std::string>* damage : {&body, &head, &limb}) {
    if (!*damage) continue;
    if ((*damage)->empty()) __builtin_trap();
    for (char c : **damage)
      if (c < 0x20 || c > 0x7E) __builtin_trap();  // printable ASCII only
  }
  // What is sound for a part with more points is sound for one with fewer.
  if ((!body && head) || (!head && limb)) __builtin_trap();
  return 0;
}

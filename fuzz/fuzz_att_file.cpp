// The attachment-file parser over any bytes: it must store only inside the table it is given,
// stop on its own, and report every failure as an error code.
#include <cstddef>
#include <cstdint>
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
  return 0;
}

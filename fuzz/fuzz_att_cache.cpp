// The attachment cache loaders over any bytes (the index, the values and the list of named files).
// Whatever the header announces, nothing is allocated before it is checked against the length;
// what loads writes back to the same bytes, and what does not load leaves the table as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/att_table.h"
#include "gamedata/att_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  kav::ATTIndexTable index;
  kav::FillATTIndex(index, -1);
  if (kav::ATTIndexFromBytes(bytes, index)) {
    if (kav::ATTIndexBytes(index) != bytes.substr(0, kav::kATTIndexFileSize)) __builtin_trap();
  } else if (size >= kav::kATTIndexFileSize) {
    __builtin_trap();
  }

  kav::ATTTable atts;
  atts.Redim(0, 1, 1, 1);
  atts.Set(0, 1, 1, 1, 42);
  if (kav::ATTsFromBytes(bytes, atts)) {
    std::optional<std::string> again = kav::ATTsBytes(atts);
    if (!again || again->size() > size || std::memcmp(again->data(), data, again->size()) != 0) __builtin_trap();
  } else if (atts.Bound(0) != 0 || atts.Bound(1) != 1 || atts.Get(0, 1, 1, 1) != 42) {
    __builtin_trap();  // a failed load leaves the table as it was
  }

  std::vector<kav::ATTFileFailure> failures = {{"kept", "as it was"}};
  if (kav::ATTFailuresFromBytes(bytes, failures)) {
    if (kav::ATTFailuresBytes(failures) != bytes) __builtin_trap();  // the whole file, nothing after it
  } else if (failures.size() != 1 || failures[0].Path != "kept") {
    __builtin_trap();
  }
  return 0;
}

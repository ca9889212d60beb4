// The Wine registry reader over any bytes: every path, name and value it keeps is valid UTF-8 and
// lies under what was wanted, and it keeps no more keys than the bytes have lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/game_text.h"
#include "datafiles/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::WineRegistry registry = kav::ReadWineRegistry(bytes, {"software\\cyberlife technology", "software\\a"});
  if (registry.Keys.size() > size / 3 + 1) __builtin_trap();
  for (const auto& [path, values] : registry.Keys) {
    if (!kav::IsValidUtf8(path)) __builtin_trap();
    if (path.rfind("software\\cyberlife technology", 0) != 0 && path.rfind("software\\a", 0) != 0) __builtin_trap();
    for (const auto& [name, value] : values) {
      if (!kav::IsValidUtf8(name) || !kav::IsValidUtf8(value)) __builtin_trap();
    }
  }
  return 0;
}

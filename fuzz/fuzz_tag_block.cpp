// The tag block reader over any bytes: tags or a one-line message, never both; every key and text
// it gives is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/game_text.h"
#include "datafiles/tag_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::TagBlockReadResult result = kav::ReadTagBlock(bytes);
  if (result.tags.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.tags) return 0;
  if (result.tags->Integers.size() + result.tags->Texts.size() > size / 8) __builtin_trap();
  for (const auto& [key, value] : result.tags->Integers) {
    if (!kav::IsValidUtf8(key)) __builtin_trap();
  }
  for (const auto& [key, value] : result.tags->Texts) {
    if (!kav::IsValidUtf8(key) || !kav::IsValidUtf8(value)) __builtin_trap();
  }
  return 0;
}

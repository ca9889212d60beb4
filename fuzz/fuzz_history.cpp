// The history reader over any bytes, as a GLST block's data (wrapped or not) and as the archive's
// contents: a history or a one-line message, never both; the events it gives fit in the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/creature_history.h"
#include "datafiles/game_text.h"

namespace {

void Check(const kav::HistoryReadResult& result, size_t size) {
  if (result.history.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.history) return;
  const kav::CreatureHistory& history = *result.history;
  if (!history.IsDockingStation() && history.Version != kav::kHistoryVersionC3) __builtin_trap();
  if (!kav::IsValidUtf8(history.Name) || !kav::IsValidUtf8(history.Moniker)) __builtin_trap();
  // No more events are kept than the cap; the rest are only counted.
  if (history.Events.size() > kav::kHistoryEventsKept) __builtin_trap();
  if (history.EventsNotRead > 0 && history.Events.size() != kav::kHistoryEventsKept) __builtin_trap();
  (void)size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::HistoryReadResult plain = kav::ReadCreatureHistory(bytes);
  Check(plain, size);
  if (plain.history && plain.history->Events.size() > size / kav::kHistoryEventMinBytesC3) __builtin_trap();
  Check(kav::ReadHistoryBlock(bytes), size);
  return 0;
}

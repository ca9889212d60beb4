// The machine.cfg reader over any bytes: every key, value, folder and problem it gives is valid
// UTF-8, every problem one line, and it keeps no more than the bytes can hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/game_text.h"
#include "datafiles/machine_cfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::MachineCfg cfg = kav::ReadMachineCfg(bytes);
  if (cfg.Entries.size() > size / 2 + 1 || cfg.Problems.size() > 21) __builtin_trap();
  for (const auto& [key, entry] : cfg.Entries) {
    if (!kav::IsValidUtf8(entry.Key) || !kav::IsValidUtf8(entry.Value)) __builtin_trap();
  }
  for (const std::string& problem : cfg.Problems) {
    if (!kav::IsValidUtf8(problem) || problem.find('\n') != std::string::npos) __builtin_trap();
  }
  const kav::CfgFolderLists lists = kav::FolderListsOf(cfg);
  for (kav::GameFileKind kind : kav::kAllGameFileKinds) {
    if (lists.Of(kind).empty() || lists.Of(kind).size() > cfg.Entries.size() + 1) __builtin_trap();
    for (const std::string& folder : lists.Of(kind)) {
      if (!kav::IsValidUtf8(folder)) __builtin_trap();
    }
  }
  return 0;
}

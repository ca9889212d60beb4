// The Body data editor's reading and writing of an attachment file over any bytes: the numbers read
// are the game's, writing the points read gives the bytes read back whenever every pose line is
// complete, and reading what was written (with any points put in) gives those points again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/att_table.h"
#include "gamedata/att_files.h"
#include "gamedata/att_text.h"

namespace {

bool SameAsTheGame(std::string_view bytes, const kav::ATTText& text, int32_t part) {
  kav::ATTTable table;
  table.Redim(0);
  kav::ParseATTText(bytes, table, 0, part);
  const kav::PosePoints points = text.Points();
  for (int32_t pose = 0; pose < kav::kATTPoses; ++pose) {
    for (size_t k = 0; k < points[pose].size(); ++k) {
      if (points[pose][k].X != *table.Get(0, part, pose, static_cast<int32_t>(2 * k))) return false;
      if (points[pose][k].Y != *table.Get(0, part, pose, static_cast<int32_t>(2 * k + 1))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int32_t part : {0, 1, 16}) {
    const kav::ATTText text = kav::ATTText::Read(bytes, part);
    if (text.PoseLineCount() < 0 || text.PoseLineCount() > kav::kATTPoses) __builtin_trap();
    kav::PosePoints points = text.Points();
    bool complete = text.PoseLineCount() == kav::kATTPoses;
    for (int32_t pose = 0; pose < kav::kATTPoses; ++pose) complete = complete && text.PoseComplete(pose);
    const std::string same = text.Write(points);
    if (complete && same != bytes) __builtin_trap();
    if (kav::ATTText::Read(same, part).Points() != points) __builtin_trap();

    // Points taken from the bytes themselves put into every pose.
    for (int32_t pose = 0; pose < kav::kATTPoses; ++pose) {
      for (size_t k = 0; k < points[pose].size(); ++k) {
        const size_t at = (static_cast<size_t>(pose) * 7 + k * 3) % (size + 1);
        if (at + 1 < size) points[pose][k] = {static_cast<int8_t>(data[at]) * 250, static_cast<int8_t>(data[at + 1]) * 3};
      }
    }
    const std::string written = text.Write(points);
    const kav::ATTText again = kav::ATTText::Read(written, part);
    if (again.Points() != points) __builtin_trap();
    if (!SameAsTheGame(written, again, part)) __builtin_trap();
    if (!SameAsTheGame(bytes, text, part)) __builtin_trap();
  }
  return 0;
}

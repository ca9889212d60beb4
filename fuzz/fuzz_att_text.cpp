// The Body data editor's reading and writing of an attachment file over any bytes: the numbers the
// game draws are the game's, writing the points read gives the bytes read back whatever they are,
// writing changed points keeps every line whose points did not change, and reading what was
// written (with any points put in) gives those points again.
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
  const kav::PosePoints points = text.GamePoints();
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
    const kav::PosePoints read = text.Points();
    kav::PosePoints points = read;
    if (text.Write(points) != bytes) __builtin_trap();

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
    // Every pose line whose points stayed is there with its bytes, in its place.
    const std::string_view out(written);
    size_t inAt = 0, outAt = 0;
    for (int32_t pose = 0; pose < text.PoseLineCount(); ++pose) {
      const size_t inEnd = bytes.find('\r', inAt), outEnd = out.find('\r', outAt);
      const std::string_view inLine = bytes.substr(inAt, inEnd == std::string_view::npos ? std::string_view::npos : inEnd - inAt);
      const std::string_view outLine = out.substr(outAt, outEnd == std::string_view::npos ? std::string_view::npos : outEnd - outAt);
      if (points[pose] == read[pose] && inLine != outLine) __builtin_trap();
      if (inEnd == std::string_view::npos || outEnd == std::string_view::npos) break;
      inAt = inEnd + 1 + (inEnd + 1 < bytes.size() && bytes[inEnd + 1] == '\n' ? 1 : 0);
      outAt = outEnd + 1 + (outEnd + 1 < out.size() && out[outEnd + 1] == '\n' ? 1 : 0);
    }
    // Converted line ends hold no line feed alone and no carriage return alone.
    const std::string converted = kav::ATTText::WithCrLfLineEnds(bytes);
    for (size_t i = 0; i < converted.size(); ++i) {
      if (converted[i] == '\r' && (i + 1 >= converted.size() || converted[i + 1] != '\n')) __builtin_trap();
      if (converted[i] == '\n' && (i == 0 || converted[i - 1] != '\r')) __builtin_trap();
    }
    if (kav::ATTText::Read(converted, part).LineFeedsAlone()) __builtin_trap();
  }
  return 0;
}

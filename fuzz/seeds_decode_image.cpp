// Writes inputs for fuzz_decode_image into the folder given as the first argument: the size,
// the flags and a pigment list in front of the run data of a small valid image.
#include "seed_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/c16_builder.h"

using kavtest::C16Builder;
using kavtest::PixelRows;

namespace {

// The run data of the only image of a built file.
std::string RunData(const PixelRows& rows, bool f565) {
  C16Builder builder(f565);
  builder.AddImage(rows);
  kavtest::C16Layout layout = builder.Layout();
  return builder.Bytes().substr(layout.DataOffsets[0], layout.TerminatorOffset - layout.DataOffsets[0]);
}

void Write(const std::filesystem::path& file, const PixelRows& rows, bool f565,
           const std::vector<std::vector<uint8_t>>& effects) {
  std::string input;
  const uint16_t width = static_cast<uint16_t>(rows.empty() ? 0 : rows[0].size());
  const uint16_t height = static_cast<uint16_t>(rows.size());
  input += static_cast<char>(width & 0xFF);
  input += static_cast<char>(width >> 8);
  input += static_cast<char>(height & 0xFF);
  input += static_cast<char>(height >> 8);
  input += static_cast<char>(f565 ? 1 : 0);
  input += static_cast<char>(effects.size());
  for (const auto& effect : effects)
    for (uint8_t byte : effect) input += static_cast<char>(byte);
  input += RunData(rows, f565);
  std::ofstream(file, std::ios::binary) << input;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  const uint16_t a = kavtest::Pixel565(248, 0, 0), b = kavtest::Pixel565(40, 200, 100);
  const std::nullopt_t _ = std::nullopt;
  const PixelRows shape = {{_, a, a, _}, {a, b, b, a}, {_, b, b, _}};
  // Code bytes index the decoder's effect table: 1 Rotation, 2 Swap, 3 Tint, 4 Range, 5 Invert, 6 Mask.
  const std::vector<uint8_t> tint = {3, 200, 100, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> rotation = {1, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> range = {4, 0, 0, 0, 255, 255, 255, 0, 0, 0, 127, 127, 127};
  const std::vector<uint8_t> mask = {6, 0, 0, 0, 100, 100, 100, 0, 0, 0, 0, 0, 0};
  Write(folder / "seed_plain", shape, true, {});
  Write(folder / "seed_555", shape, false, {});
  Write(folder / "seed_pigments", shape, true, {rotation, tint, range});
  Write(folder / "seed_mask", shape, true, {mask, tint});
  Write(folder / "seed_row", {{a, _, b, b, _, a}}, true, {});
  return 0;
}

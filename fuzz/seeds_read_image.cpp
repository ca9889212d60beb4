// Writes small valid sprite files into the folder given as the first argument.
#include "seed_folder.h"
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/c16_builder.h"

using kavtest::C16Builder;
using kavtest::PixelRows;

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  const uint16_t a = kavtest::Pixel565(248, 0, 0), b = kavtest::Pixel565(0, 252, 0), c = kavtest::Pixel565(8, 8, 8);
  const std::nullopt_t _ = std::nullopt;
  const PixelRows shape = {{_, a, a, _}, {a, b, b, a}, {_, c, c, _}};

  C16Builder(true).WriteTo(folder / "seed_empty.c16");
  C16Builder(true).AddImage(shape).WriteTo(folder / "seed_one.c16");
  C16Builder(true).AddImage(shape).AddImage({{a, b, c}}).AddRawImage(4, 0, {}).AddImage({{a}, {_}, {b}})
      .WriteTo(folder / "seed_mixed.c16");
  C16Builder(false)
      .AddImage({{kavtest::Pixel555(248, 248, 0), _}, {_, kavtest::Pixel555(0, 0, 248)}})
      .WriteTo(folder / "seed_555.c16");
  // Runs that wrap over row ends and empty tags in the middle of rows.
  C16Builder(true).AddRawImage(2, 3, {{0, 9, a, b, c, a, 0, 4, 0}}).WriteTo(folder / "seed_raw.c16");
  return 0;
}

// Writes small valid sprite files, and one cut inside its index, into the folder given as the
// first argument.
#include "seed_folder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "support/c16_builder.h"

using kavtest::C16Builder;

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  const uint16_t a = kavtest::Pixel565(248, 0, 0);
  const std::nullopt_t _ = std::nullopt;
  C16Builder(true).WriteTo(folder / "seed_empty.c16");
  C16Builder sixteen(true);
  for (int image = 0; image < 16; ++image) sixteen.AddImage({{_, a, a}, {a, _, a}, {a, a, _}});
  sixteen.WriteTo(folder / "seed_sixteen.c16");
  C16Builder(false).AddImage({{a}}).AddRawImage(3, 0, {}).AddImage({{a, a}, {a, a}}).WriteTo(folder / "seed_555.c16");
  std::ofstream(folder / "seed_cut.c16", std::ios::binary) << sixteen.Bytes().substr(0, 60);
  return 0;
}

// Writes a few small valid creature files into the folder given as the first argument, and one
// nested far deeper than any creature file.
#include <filesystem>
#include <string>

#include "datafiles/creature_file.h"
#include "seed_folder.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kav::BodyPartTable parts{};
  kav::SpeciesNameTable names{};
  kav::IsMaleTable male{};
  kav::ZOrderTableType zorder{};
  kav::InitCatalogue(parts, names, male, zorder);

  kav::Creature plain;
  kavfuzz::WriteSeed(*seeds, "plain", kav::CreatureToJson(plain, parts));

  kav::Creature coloured;
  coloured.Parts[1].Breed = "B";
  coloured.Parts[1].SpeciesGender = 4;
  coloured.Parts[1].Pose = 9;
  coloured.Parts[1].Pigments[0].Effect = kav::kEffectTint;
  coloured.Parts[1].Pigments[0].Param = {255, 128, 128};
  coloured.Parts[1].Pigments[1].Effect = kav::kEffectSwap;
  coloured.Parts[1].Pigments[1].Param[0] = 100;
  coloured.Parts[1].Pigments[0].Signature = "$200|255|128|128|0|0|0|0|0|0|0|0|0|$101|100||||||||||||$";
  coloured.Parts[0].Pigments[0].Signature = "$";
  coloured.Globals = kav::CreatureGlobals{2, 3, 1, true, "0.5", "-3", "12px"};
  kavfuzz::WriteSeed(*seeds, "coloured", kav::CreatureToJson(coloured, parts));

  // An unknown field nested 50,000 lists deep before everything else: refused unparsed.
  const std::string plainText = kav::CreatureToJson(plain, parts);
  kavfuzz::WriteSeed(*seeds, "deep",
                     "{\"later\": " + std::string(50000, '[') + std::string(50000, ']') + "," + plainText.substr(1));
  return 0;
}

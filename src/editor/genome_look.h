// What a genome makes a creature look like, by the game's own rules: for a sex, a life stage and
// a creature variant, which genes are expressed, the breed (variant letter and genus) each of the
// 17 body parts wants, which installed sprite files the game then takes for it, and the one set
// of colours (red, green, blue, rotation, swap) the whole creature is tinted with. Putting that
// look into the part settings gives every part its breed and a "Genome tint" effect.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/catalogue.h"
#include "core/file_lookup.h"
#include "core/part_settings.h"
#include "datafiles/genome_file.h"
#include "render/pigments.h"

namespace kav {

enum class Sex { Male, Female };

constexpr int kLifeStages = 7;        // 0 baby .. 6 senile, as the "Age" list
constexpr int kCreatureVariants = 8;  // a creature's variant is 1..8
constexpr int kGenera = 5;            // 0 norn, 1 grendel, 2 ettin, 3 geat; 4 is legal too

// "male" or "female".
std::string SexName(Sex sex);

// A gene counts at `stage` for a creature of `sex` and `variant`: it switches on at exactly that
// stage, is not dormant, is not linked to the other sex only, and belongs to every variant (0) or
// to the creature's.
bool GeneExpressed(const Gene& gene, int stage, Sex sex, int variant);

// The breed a body part asks for: the variant gives the breed letter ('A' + variant), the genus
// with the sex the species-and-gender digit.
struct PartBreed {
  int Variant = 0;  // 0..25
  int Genus = 0;    // 0..4
  bool operator==(const PartBreed&) const = default;
};

// The digit of the game's file names: genus + 4 for a female (so genus 4 gives 4 or 8).
int BreedDigit(int genus, Sex sex);
// "A4": the breed letter and the digit.
std::string BreedKey(int variant, int digit);

struct GenomeLook {
  std::array<PartBreed, kPartCount> Parts{};  // by catalogue index
  GenomeTintColours Colours;
  bool operator==(const GenomeLook&) const = default;
};

// The look at `stage` (0..6). Breeds: every part starts at variant 0, genus 0; at each stage from
// 0 to `stage`, each expressed genus gene sets the genus of all parts and then applies the
// expressed appearance genes of that stage in file order (the Hair following the Head when none
// of them is a hair gene, the tail likewise); stages without a genus gene change nothing.
// Colours: from the pigment and pigment bleed genes expressed at exactly `stage`. Genes cut short
// by the end of the file count for nothing.
GenomeLook LookOfGenome(const Genome& genome, Sex sex, int stage, int variant);

// The sprite file the game takes for a part, found as the game looks for it in the images folder:
// own sex first, then the other; each variant from the wanted one down to 0; each stage from
// `stage` down to 0; and when no such file exists, the same with the next lower genus down to 0.
struct InstalledBreed {
  int Variant = 0;
  int Digit = 0;
  bool Found = false;  // false: nothing was found, and the last resort (genus 0, variant 0) stands
  bool operator==(const InstalledBreed&) const = default;
};
InstalledBreed FindInstalledBreed(const FolderView* images, int32_t filePart, int stage, const PartBreed& wanted,
                                  Sex sex);

// The same search order over any kind of breed file (sprite or attachment), asked of `exists`
// (part number, stage, variant, digit): the first file that exists, or nothing.
struct GameFileChoice {
  int Variant = 0;
  int Digit = 0;
  int Stage = 0;
  bool operator==(const GameFileChoice&) const = default;
};
std::optional<GameFileChoice> SearchGameFile(int32_t filePart, int stage, const PartBreed& wanted, Sex sex,
                                             const std::function<bool(int32_t, int, int, int)>& exists);

// The installed breed of every part of a look (the images folder opened once; without one, the
// last resort for every part).
std::array<InstalledBreed, kPartCount> InstalledBreeds(const GenomeLook& look, const BodyPartTable& bodyParts,
                                                       const std::string& imagesFolder, int stage, Sex sex);

// The look in the part settings of parts 0..16: each part's breed letter and digit from its
// installed breed, and its pigment list replaced by one "Genome tint" of the look's colours (an
// empty list when they are neutral), with its signature. Nothing else changes.
void PutGenomeLook(const GenomeLook& look, const std::array<InstalledBreed, kPartCount>& installed,
                   PartSettingsTableType& parts);

// All of it at once: the look of the genome at `stage`, the installed breeds in `imagesFolder`,
// put into the part settings.
void PutGenome(const Genome& genome, Sex sex, int variant, int stage, const BodyPartTable& bodyParts,
               const std::string& imagesFolder, PartSettingsTableType& parts);

// The "Genome tint" slot of the colours.
PigmentSlot GenomeTintSlot(const GenomeTintColours& colours);

}  // namespace kav

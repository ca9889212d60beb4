#include "editor/genome_look.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/sprite_names.h"
#include "core/path_text.h"

namespace kav {

namespace {

// Catalogue indexes of the parts the game's appearance regions set.
constexpr int kBody = 0, kHead = 1, kTailRoot = 6, kTailTip = 13, kHair = 16;
constexpr int kRegionHead = 0, kRegionTail = 4, kRegionHair = 5;
const std::array<std::vector<int>, 6> kRegionParts = {{
    {kHead, 14, 15},           // head: the Head and both ears
    {kBody},                   // body
    {2, 3, 7, 8, 11, 12},      // legs: thighs, shins, feet
    {4, 5, 9, 10},             // arms: humeri and radii
    {kTailRoot, kTailTip},     // tail
    {kHair},                   // hair
}};

uint8_t PayloadByte(const Genome& genome, const Gene& gene, size_t i) {
  return static_cast<uint8_t>(genome.Payload(gene)[i]);
}

// What one stage's expressed genus and appearance genes do to the breeds. Each genus gene of the
// stage, in file order, sets every part's genus and then applies all the stage's appearance genes,
// in file order. Each such turn sets every part's genus and the same regions to the same breeds,
// so a turn repeats the one before it except for the genus: the last genus gene decides, and one
// turn gives the look. Within a turn the regions' parts do not overlap, so of each region only its
// last appearance gene counts.
struct StageBreeds {
  std::optional<int> genus;                         // of the last expressed genus gene
  std::array<std::optional<PartBreed>, 6> regions;  // of the last expressed appearance gene of each region
};

void ApplyBreedStage(const StageBreeds& stage, std::array<PartBreed, kPartCount>& parts) {
  if (!stage.genus) return;
  for (PartBreed& part : parts) part.Genus = *stage.genus;
  for (size_t region = 0; region < stage.regions.size(); ++region) {
    if (!stage.regions[region]) continue;
    for (int part : kRegionParts[region]) parts[part] = *stage.regions[region];
  }
  if (!stage.regions[kRegionHair]) parts[kHair] = parts[kHead];
  if (!stage.regions[kRegionTail]) parts[kTailRoot] = parts[kTailTip] = parts[kHead];
}

Sex OtherSex(Sex sex) { return sex == Sex::Male ? Sex::Female : Sex::Male; }

}  // namespace

std::string SexName(Sex sex) { return sex == Sex::Male ? "male" : "female"; }

bool GeneExpressed(const Gene& gene, int stage, Sex sex, int variant) {
  if (gene.SwitchOnStage != stage || (gene.Flags & kGeneDormant) != 0) return false;
  const bool male = (gene.Flags & kGeneMaleOnly) != 0, female = (gene.Flags & kGeneFemaleOnly) != 0;
  if ((male || female) && !(male && sex == Sex::Male) && !(female && sex == Sex::Female)) return false;
  return gene.Variant == 0 || gene.Variant == variant;
}

int BreedDigit(int genus, Sex sex) { return genus + (sex == Sex::Female ? 4 : 0); }

std::string BreedKey(int variant, int digit) {
  return std::string(1, static_cast<char>('A' + variant)) + std::to_string(digit);
}

GenomeLook LookOfGenome(const Genome& genome, Sex sex, int stage, int variant) {
  GenomeLook look;
  // One pass over the genes: the breed genes of every stage up to `stage` (no gene switches on
  // after 255), and the colours of `stage`.
  std::vector<StageBreeds> stages(static_cast<size_t>(std::clamp(stage, -1, 255) + 1));
  int32_t sums[3] = {0, 0, 0}, counts[3] = {0, 0, 0};
  GenomeTintColours& colours = look.Colours;
  for (const Gene& gene : genome.Genes) {
    if (gene.Type != kGeneTypeCreature || !gene.Complete || gene.SwitchOnStage >= stages.size()) continue;
    const int at = gene.SwitchOnStage;
    const bool colour = gene.Subtype == kGenePigment || gene.Subtype == kGenePigmentBleed;
    const bool breed = gene.Subtype == kGeneGenus || gene.Subtype == kGeneAppearance;
    if (!(breed || (colour && at == stage)) || !GeneExpressed(gene, at, sex, variant)) continue;
    switch (gene.Subtype) {
      case kGeneGenus:
        stages[at].genus = WrapCodon(PayloadByte(genome, gene, 0), 0, 3);
        break;
      case kGeneAppearance:
        stages[at].regions[WrapCodon(PayloadByte(genome, gene, 0), 0, 5)] =
            PartBreed{WrapCodon(PayloadByte(genome, gene, 1), 0, 25), WrapCodon(PayloadByte(genome, gene, 2), 0, 4)};
        break;
      case kGenePigment: {
        const int channel = WrapCodon(PayloadByte(genome, gene, 0), 0, 2);
        sums[channel] += PayloadByte(genome, gene, 1);
        ++counts[channel];
        break;
      }
      case kGenePigmentBleed:  // in file order, each halving the way from the value so far
        colours.Rotation = (colours.Rotation + PayloadByte(genome, gene, 0)) / 2;
        colours.Swap = (colours.Swap + PayloadByte(genome, gene, 1)) / 2;
        break;
      default:
        break;
    }
  }
  for (const StageBreeds& breeds : stages) ApplyBreedStage(breeds, look.Parts);
  int32_t* channels[3] = {&colours.Red, &colours.Green, &colours.Blue};
  for (int c = 0; c < 3; ++c) {
    if (counts[c] > 0) *channels[c] = sums[c] / counts[c];
  }
  return look;
}

std::optional<GameFileChoice> SearchGameFile(int32_t filePart, int stage, const PartBreed& wanted, Sex sex,
                                             const std::function<bool(int32_t, int, int, int)>& exists) {
  for (int genus = wanted.Genus; genus >= 0; --genus) {
    for (Sex side : {sex, OtherSex(sex)}) {
      const int digit = BreedDigit(genus, side);
      for (int variant = wanted.Variant; variant >= 0; --variant) {
        for (int age = stage; age >= 0; --age) {
          if (exists(filePart, age, variant, digit)) return GameFileChoice{variant, digit, age};
        }
      }
    }
  }
  return std::nullopt;
}

InstalledBreed FindInstalledBreed(const FolderView* images, int32_t filePart, int stage, const PartBreed& wanted,
                                  Sex sex) {
  if (images != nullptr) {
    const std::optional<GameFileChoice> found =
        SearchGameFile(filePart, stage, wanted, sex, [images](int32_t part, int age, int variant, int digit) {
          return images->HasFile(SpriteBaseName(part, age, variant, digit) + ".c16", FileKind::Ordinary);
        });
    if (found) return InstalledBreed{found->Variant, found->Digit, true};
  }
  return InstalledBreed{0, BreedDigit(0, sex), false};
}

std::array<InstalledBreed, kPartCount> InstalledBreeds(const GenomeLook& look, const BodyPartTable& bodyParts,
                                                       const std::string& imagesFolder, int stage, Sex sex) {
  const std::optional<FolderView> images = FolderView::Open(PathFromUtf8(imagesFolder));
  std::array<InstalledBreed, kPartCount> installed;
  for (int part = 0; part < kPartCount; ++part) {
    installed[part] = FindInstalledBreed(images ? &*images : nullptr, bodyParts[part].FilePart, stage, look.Parts[part], sex);
  }
  return installed;
}

PigmentSlot GenomeTintSlot(const GenomeTintColours& colours) {
  PigmentSlot slot;
  slot.Effect = kEffectGenomeTint;
  slot.Param[0] = colours.Red;
  slot.Param[1] = colours.Green;
  slot.Param[2] = colours.Blue;
  slot.Param[3] = colours.Rotation;
  slot.Param[4] = colours.Swap;
  return slot;
}

void PutGenomeLook(const GenomeLook& look, const std::array<InstalledBreed, kPartCount>& installed,
                   PartSettingsTableType& parts) {
  for (int part = 0; part < kPartCount; ++part) {
    PartSettings& record = parts[part];
    record.Breed = std::string(1, static_cast<char>('A' + installed[part].Variant));
    record.SpeciesGender = installed[part].Digit;
    record.Pigments = PigmentList{};
    if (!look.Colours.Neutral()) record.Pigments[0] = GenomeTintSlot(look.Colours);
    record.Pigments[0].Signature = SignatureOfSlots(record.Pigments);
  }
}

void PutGenome(const Genome& genome, Sex sex, int variant, int stage, const BodyPartTable& bodyParts,
               const std::string& imagesFolder, PartSettingsTableType& parts) {
  const GenomeLook look = LookOfGenome(genome, sex, stage, variant);
  PutGenomeLook(look, InstalledBreeds(look, bodyParts, imagesFolder, stage, sex), parts);
}

}  // namespace kav

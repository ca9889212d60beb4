#include "editor/genome_look.h"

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

uint8_t PayloadByte(const Gene& gene, size_t i) { return static_cast<uint8_t>(gene.Payload[i]); }

bool IsCreatureGene(const Gene& gene, int subtype) {
  return gene.Type == kGeneTypeCreature && gene.Subtype == subtype && gene.Complete;
}

// The expressed genes of one kind at one stage, in file order.
std::vector<const Gene*> Expressed(const Genome& genome, int subtype, int stage, Sex sex, int variant) {
  std::vector<const Gene*> genes;
  for (const Gene& gene : genome.Genes) {
    if (IsCreatureGene(gene, subtype) && GeneExpressed(gene, stage, sex, variant)) genes.push_back(&gene);
  }
  return genes;
}

void ApplyBreedStage(const Genome& genome, int stage, Sex sex, int variant, std::array<PartBreed, kPartCount>& parts) {
  const std::vector<const Gene*> appearance = Expressed(genome, kGeneAppearance, stage, sex, variant);
  for (const Gene* genus : Expressed(genome, kGeneGenus, stage, sex, variant)) {
    const int value = WrapCodon(PayloadByte(*genus, 0), 0, 3);
    for (PartBreed& part : parts) part.Genus = value;
    bool hair = false, tail = false;
    for (const Gene* gene : appearance) {
      const int region = WrapCodon(PayloadByte(*gene, 0), 0, 5);
      const PartBreed breed{WrapCodon(PayloadByte(*gene, 1), 0, 25), WrapCodon(PayloadByte(*gene, 2), 0, 4)};
      for (int part : kRegionParts[region]) parts[part] = breed;
      hair = hair || region == kRegionHair;
      tail = tail || region == kRegionTail;
    }
    if (!hair) parts[kHair] = parts[kHead];
    if (!tail) parts[kTailRoot] = parts[kTailTip] = parts[kHead];
  }
}

GenomeTintColours ColoursAt(const Genome& genome, int stage, Sex sex, int variant) {
  GenomeTintColours colours;
  int32_t sums[3] = {0, 0, 0}, counts[3] = {0, 0, 0};
  for (const Gene* gene : Expressed(genome, kGenePigment, stage, sex, variant)) {
    const int channel = WrapCodon(PayloadByte(*gene, 0), 0, 2);
    sums[channel] += PayloadByte(*gene, 1);
    ++counts[channel];
  }
  int32_t* channels[3] = {&colours.Red, &colours.Green, &colours.Blue};
  for (int c = 0; c < 3; ++c) {
    if (counts[c] > 0) *channels[c] = sums[c] / counts[c];
  }
  for (const Gene* gene : Expressed(genome, kGenePigmentBleed, stage, sex, variant)) {
    colours.Rotation = (colours.Rotation + PayloadByte(*gene, 0)) / 2;
    colours.Swap = (colours.Swap + PayloadByte(*gene, 1)) / 2;
  }
  return colours;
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
  for (int k = 0; k <= stage; ++k) ApplyBreedStage(genome, k, sex, variant, look.Parts);
  look.Colours = ColoursAt(genome, stage, sex, variant);
  return look;
}

InstalledBreed FindInstalledBreed(const FolderView* images, int32_t filePart, int stage, const PartBreed& wanted,
                                  Sex sex) {
  if (images != nullptr) {
    for (int genus = wanted.Genus; genus >= 0; --genus) {
      for (Sex side : {sex, OtherSex(sex)}) {
        const int digit = BreedDigit(genus, side);
        for (int variant = wanted.Variant; variant >= 0; --variant) {
          for (int age = stage; age >= 0; --age) {
            if (images->HasFile(SpriteBaseName(filePart, age, variant, digit) + ".c16", FileKind::Ordinary)) {
              return InstalledBreed{variant, digit, true};
            }
          }
        }
      }
    }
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

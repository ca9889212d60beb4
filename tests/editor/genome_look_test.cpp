/*
 * Checks how a genome becomes a creature's look and how that look reaches the part settings. The
 * table rows build gene bytes with GenomeBuilder, parse them through Read, and let Check compare
 * the breeds, written as text, and the five tint colours that LookOfGenome gives for a sex, stage
 * and variant. BreedsGeneByGene works out the breeds a second time, step by step, to compare on
 * random genomes. The later tests go from a wanted breed to a sprite file found in a temporary
 * images folder, then to PutGenome, which joins both steps and writes the part records.
 */
#include "editor/genome_look.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/sprite_names.h"
#include "support/game_folder_builder.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::GeneOptions;
using kavtest::GenomeBuilder;

// A failed parse is recorded with its error text but does not stop the test; value_or then
// supplies an empty genome, so the caller still has something to work on.
Genome Read(const GenomeBuilder& builder) {
  const GenomeReadResult read = GenomeFromBytes(builder.Bytes());
  EXPECT_TRUE(read.genome) << read.error;
  return read.genome.value_or(Genome{});
}

// A look's breeds as text, part by part in catalogue order ("A0 B1 ..."): variant letter, genus.
std::string BreedsOf(const GenomeLook& look) {
  std::string text;
  for (const PartBreed& part : look.Parts) {
    if (!text.empty()) text += ' ';
    // Variant 0 is the letter A, so a part of variant 2 and genus 3 reads C3. Variants up to 25
    // stay within the letters.
    text += static_cast<char>('A' + part.Variant);
    text += std::to_string(part.Genus);
  }
  return text;
}

// The same text for a look with every part at `all`, then the parts named by catalogue index.
std::string Breeds(const std::string& all, const std::map<int, std::string>& parts = {}) {
  std::string text;
  // Index order and single spaces must match BreedsOf, since the two texts are compared whole.
  // Breeds("A0", {{0, "D1"}}) starts "D1 A0 A0".
  for (int k = 0; k < kPartCount; ++k) {
    if (!text.empty()) text += ' ';
    const auto it = parts.find(k);
    text += it == parts.end() ? all : it->second;
  }
  return text;
}

// Catalogue indexes: Body 0, Head 1, thighs 2 3, humeri 4 5, Tail root 6, shins 7 8, radii 9 10,
// feet 11 12, Tail tip 13, ears 14 15, Hair 16.
// The head's region and the parts that follow it (tail root and tip, hair).
std::map<int, std::string> HeadParts(const std::string& breed) {
  // Parts 14 and 15 belong to the head's region itself, while 6, 13 and 16 copy the head only when
  // the stage has no tail or hair gene. A row with such a gene therefore needs a map of its own.
  return {{1, breed}, {14, breed}, {15, breed}, {6, breed}, {13, breed}, {16, breed}};
}

// The genome is held as a builder and becomes bytes only in Check, so a row can spell out its
// genes in file order. After it come the sex, stage and variant to look at, then the breeds and
// colours expected there.
struct LookCase {
  const char* name;
  GenomeBuilder genome;
  Sex sex;
  int stage;
  int variant;
  std::string breeds;
  GenomeTintColours colours;
};

// The expectations are not fatal, so the remaining rows still run after a mismatch, and the row's
// name marks the one that failed. Comparing breeds and colours together means a row about one also
// shows that the other did not move.
void Check(const std::vector<LookCase>& cases) {
  for (const LookCase& c : cases) {
    const GenomeLook look = LookOfGenome(Read(c.genome), c.sex, c.stage, c.variant);
    EXPECT_EQ(BreedsOf(look), c.breeds) << c.name;
    EXPECT_EQ(look.Colours, c.colours) << c.name << ": " << look.Colours.Red << " " << look.Colours.Green << " "
                                       << look.Colours.Blue << " " << look.Colours.Rotation << " " << look.Colours.Swap;
  }
}

// Green, blue, rotation and swap are left at 128, the value they have when no gene touches them.
GenomeTintColours Red(int red) { return {red, 128, 128, 128, 128}; }
const GenomeTintColours kNeutral;

// Which genes count: one red pigment gene of 200 shows whether it is expressed.
TEST(GenomeLookTest, WhichGenesAreExpressed) {
  const std::string plain = Breeds("A0");
  // Channel 0 is red. As the sole pigment gene its mean is 200 itself, and when it is not
  // expressed the colours stay at kNeutral, so the colour answers yes or no.
  auto red = [](GeneOptions options) { return GenomeBuilder().Pigment(0, 200, options).End(); };
  // A colour gene has to match the creature's stage exactly. Both sex flags together mean either
  // sex, not neither, and a creature of variant 3 also shows a gene stored with variant 12.
  Check({
      {"at its own stage", red({.stage = 2}), Sex::Male, 2, 1, plain, Red(200)},
      {"not at a later stage", red({.stage = 2}), Sex::Male, 3, 1, plain, kNeutral},
      {"not at an earlier stage", red({.stage = 2}), Sex::Male, 1, 1, plain, kNeutral},
      {"a dormant gene never", red({.flags = kGeneDormant}), Sex::Male, 0, 1, plain, kNeutral},
      {"male only, in a male", red({.flags = kGeneMaleOnly}), Sex::Male, 0, 1, plain, Red(200)},
      {"male only, not in a female", red({.flags = kGeneMaleOnly}), Sex::Female, 0, 1, plain, kNeutral},
      {"female only, in a female", red({.flags = kGeneFemaleOnly}), Sex::Female, 0, 1, plain, Red(200)},
      {"female only, not in a male", red({.flags = kGeneFemaleOnly}), Sex::Male, 0, 1, plain, kNeutral},
      {"linked to both sexes", red({.flags = kGeneMaleOnly | kGeneFemaleOnly}), Sex::Male, 0, 1, plain, Red(200)},
      {"the other flags change nothing", red({.flags = 1 | 2 | 4 | 64 | 128}), Sex::Female, 0, 1, plain, Red(200)},
      {"variant 0 belongs to every creature", red({.variant = 0}), Sex::Male, 0, 5, plain, Red(200)},
      {"the creature's own variant", red({.variant = 3}), Sex::Male, 0, 3, plain, Red(200)},
      {"another variant's gene", red({.variant = 3}), Sex::Male, 0, 1, plain, kNeutral},
      {"variant 12 is variant 3", red({.variant = 12}), Sex::Male, 0, 3, plain, Red(200)},
  });
}

TEST(GenomeLookTest, BreedsOfTheParts) {
  // The arguments of Appearance are region, variant and genus. Appearance(1, 1, 0) gives region 1,
  // the body, variant 1 and genus 0, so index 0 reads B0; Appearance(0, 2, 0) gives the head and
  // ears C0. The regions are numbered apart from the catalogue indexes.
  const std::map<int, std::string> regions = {
      {0, "B0"}, {1, "C0"}, {14, "C0"}, {15, "C0"}, {2, "D0"}, {3, "D0"}, {7, "D0"}, {8, "D0"}, {11, "D0"},
      {12, "D0"}, {4, "E0"}, {5, "E0"}, {9, "E0"}, {10, "E0"}, {6, "F0"}, {13, "F0"}, {16, "G0"}};
  // Codons wrap by the size of their range: region 6 becomes 0, the head; variant 27 becomes 27 -
  // 26 = 1, letter B; genus 5 becomes 0; and genus gene 6 becomes 6 - 4 = 2. In the carry-over row
  // the body is B0 after stage 0, then the genus gene of stage 4 makes it B3: the genus changes
  // and the variant stays.
  Check({
      {"no genes: variant 0, genus 0", GenomeBuilder().End(), Sex::Female, 4, 1, Breeds("A0"), kNeutral},
      {"each region sets its parts",
       GenomeBuilder().Genus(0).Appearance(1, 1, 0).Appearance(0, 2, 0).Appearance(2, 3, 0).Appearance(3, 4, 0)
           .Appearance(4, 5, 0).Appearance(5, 6, 0).End(),
       Sex::Male, 0, 1, Breeds("A0", regions), kNeutral},
      {"the genus gene sets every part's genus first",
       GenomeBuilder().Appearance(1, 3, 1).Genus(2).End(), Sex::Male, 0, 1, Breeds("A2", {{0, "D1"}}), kNeutral},
      {"a later appearance gene wins",
       GenomeBuilder().Genus(0).Appearance(0, 1, 1).Appearance(0, 2, 3).End(), Sex::Male, 0, 1,
       Breeds("A0", HeadParts("C3")), kNeutral},
      {"hair and tail follow the head unless they have genes of their own",
       GenomeBuilder().Genus(1).Appearance(0, 7, 2).Appearance(5, 1, 0).End(), Sex::Male, 0, 1,
       Breeds("A1", {{1, "H2"}, {14, "H2"}, {15, "H2"}, {6, "H2"}, {13, "H2"}, {16, "B0"}}), kNeutral},
      {"genus 4 is kept", GenomeBuilder().Genus(0).Appearance(1, 0, 4).End(), Sex::Female, 0, 1,
       Breeds("A0", {{0, "A4"}}), kNeutral},
      {"wrapped codons: region 6, variant 27, genus 5, genus gene 6",
       GenomeBuilder().Genus(6).Appearance(6, 27, 5).End(), Sex::Male, 0, 1, Breeds("A2", HeadParts("B0")),
       kNeutral},
      {"a stage without a genus gene changes nothing",
       GenomeBuilder().Genus(0).Appearance(0, 1, 0).Appearance(0, 4, 0, {.stage = 2}).End(), Sex::Male, 3, 1,
       Breeds("A0", HeadParts("B0")), kNeutral},
      {"breeds carry over to later stages; a genus gene at a later stage applies its own stage's genes",
       GenomeBuilder().Genus(0).Appearance(1, 1, 0).Genus(3, {.stage = 4}).Appearance(0, 2, 3, {.stage = 4}).End(),
       Sex::Male, 5, 1, Breeds("A3", {{0, "B3"}, {1, "C3"}, {14, "C3"}, {15, "C3"}, {6, "C3"}, {13, "C3"}, {16, "C3"}}),
       kNeutral},
      {"before that stage",
       GenomeBuilder().Genus(0).Appearance(1, 1, 0).Genus(3, {.stage = 4}).Appearance(0, 2, 3, {.stage = 4}).End(),
       Sex::Male, 3, 1, Breeds("A0", {{0, "B0"}}), kNeutral},
      {"two genus genes apply the stage's appearance genes twice, the second genus last",
       GenomeBuilder().Genus(1).Appearance(4, 2, 2).Genus(3).End(), Sex::Male, 0, 1,
       Breeds("A3", {{6, "C2"}, {13, "C2"}}), kNeutral},
      {"sex-linked appearance", GenomeBuilder().Genus(0).Appearance(1, 1, 0, {.flags = kGeneFemaleOnly}).End(),
       Sex::Male, 0, 1, Breeds("A0"), kNeutral},
      {"a gene cut short by the end of the file counts for nothing",
       GenomeBuilder().Genus(0).Gene(2, 2, std::string("\x01\x01", 2)), Sex::Male, 0, 1, Breeds("A0"), kNeutral},
  });
}

// Several genus genes of one stage among its appearance genes: each genus gene in turn sets every
// part's genus and applies all the appearance genes of the stage, so the last genus gene decides
// the genus and every appearance gene counts, before and after it alike.
TEST(GenomeLookTest, GenusGenesAmongAppearanceGenes) {
  // Expected for the first row: the last genus gene gives A1 everywhere, then region 0 sets the
  // head to D0, region 1 the body to C1 and region 2 the six leg parts to E4. The tail and hair
  // have no gene and take D0 from the head.
  std::map<int, std::string> headAndBody = HeadParts("D0");
  headAndBody[0] = "C1";
  for (int leg : {2, 3, 7, 8, 11, 12}) headAndBody[leg] = "E4";
  // The parts set by the two appearance genes of notForMales. The male row reads them over A1,
  // because the female genus gene is not expressed in it; the female row has the same parts over
  // A3.
  std::map<int, std::string> femaleOnly = HeadParts("B1");
  femaleOnly[0] = "C1";
  // Expected at stage 1 of twoStages. Stage 0 leaves the head at C1; the genus gene of stage 1
  // turns that into C3, its appearance gene sets the body to D3, and the tail and hair copy the
  // head again.
  std::map<int, std::string> grownUp = HeadParts("C3");
  grownUp[0] = "D3";
  const GenomeBuilder notForMales =
      GenomeBuilder().Genus(1).Appearance(1, 2, 1).Genus(3, {.flags = kGeneFemaleOnly}).Appearance(0, 1, 1).End();
  // The dormant genus gene stands last on purpose: if it counted, the unset parts would read A0 at
  // stage 1 instead of A3.
  const GenomeBuilder twoStages = GenomeBuilder()
                                      .Genus(1)
                                      .Appearance(0, 2, 1)
                                      .Genus(2)
                                      .Genus(3, {.stage = 1})
                                      .Appearance(1, 3, 3, {.stage = 1})
                                      .Genus(0, {.stage = 1, .flags = kGeneDormant})
                                      .End();
  // In the row with two genes for region 3, the last genus gene is 4 and wraps to 0, so the base
  // is A0. The arms first take B0 and then F2 within each pass, and F2 remains.
  Check({
      {"the last genus gene wins; appearance genes before, between and after the genus genes all count",
       GenomeBuilder().Appearance(1, 2, 1).Genus(2).Appearance(0, 3, 0).Genus(1).Appearance(2, 4, 4).End(), Sex::Male,
       0, 1, Breeds("A1", headAndBody), kNeutral},
      {"appearance genes all before the genus genes",
       GenomeBuilder().Appearance(0, 1, 2).Appearance(5, 2, 3).Genus(0).Genus(3).End(), Sex::Male, 0, 1,
       Breeds("A3", {{1, "B2"}, {14, "B2"}, {15, "B2"}, {6, "B2"}, {13, "B2"}, {16, "C3"}}), kNeutral},
      {"the later gene of a region wins whichever genus gene stands between them",
       GenomeBuilder().Genus(1).Appearance(3, 1, 0).Genus(2).Appearance(3, 5, 2).Genus(4).End(), Sex::Male, 0, 1,
       Breeds("A0", {{4, "F2"}, {5, "F2"}, {9, "F2"}, {10, "F2"}}), kNeutral},
      {"a last genus gene not expressed in this sex does not count", notForMales, Sex::Male, 0, 1,
       Breeds("A1", femaleOnly), kNeutral},
      {"the same genome in the sex it is expressed in", notForMales, Sex::Female, 0, 1,
       Breeds("A3", {{0, "C1"}, {1, "B1"}, {14, "B1"}, {15, "B1"}, {6, "B1"}, {13, "B1"}, {16, "B1"}}), kNeutral},
      {"a dormant hair gene between genus genes leaves the hair to the head",
       GenomeBuilder().Genus(0).Appearance(5, 3, 1, {.flags = kGeneDormant}).Appearance(0, 1, 1).Genus(2).End(),
       Sex::Male, 0, 1, Breeds("A2", HeadParts("B1")), kNeutral},
      {"each stage's last genus gene, the variants carried over", twoStages, Sex::Female, 1, 1,
       Breeds("A3", grownUp), kNeutral},
      {"the first stage alone", twoStages, Sex::Female, 0, 1, Breeds("A2", HeadParts("C1")), kNeutral},
      {"a last genus gene cut short by the end of the file counts for nothing",
       GenomeBuilder().Genus(1).Appearance(1, 1, 1).Genus(2).Gene(2, 1, "\x03"), Sex::Male, 0, 1,
       Breeds("A2", {{0, "B1"}}), kNeutral},
  });
}

// The breeds by the game's rule taken word for word, genus gene by genus gene: at each stage from 0
// to `stage`, every expressed genus gene in file order sets the genus of all parts and then applies
// every expressed appearance gene of the stage in file order, the hair and the tail following the
// head where none of them is theirs.
std::array<PartBreed, kPartCount> BreedsGeneByGene(const Genome& genome, Sex sex, int stage, int variant) {
  // Catalogue indexes by region number. The head's region lists just the head and the ears; the
  // tail and the hair are regions 4 and 5 and follow the head by the copies further down.
  const std::vector<std::vector<int>> regions = {{1, 14, 15}, {0}, {2, 3, 7, 8, 11, 12}, {4, 5, 9, 10}, {6, 13}, {16}};
  // Complete is tested before any payload byte is read by the callers below, which keeps them from
  // indexing past the end of a gene cut short.
  auto expressed = [&](const Gene& gene, int subtype, int k) {
    return gene.Type == kGeneTypeCreature && gene.Subtype == subtype && gene.Complete &&
           GeneExpressed(gene, k, sex, variant);
  };
  // The cast keeps a byte of 128 or more from reaching WrapCodon as a negative number.
  auto byte = [&](const Gene& gene, size_t i) { return static_cast<uint8_t>(genome.Payload(gene)[i]); };
  std::array<PartBreed, kPartCount> parts{};
  // The parts are not reset between stages, so what an earlier stage set stays until a later one
  // overwrites it.
  for (int k = 0; k <= stage; ++k) {
    for (const Gene& genus : genome.Genes) {
      // Appearance genes are reached only through an expressed genus gene, so a stage without one
      // leaves the parts as they were.
      if (!expressed(genus, kGeneGenus, k)) continue;
      // Only the genus is replaced here; the variant from earlier genes or stages stays.
      for (PartBreed& part : parts) part.Genus = WrapCodon(byte(genus, 0), 0, 3);
      // Both flags start afresh for each genus gene. A hair breed set at stage 0 is thus lost to
      // the head's when a later stage has a genus gene but no hair gene.
      bool hair = false, tail = false;
      for (const Gene& gene : genome.Genes) {
        if (!expressed(gene, kGeneAppearance, k)) continue;
        const int region = WrapCodon(byte(gene, 0), 0, 5);
        for (int part : regions[region]) parts[part] = {WrapCodon(byte(gene, 1), 0, 25), WrapCodon(byte(gene, 2), 0, 4)};
        hair = hair || region == 5;
        tail = tail || region == 4;
      }
      // The copies wait until all appearance genes have been applied, because a head gene may come
      // after other genes in the file.
      if (!hair) parts[16] = parts[1];
      if (!tail) parts[6] = parts[13] = parts[1];
    }
  }
  return parts;
}

// Genomes of a dozen genus and appearance genes in every order, of several stages, sex links and
// variants, some with odd codons and a gene cut short at the end: the look is the look gene by gene.
TEST(GenomeLookTest, BreedsAreThoseOfTheRuleGeneByGene) {
  // The fixed seed makes the engine repeat its numbers on each run. The distribution and the order
  // in which call arguments are evaluated are left to the implementation, so genome n may differ
  // between toolchains.
  std::mt19937 random(20240611);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Three of the seven entries are 0, so unlinked genes come up more often than any single kind of
  // flag.
  const int flags[] = {0, 0, 0, kGeneMaleOnly, kGeneFemaleOnly, kGeneMaleOnly | kGeneFemaleOnly, kGeneDormant};
  for (int n = 0; n < 400; ++n) {
    GenomeBuilder builder;
    const int genes = pick(0, 14);
    for (int g = 0; g < genes; ++g) {
      // Four draws in six give variant 0, which belongs to every creature; the rest give 1 or 2,
      // the two variants looked at below.
      const GeneOptions options{.stage = pick(0, 3), .flags = flags[pick(0, 6)], .variant = pick(0, 5) < 4 ? 0 : pick(1, 2)};
      if (pick(0, 2) == 0) {
        builder.Genus(pick(0, 5), options);
      } else {
        // The upper limits lie past the valid ranges so that wrapping is exercised: regions 6 and
        // 7 become 0 and 1, variants 26 and 27 become A and B, and genus 5 and 6 become 0 and 1.
        builder.Appearance(pick(0, 7), pick(0, 27), pick(0, 6), options);
      }
    }
    // One genome in five ends with a genus or appearance gene of a single byte, which is too short
    // to count even though a genus gene's first byte could be read.
    if (pick(0, 4) == 0) builder.Gene(2, pick(1, 2), std::string(1, static_cast<char>(pick(0, 3))));
    const Genome genome = Read(builder);
    for (Sex sex : {Sex::Male, Sex::Female}) {
      // Genes are drawn for stages 0 to 3, so stage 4 has none and must show the breeds carried
      // over.
      for (int stage = 0; stage <= 4; ++stage) {
        for (int variant : {1, 2}) {
          // The colours stay empty because BreedsOf reads the parts alone. ASSERT_EQ ends the test
          // at the first difference, and its message names the genome, sex, stage and variant to
          // look into.
          const GenomeLook geneByGene{BreedsGeneByGene(genome, sex, stage, variant), {}};
          ASSERT_EQ(BreedsOf(LookOfGenome(genome, sex, stage, variant)), BreedsOf(geneByGene))
              << "genome " << n << ", " << SexName(sex) << ", stage " << stage << ", variant " << variant;
        }
      }
    }
  }
}

TEST(GenomeLookTest, ColoursOfTheCreature) {
  const std::string plain = Breeds("A0");
  // Two red genes of 100 and 201 give 301 / 2 = 150. The first bleed gene takes rotation from 128
  // to (128 + 64) / 2 = 96 and swap to (128 + 255) / 2 = 191; the second goes on from there to 175
  // and 95. Unlike breeds, colours of an earlier stage do not carry over.
  Check({
      {"each channel is the mean of its genes, rounded down",
       GenomeBuilder().Pigment(0, 100).Pigment(0, 201).Pigment(2, 30).Pigment(1, 0).Pigment(1, 1).End(), Sex::Male, 0,
       1, plain, {150, 0, 30, 128, 128}},
      {"channel 3 is red, 5 is blue", GenomeBuilder().Pigment(3, 10).Pigment(5, 20).End(), Sex::Male, 0, 1, plain,
       {10, 128, 20, 128, 128}},
      {"the bleed genes halve the way from the value so far, in file order",
       GenomeBuilder().Bleed(64, 255).Bleed(255, 0).End(), Sex::Male, 0, 1, plain,
       {128, 128, 128, (96 + 255) / 2, (191 + 0) / 2}},
      {"only the genes of exactly this stage count",
       GenomeBuilder().Pigment(0, 10).Bleed(0, 0).Pigment(1, 20, {.stage = 1}).End(), Sex::Male, 1, 1, plain,
       {128, 20, 128, 128, 128}},
      {"sex-linked bleed", GenomeBuilder().Bleed(0, 0, {.flags = kGeneMaleOnly}).End(), Sex::Male, 0, 1, plain,
       {128, 128, 128, 64, 64}},
  });
}

TEST(GenomeLookTest, TheDigitOfTheGameFileNames) {
  EXPECT_EQ(BreedDigit(0, Sex::Male), 0);
  EXPECT_EQ(BreedDigit(3, Sex::Male), 3);
  EXPECT_EQ(BreedDigit(2, Sex::Female), 6);
  // A female's digit is the genus plus 4, so a male of genus 4 shares digit 4 with a female of
  // genus 0.
  EXPECT_EQ(BreedDigit(4, Sex::Male), 4) << "genus 4 as the game computes it";
  EXPECT_EQ(BreedDigit(4, Sex::Female), 8);
  EXPECT_EQ(BreedKey(2, 8), "C8");
}

TEST(GenomeLookTest, TheInstalledBreedIsFoundAsTheGameLooksForIt) {
  // The result holds the variant, the digit of the file name and whether a file was found. The
  // digit stands for sex and genus together, so falling back to the other sex or a lower genus
  // shows up in it.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int stage;
    PartBreed wanted;
    Sex sex;
    InstalledBreed found;
  };
  // A file name reads part letter, digit, stage, variant letter: a42c is digit 4, stage 2, variant
  // C. The rows fix the order of the search: younger stages of the wanted variant, then lower
  // variants, then the other sex, then a lower genus. A female of genus 3 wants digit 7, and a32a
  // with digit 3, the male of that genus, is taken before a44b of genus 0.
  const std::vector<Case> cases = {
      {"the wanted file", {"a44c.c16", "a44b.c16"}, 4, {2, 0}, Sex::Female, {2, 4, true}},
      {"a younger stage", {"a42c.c16"}, 4, {2, 0}, Sex::Female, {2, 4, true}},
      {"a younger stage of the wanted variant before a lower variant",
       {"a40c.c16", "a44b.c16"}, 4, {2, 0}, Sex::Female, {2, 4, true}},
      {"a lower variant", {"a42b.c16"}, 4, {2, 0}, Sex::Female, {1, 4, true}},
      {"no older stage", {"a45c.c16"}, 4, {2, 0}, Sex::Female, {0, 4, false}},
      {"own sex, any variant, before the other sex", {"a04c.c16", "a41a.c16"}, 4, {2, 0}, Sex::Female, {0, 4, true}},
      {"the other sex", {"a02c.c16"}, 4, {2, 0}, Sex::Female, {2, 0, true}},
      {"a lower genus: geat, ettin, grendel, norn", {"a44a.c16", "A40B.C16"}, 4, {1, 3}, Sex::Female, {1, 4, true}},
      {"a lower genus is tried only when no variant of either sex has a file",
       {"a32a.c16", "a44b.c16"}, 4, {1, 3}, Sex::Female, {0, 3, true}},
      {"genus 4, male: digit 4, which is the female norn's", {"a44a.c16"}, 4, {0, 4}, Sex::Male, {0, 4, true}},
      {"genus 4, female: digit 8", {"a84a.c16", "a44a.c16"}, 4, {0, 4}, Sex::Female, {0, 8, true}},
      {"an attachment file in the images folder does not count", {"a44c.att"}, 4, {2, 0}, Sex::Female, {0, 4, false}},
      {"nothing: genus 0, variant 0 of the own sex", {}, 6, {5, 2}, Sex::Male, {0, 0, false}},
  };
  for (const Case& c : cases) {
    // A fresh folder for each row keeps the files of one row from being found by the next.
    kavtest::TempDir dir;
    kavtest::GameFolderBuilder game(dir.path());
    // The content is just "x", so the search is judged by file names and not by pictures.
    for (const std::string& file : c.files) game.AddSprite(file, "x");
    const std::optional<FolderView> images = FolderView::Open(game.ImagesDir());
    ASSERT_TRUE(images) << c.name;
    EXPECT_EQ(FindInstalledBreed(&*images, 0, c.stage, c.wanted, c.sex), c.found) << c.name;
  }
  EXPECT_EQ(FindInstalledBreed(nullptr, 0, 4, {3, 1}, Sex::Female), (InstalledBreed{0, 4, false})) << "no folder";
}

TEST(GenomeLookTest, PuttingTheLookIntoThePartsSetsBreedsAndPigmentsOnly) {
  kavtest::TempDir dir;
  kavtest::GameFolderBuilder game(dir.path());
  AppState state;
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  const BodyPartTable& bodyParts = state.BodyParts;
  // Every part of breed A, female norn; the head of breed B only as a baby.
  for (int k = 0; k < kPartCount; ++k) game.AddSprite(SpriteBaseName(bodyParts[k].FilePart, 0, 0, 4) + ".c16", "x");
  game.AddSprite("a40b.c16", "x");
  // Region 0 asks for variant B on the head, the ears, the tail and the hair. The pigment gene
  // belongs to stage 2 alone, which lets the second call below see neutral colours.
  const Genome genome = Read(GenomeBuilder().Genus(0).Appearance(0, 1, 0).Pigment(0, 200, {.stage = 2}).End());

  PartSettingsTableType parts{};
  // The records start with values that a reset would disturb, and with two pigments, so a leftover
  // in the second slot would show in the count. The loop also fills the records past the parts.
  for (PartSettings& record : parts) {
    record.Pose = 3;
    record.XOffset = 5;
    record.Visible = false;
    record.Pigments[0].Effect = kEffectInvert;
    record.Pigments[1].Effect = kEffectTint;
  }
  const PartSettings untouched = parts[kPartCount];
  // The stage is the fourth argument here, after the variant, while LookOfGenome takes the stage
  // first.
  PutGenome(genome, Sex::Female, 1, 2, bodyParts, game.ImagesDir().string(), parts);
  for (int k = 0; k < kPartCount; ++k) {
    EXPECT_EQ(parts[k].Breed, k == 1 ? "B" : "A") << k << ": the head's parts want B, only the head has a B file";
    EXPECT_EQ(parts[k].SpeciesGender, 4) << k;
    EXPECT_EQ(parts[k].Pose, 3) << k;
    EXPECT_EQ(parts[k].XOffset, 5) << k;
    EXPECT_FALSE(parts[k].Visible) << k;
    ASSERT_EQ(PigmentCount(parts[k].Pigments), 1) << k;
    EXPECT_EQ(parts[k].Pigments[0].Effect, kEffectGenomeTint);
    // The signature holds the effect code 300, then red, green, blue, rotation and swap, then
    // seven unused parameters at 0.
    EXPECT_EQ(parts[k].Pigments[0].Signature, "$300|200|128|128|128|128|0|0|0|0|0|0|0|$");
  }
  EXPECT_EQ(parts[kPartCount], untouched) << "records past the 17 parts stay";

  // The same records are used again, so an empty list at stage 3 also proves that the tint of the
  // first call was removed.
  PutGenome(genome, Sex::Female, 1, 3, bodyParts, game.ImagesDir().string(), parts);
  EXPECT_EQ(PigmentCount(parts[0].Pigments), 0) << "neutral colours: no effect at all";
  EXPECT_EQ(parts[0].Pigments[0].Signature, "$");
}

}  // namespace
}  // namespace kav

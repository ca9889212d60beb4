// The sample game's genomes, as the build generated them: each reads as a genome, asks for its own
// breed on every part (installed in the sample for both sexes at every age) and colours the
// creature differently as a baby, an adolescent and an adult, one sex differently from the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/app_state.h"
#include "core/platform_paths.h"
#include "editor/genome_look.h"

namespace kav {
namespace {

const std::filesystem::path kGame = KAVELSTRUM_SAMPLE_DIR;

TEST(SampleGenomesTest, EachBreedHasAGenomeThatGrowsUpInColour) {
  AppState state;
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  const BodyPartTable& bodyParts = state.BodyParts;
  const std::string images = kGame.string() + ImagesSubdirText();
  for (const auto& [file, variant] : {std::pair{"norn.meadow.gen", 0}, std::pair{"norn.ember.gen", 1}}) {
    const GenomeReadResult read = ReadGenomeFile(kGame / "Genetics" / file);
    ASSERT_TRUE(read.genome) << file << ": " << read.error;
    for (Sex sex : {Sex::Male, Sex::Female}) {
      for (int stage = 0; stage < kLifeStages; ++stage) {
        const GenomeLook look = LookOfGenome(*read.genome, sex, stage, 1);
        const auto installed = InstalledBreeds(look, bodyParts, images, stage, sex);
        for (int part = 0; part < kPartCount; ++part) {
          EXPECT_EQ(look.Parts[part], (PartBreed{variant, 0})) << file << " part " << part;
          EXPECT_EQ(installed[part], (InstalledBreed{variant, BreedDigit(0, sex), true})) << file << " part " << part;
        }
      }
      const GenomeTintColours baby = LookOfGenome(*read.genome, sex, 0, 1).Colours;
      const GenomeTintColours adolescent = LookOfGenome(*read.genome, sex, 2, 1).Colours;
      const GenomeTintColours adult = LookOfGenome(*read.genome, sex, 4, 1).Colours;
      for (const GenomeTintColours& colours : {baby, adolescent, adult}) EXPECT_FALSE(colours.Neutral()) << file;
      EXPECT_NE(baby, adolescent) << file;
      EXPECT_NE(adolescent, adult) << file;
      EXPECT_TRUE(LookOfGenome(*read.genome, sex, 5, 1).Colours.Neutral()) << file << ": no genes for the old";
    }
    EXPECT_NE(LookOfGenome(*read.genome, Sex::Male, 4, 1).Colours, LookOfGenome(*read.genome, Sex::Female, 4, 1).Colours)
        << file << ": a gene of one sex";
  }
}

}  // namespace
}  // namespace kav

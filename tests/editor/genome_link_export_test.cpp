#include <gtest/gtest.h>

#include "datafiles/genome_file.h"
#include "editor/genome_link.h"
#include "support/genome_builder.h"

namespace kav {
namespace {

// An exported creature's genome is named in the status bar by the creature, and a genome file
// opened after it by its file name again.
TEST(GenomeLinkExportTest, AnExportIsNamedByItsCreatureUntilAGenomeFileReplacesIt) {
  GenomeLink link;
  const Genome genome = *GenomeFromBytes(kavtest::GenomeBuilder().Genus(0).End().Bytes()).genome;
  link.OpenExport(genome, "Bramble \u2014 male norn, adult", GenomeChoice{Sex::Male, 3});
  EXPECT_TRUE(link.InForce());
  EXPECT_EQ(link.StatusText(), "Bramble \u2014 male norn, adult");
  EXPECT_EQ(link.Choice(), (GenomeChoice{Sex::Male, 3}));
  link.Open(genome, "norn.gen", GenomeChoice{Sex::Female, 1});
  EXPECT_EQ(link.StatusText(), "Genome: norn.gen, female");
  link.OpenExport(genome, "lilo", GenomeChoice{});
  link.End();
  EXPECT_EQ(link.StatusText(), "");
}

}  // namespace
}  // namespace kav

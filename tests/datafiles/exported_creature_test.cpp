#include "datafiles/exported_creature.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/pray_file.h"
#include "support/genome_builder.h"
#include "support/pray_writer.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::BuildExport;
using kavtest::ExportSpec;
using kavtest::PrayWriter;

ExportedCreature Read(const std::string& bytes, ExportReading reading = ExportReading::Whole) {
  ExportReadResult read = ExportFromBytes(bytes, reading);
  EXPECT_TRUE(read.creature) << read.error;
  return read.creature.value_or(ExportedCreature{});
}

// C3 and Docking Station, compressed and not, the root first or last: every field reads the same.
TEST(ExportedCreatureTest, EveryFieldIsReadFromEachKindOfExport) {
  for (const bool ds : {false, true}) {
    for (const bool compressed : {true, false}) {
      for (const bool rootLast : {true, false}) {
        ExportSpec spec;
        spec.dockingStation = ds;
        spec.compressed = compressed;
        spec.rootLast = rootLast;
        SCOPED_TRACE(testing::Message() << "DS " << ds << ", compressed " << compressed << ", root last " << rootLast);
        const ExportedCreature creature = Read(BuildExport(spec));
        EXPECT_EQ(creature.RootType, ds ? "DSEX" : "EXPC");
        EXPECT_EQ(creature.DockingStation, ds);
        EXPECT_EQ(creature.Moniker, "063-wind-gvqyh-ul36x-6hf64-rdnl2");
        EXPECT_TRUE(creature.Problems.empty()) << creature.Problems.front();
        EXPECT_TRUE(creature.Mismatches.empty());
        const ExportFacts& facts = creature.Facts;
        EXPECT_EQ(facts.Name, "lilo");
        EXPECT_EQ(facts.Gender, 2);
        EXPECT_EQ(facts.Genus, 0);
        EXPECT_EQ(facts.Variant, 4);
        EXPECT_EQ(facts.LifeStage, 4);
        EXPECT_EQ(facts.LifeStageSource, FactSource::Tags);
        EXPECT_EQ(facts.AgeTicks, 69524);
        EXPECT_EQ(facts.Pregnancy, 0);
        EXPECT_EQ(facts.ExportedAt, 998726076);
        EXPECT_EQ(facts.ExportedWorldTick, 203183);
        EXPECT_EQ(facts.WorldName, "stinky");
        EXPECT_EQ(facts.WorldUid, "ship-pcnfc-evaq5-2zmqz-45yy2");
        ASSERT_TRUE(creature.OwnGenome);
        EXPECT_EQ(creature.OwnGenome->Bytes, kavtest::DefaultGenome());
        EXPECT_TRUE(creature.EmbryoGenomes.empty());
        ASSERT_TRUE(creature.History);
        EXPECT_EQ(creature.History->Events, ReadHistoryBlock(kavtest::HistoryBytes(kavtest::DefaultHistory(spec))).history->Events);
        EXPECT_EQ(creature.History->Events.back().Type, kEventExported);
        ASSERT_EQ(creature.Photos.size(), 2u);
        EXPECT_EQ(creature.Photos[0].EventIndex, 3);
        EXPECT_EQ(creature.Photos[1].EventIndex, 11);
        EXPECT_EQ(creature.History->Events[11].Photo, creature.Moniker + "-11");
        ASSERT_TRUE(creature.Photos[1].Picture);
        EXPECT_EQ(creature.Photos[1].Picture->Width, 12);
        EXPECT_EQ(creature.Photos[1].Picture->Height, 9);
        EXPECT_EQ(creature.Photos[1].Picture->Pixels[2 * 12 + 5], S16PixelColour(kavtest::TestPhotoPixel(5, 2, 11), 1));
      }
    }
  }
}

// A pregnant creature carries its embryo's genome, named after the embryo: never taken for its own,
// whichever comes first in the file.
TEST(ExportedCreatureTest, APregnantCreaturesEmbryoGenomeIsNotItsOwn) {
  for (const bool ds : {false, true}) {
    ExportSpec spec;
    spec.dockingStation = ds;
    spec.pregnancy = 1;
    spec.embryos = {"064-dusk-wqakz-8jp8y-x55bv-454mm"};
    // A second embryo's block before the creature's own.
    const std::string space = ds ? ".DSEX" : "";
    const std::string firstName = "065-dawn-aaaaa-bbbbb-ccccc-ddddd" + space + ".genetics";
    const std::string embryoName = spec.embryos[0] + space + ".genetics";
    kavtest::GenomeBuilder embryo;
    embryo.Genus(2).End();
    std::string bytes = PrayWriter().Block("GENE", firstName, embryo.Bytes(), true).Data() + BuildExport(spec).substr(4);
    const ExportedCreature creature = Read(bytes);
    ASSERT_TRUE(creature.OwnGenome);
    EXPECT_EQ(creature.OwnGenome->Bytes, kavtest::DefaultGenome());
    EXPECT_EQ(creature.EmbryoGenomes, (std::vector<std::string>{firstName, embryoName}));
    EXPECT_EQ(creature.Facts.Pregnancy, 1);
    EXPECT_EQ(creature.History->Events.rbegin()[1].Type, kEventBecamePregnant);
    EXPECT_EQ(creature.History->Events.rbegin()[1].Moniker1, spec.embryos[0]);
  }
}

TEST(ExportedCreatureTest, AnExportWithoutPhotosHasNone) {
  ExportSpec spec;
  spec.photoEvents.clear();
  const ExportedCreature creature = Read(BuildExport(spec));
  EXPECT_TRUE(creature.Photos.empty());
  EXPECT_TRUE(creature.Problems.empty());
  EXPECT_EQ(creature.Facts.Name, "lilo");
}

// Where a tag is missing or out of range, the history stands in (and the genome for the genus);
// where both give a value and they differ, the tags win and the difference is told.
TEST(ExportedCreatureTest, TheHistoryStandsInForMissingTagsAndDisagreementsAreTold) {
  ExportSpec spec;
  spec.leaveOutTags = {"Gender", "Creature Life Stage", "Creature Name", "Variant"};
  spec.genus = 9;
  const ExportedCreature fallback = Read(BuildExport(spec));
  EXPECT_EQ(fallback.Facts.Gender, 2);
  EXPECT_EQ(fallback.Facts.Name, "lilo");
  EXPECT_EQ(fallback.Facts.Variant, 4);
  // The tag's genus 9 is out of range, and so is the history's (8): the genome's genus gene says norn.
  EXPECT_EQ(fallback.Facts.Genus, 0);
  EXPECT_EQ(fallback.Facts.LifeStage, 4);
  EXPECT_EQ(fallback.Facts.LifeStageSource, FactSource::History);
  EXPECT_FALSE(fallback.Problems.empty());

  ExportSpec differing;
  differing.history = kavtest::DefaultHistory(differing);
  differing.history->gender = 1;
  differing.history->genus = 2;
  differing.history->name = "Bramble";
  const ExportedCreature creature = Read(BuildExport(differing));
  EXPECT_EQ(creature.Facts.Gender, 2);
  EXPECT_EQ(creature.Facts.Genus, 0);
  EXPECT_EQ(creature.Facts.Name, "lilo");
  EXPECT_EQ(creature.Mismatches, (std::vector<std::string>{"The tags say female, the history male",
                                                            "The tags give genus 1, the history 3",
                                                            "The tags name it \"lilo\", the history \"Bramble\""}));
}

// A sex the game does not have (modified creatures exist) is kept as it is, to be asked for.
TEST(ExportedCreatureTest, ASexOtherThanMaleOrFemaleIsKept) {
  ExportSpec spec;
  spec.gender = 3;
  const ExportedCreature creature = Read(BuildExport(spec));
  EXPECT_EQ(creature.Facts.Gender, 3);
}

// A file cut short keeps what was read before the cut and says what is missing.
TEST(ExportedCreatureTest, ATruncatedExportShowsWhatCouldBeRead) {
  ExportSpec spec;
  spec.rootLast = false;
  const std::string whole = BuildExport(spec);
  // Cut inside the second photo: the tags, history, genome and first photo stay.
  const ExportedCreature creature = Read(whole.substr(0, whole.size() - 40));
  EXPECT_EQ(creature.Facts.Name, "lilo");
  EXPECT_TRUE(creature.OwnGenome);
  ASSERT_EQ(creature.Photos.size(), 1u);
  EXPECT_TRUE(creature.Photos[0].Picture);
  ASSERT_FALSE(creature.Problems.empty());
  EXPECT_NE(creature.Problems[0].find("The file is damaged: the file is cut short"), std::string::npos)
      << creature.Problems[0];

  // Cut before the root, which the game writes last: the history names the creature.
  ExportSpec gameOrder;
  const std::string last = BuildExport(gameOrder);
  const ExportedCreature noRoot = Read(last.substr(0, last.size() - 50));
  EXPECT_EQ(noRoot.Moniker, gameOrder.moniker);
  EXPECT_FALSE(noRoot.Tags);
  EXPECT_EQ(noRoot.Facts.Name, "lilo");
  EXPECT_EQ(noRoot.Facts.LifeStage, 4);
  EXPECT_EQ(noRoot.Facts.Gender, 2);
  EXPECT_EQ(noRoot.Facts.ExportedAt, 998726076);
  EXPECT_TRUE(noRoot.OwnGenome);
  EXPECT_NE(std::find(noRoot.Problems.begin(), noRoot.Problems.end(),
                      "The root block (the creature's tags) is missing"),
            noRoot.Problems.end());

  // Cut so early that nothing is left.
  const ExportReadResult nothing = ExportFromBytes(last.substr(0, 100));
  EXPECT_FALSE(nothing.creature);
  EXPECT_NE(nothing.error.find("Nothing of the creature could be read"), std::string::npos) << nothing.error;
}

// A damaged block is named and left out; the others stay.
TEST(ExportedCreatureTest, DamagedBlocksAreLeftOutAndNamed) {
  ExportSpec spec;
  const std::string photo = kavtest::S16(2, 4, 4, {});
  const std::string bytes =
      PrayWriter()
          .Block("PHOT", spec.moniker + "-7.photo", photo, true)
          .Block("PHOT", spec.moniker + "-+8.photo", kavtest::TestPhoto(2, 2, 0), true)
          .Raw({"GLST", spec.moniker + ".glist.creature", std::string("\x78\x9c garbage", 10), 500, 1, std::nullopt})
          .Data() +
      [&] {
        ExportSpec rest = spec;
        std::string all = BuildExport(rest);
        // Leave out the history written by BuildExport: keep the blocks after it.
        const PrayIndex index = ReadPrayIndex(all);
        std::string kept;
        for (const PrayBlock& block : index.Blocks) {
          if (block.Type == "GLST") continue;
          kept += all.substr(block.DataOffset - kPrayHeaderBytes, kPrayHeaderBytes + block.Stored);
        }
        return kept;
      }();
  const ExportedCreature creature = Read(bytes);
  EXPECT_FALSE(creature.History);
  EXPECT_EQ(creature.Facts.Name, "lilo");
  EXPECT_TRUE(creature.OwnGenome);
  ASSERT_EQ(creature.Photos.size(), 3u);
  EXPECT_EQ(creature.Photos[1].EventIndex, 7);  // by event
  EXPECT_FALSE(creature.Photos[1].Picture);
  auto told = [&](const std::string& part) {
    return std::any_of(creature.Problems.begin(), creature.Problems.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(told("The history cannot be read: the compressed data"));
  EXPECT_TRUE(told("The photo of event 7 cannot be read: the photo has the unknown pixel format 2"));
  EXPECT_TRUE(told("-+8.photo\" is not named as a photo of this creature"));
}

TEST(ExportedCreatureTest, FilesThatAreNoExportOfOneCreatureAreRefused) {
  ExportSpec spec;
  const std::string good = BuildExport(spec);
  const std::string m = spec.moniker;
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"not PRAY", "RIFF" + good.substr(4), "does not start with \"PRAY\""},
      {"two roots", good + PrayWriter().Block("EXPC", m, kavtest::TagWriter().Bytes(), false).Data().substr(4),
       "two root blocks"},
      {"a root that is no moniker", PrayWriter().Block("EXPC", "lilo.creature", "", false).Data(), "is no moniker"},
      {"a root whose name breaks the line", PrayWriter().Block("EXPC", "lilo\n2", "", false).Data(), "\"lilo?2\" is no moniker"},
      {"no root", PrayWriter().Block("GENE", m + ".genetics", kavtest::DefaultGenome(), false).Data(), "no root block"},
      {"a history of another name", good + PrayWriter().Block("GLST", "other.glist.creature", "", false).Data().substr(4),
       "named after another creature"},
      {"a second history", good + PrayWriter().Block("GLST", m + ".glist.creature", "", false).Data().substr(4),
       "a second GLST"},
      {"a second engine state", good + PrayWriter().Block("CREA", m + ".creature", "", false).Data().substr(4),
       "a second CREA"},
      {"no genome of its own",
       PrayWriter().Block("EXPC", m, kavtest::TagWriter().Int("Gender", 1).Bytes(), false)
           .Block("GENE", "064-dusk-wqakz-8jp8y-x55bv-454mm.genetics", kavtest::DefaultGenome(), false)
           .Data(),
       "no genome of its own"},
  };
  for (const Case& c : cases) {
    const ExportReadResult read = ExportFromBytes(c.bytes);
    EXPECT_FALSE(read.creature) << c.what;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
  }
}

TEST(ExportedCreatureTest, AGenomeBlockThatIsNoGenomeIsNamed) {
  for (const std::string& genome : {std::string("dna2gene"), std::string("dna3gene\x02\x01")}) {
    ExportSpec spec;
    spec.genome = genome;
    const ExportedCreature creature = Read(BuildExport(spec));
    EXPECT_FALSE(creature.OwnGenome);
    ASSERT_FALSE(creature.Problems.empty());
    EXPECT_NE(creature.Problems[0].find("\"dna3\" to \"gend\""), std::string::npos) << creature.Problems[0];
    // The genus comes from the history then.
    EXPECT_EQ(creature.Facts.Genus, 0);
  }
}

// A list of creatures reads the tags and the first photo only.
TEST(ExportedCreatureTest, ASummaryReadsTheTagsAndTheFirstPhoto) {
  ExportSpec spec;
  const ExportedCreature creature = Read(BuildExport(spec), ExportReading::Summary);
  EXPECT_EQ(creature.Facts.Name, "lilo");
  EXPECT_EQ(creature.Facts.LifeStage, 4);
  EXPECT_FALSE(creature.History);
  EXPECT_FALSE(creature.OwnGenome);
  ASSERT_EQ(creature.Photos.size(), 2u);
  EXPECT_TRUE(creature.Photos[0].Picture);
  EXPECT_FALSE(creature.Photos[1].Picture);

  // With a tag missing, the history is read to stand in.
  spec.leaveOutTags = {"Creature Life Stage"};
  const ExportedCreature lacking = Read(BuildExport(spec), ExportReading::Summary);
  EXPECT_TRUE(lacking.History);
  EXPECT_EQ(lacking.Facts.LifeStage, 4);
}

TEST(ExportedCreatureTest, FilesOnDiskAreReadAndKnownByTheirFirstBytes) {
  kavtest::TempDir dir;
  const auto file = dir.WriteFile("lilo.creature", BuildExport(ExportSpec{}));
  const ExportReadResult read = ReadExportFile(file);
  ASSERT_TRUE(read.creature) << read.error;
  EXPECT_EQ(read.creature->Facts.Name, "lilo");
  EXPECT_TRUE(IsPrayFile(file));
  EXPECT_FALSE(IsPrayFile(dir.WriteFile("norn.gen", kavtest::DefaultGenome())));
  EXPECT_FALSE(IsPrayFile(dir.WriteFile("short", "PR")));
  EXPECT_FALSE(IsPrayFile(dir.path() / "missing"));
  const ExportReadResult missing = ReadExportFile(dir.path() / "missing.creature");
  EXPECT_FALSE(missing.creature);
  EXPECT_NE(missing.error.find("missing.creature"), std::string::npos);
}

}  // namespace
}  // namespace kav

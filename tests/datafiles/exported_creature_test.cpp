#include "datafiles/exported_creature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "allocation_watch.h"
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
        ASSERT_TRUE(creature.Photos[1].Readable());
        EXPECT_EQ(creature.Photos[1].Width, 12);
        EXPECT_EQ(creature.Photos[1].Height, 9);
        const std::optional<S16Photo> picture = PhotoPicture(creature.Photos[1]);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width, 12);
        EXPECT_EQ(picture->Height, 9);
        EXPECT_EQ(picture->Pixels[2 * 12 + 5], S16PixelColour(kavtest::TestPhotoPixel(5, 2, 11), 1));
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
  // Standing in is how such a file is read, not a fault of it: noted, and no problem.
  EXPECT_TRUE(fallback.Problems.empty()) << fallback.Problems.front();
  EXPECT_EQ(fallback.Notes, (std::vector<std::string>{
                                "The tags give no sex: taken from the history",
                                "The tags give no genus 1..4: taken from the genome",
                                "The tags give no life stage 0..6: taken from the history's last event that has one"}));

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
  EXPECT_TRUE(creature.Photos[0].Readable());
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
  // Without the history no event names a photo: they are listed in file order.
  ASSERT_EQ(creature.Photos.size(), 3u);
  EXPECT_EQ(creature.Photos[0].BlockName, spec.moniker + "-7.photo");
  EXPECT_FALSE(creature.Photos[0].EventIndex);
  EXPECT_FALSE(creature.Photos[0].Readable());
  EXPECT_TRUE(creature.Photos[1].Readable());
  auto told = [&](const std::string& part) {
    return std::any_of(creature.Problems.begin(), creature.Problems.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(told("The history cannot be read: the compressed data"));
  EXPECT_TRUE(told("The photo \"" + spec.moniker + "-7.photo\" cannot be read: the photo has the unknown pixel format 2"));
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
  EXPECT_TRUE(creature.Photos[0].Readable());
  EXPECT_FALSE(creature.Photos[1].Readable());

  // With a tag missing, the history is read to stand in.
  spec.leaveOutTags = {"Creature Life Stage"};
  const ExportedCreature lacking = Read(BuildExport(spec), ExportReading::Summary);
  EXPECT_TRUE(lacking.History);
  EXPECT_EQ(lacking.Facts.LifeStage, 4);
}

// The blocks of an export in file order, each as the file holds it (header and data).
std::vector<std::string> BlocksOf(const std::string& file) {
  std::vector<std::string> blocks;
  for (const PrayBlock& block : ReadPrayIndex(file).Blocks) {
    blocks.push_back(file.substr(block.DataOffset - kPrayHeaderBytes, kPrayHeaderBytes + block.Stored));
  }
  return blocks;
}

// The own genome is the block of the exact own name, wherever it lies; of two blocks of that name
// the first is kept. Without the root, the history names the creature, never a genome block that
// happens to come first (a pregnant creature's embryo).
TEST(ExportedCreatureTest, TheOwnGenomeIsChosenByNameNeverByPlace) {
  ExportSpec spec;
  kavtest::GenomeBuilder other;
  other.Genus(2).Appearance(0, 5, 2).End();
  const std::string own = spec.moniker + ".genetics";

  // A second block of the own genome's name, after the first.
  const std::string repeated = BuildExport(spec) + PrayWriter().Block("GENE", own, other.Bytes(), true).Data().substr(4);
  const ExportedCreature twice = Read(repeated);
  ASSERT_TRUE(twice.OwnGenome);
  EXPECT_EQ(twice.OwnGenome->Bytes, kavtest::DefaultGenome());
  EXPECT_TRUE(twice.EmbryoGenomes.empty());
  EXPECT_NE(std::find(twice.Problems.begin(), twice.Problems.end(),
                      "The GENE block \"" + own + "\" repeats the name of the creature's own genome: left out"),
            twice.Problems.end());

  // Cut before the root, with an embryo's genome as the file's first block.
  const std::string embryo = "064-dusk-wqakz-8jp8y-x55bv-454mm";
  spec.pregnancy = 1;
  spec.embryos = {embryo};
  const std::string whole = BuildExport(spec);
  const std::string cut = PrayWriter().Block("GENE", embryo + ".genetics", other.Bytes(), true).Data() +
                          whole.substr(4, whole.size() - 4 - 50);
  const ExportedCreature noRoot = Read(cut);
  EXPECT_EQ(noRoot.Moniker, spec.moniker);
  ASSERT_TRUE(noRoot.OwnGenome);
  EXPECT_EQ(noRoot.OwnGenome->Bytes, kavtest::DefaultGenome());
  EXPECT_EQ(noRoot.Facts.Genus, 0);

  // Without root and history the genome blocks name two creatures: none is taken for it.
  std::string genomesOnly = "PRAY";
  for (const std::string& block : BlocksOf(whole)) {
    if (block.substr(0, 4) == "GENE") genomesOnly += block;
  }
  genomesOnly = PrayWriter().Block("GENE", embryo + ".genetics", other.Bytes(), true).Data() +
                genomesOnly.substr(4) + "cut";
  const ExportReadResult guessed = ExportFromBytes(genomesOnly);
  EXPECT_FALSE(guessed.creature && guessed.creature->OwnGenome) << "an embryo's genome is never drawn as the creature";
}

// A sex the tags give is kept, whatever the history says; where the tags lack a fact and the
// history or the genome stands in, as the format means it to, the file is read whole: a note, no
// problem. Only a fact that no part of the file gives is a problem.
TEST(ExportedCreatureTest, TheTagsSexIsKeptAndStandingInIsNoProblem) {
  struct Case {
    const char* what;
    uint32_t tagGender;
    bool leaveOutGender;
    uint32_t historyGender;
    int gender;
    std::vector<std::string> notes, mismatches;
  } cases[] = {
      {"sex 3 over a female history", 3, false, 2, 3, {}, {"The tags say sex 3, the history female"}},
      {"sex 3 in both", 3, false, 3, 3, {}, {}},
      {"sex 7 over a history without one", 7, false, 0, 7, {}, {}},
      {"no sex tag", 0, true, 2, 2, {"The tags give no sex: taken from the history"}, {}},
      {"sex 0, which no creature has", 0, false, 1, 1, {"The tags give no sex: taken from the history"}, {}},
  };
  for (const Case& c : cases) {
    ExportSpec spec;
    spec.gender = c.tagGender;
    if (c.leaveOutGender) spec.leaveOutTags = {"Gender"};
    spec.history = kavtest::DefaultHistory(spec);
    spec.history->gender = c.historyGender;
    const ExportedCreature creature = Read(BuildExport(spec));
    EXPECT_EQ(creature.Facts.Gender, c.gender) << c.what;
    EXPECT_TRUE(creature.Problems.empty()) << c.what << ": " << creature.Problems.front();
    EXPECT_EQ(creature.Notes, c.notes) << c.what;
    EXPECT_EQ(creature.Mismatches, c.mismatches) << c.what;
  }
  // A life stage that neither the tags nor the history give is missing: that is a problem.
  ExportSpec spec;
  spec.leaveOutTags = {"Creature Life Stage"};
  spec.history = kavtest::DefaultHistory(spec);
  for (kavtest::EventSpec& event : spec.history->events) event.stage = -1;
  const ExportedCreature noStage = Read(BuildExport(spec));
  EXPECT_FALSE(noStage.Facts.LifeStage);
  EXPECT_EQ(noStage.Problems, std::vector<std::string>{"The tags give no life stage 0..6"});
}

// A photo belongs to the event whose own photo string names its block, exactly: "-03" is no
// photo of event 3, and a block whose number no event has is listed apart, not given an event.
TEST(ExportedCreatureTest, PhotosBelongToTheEventsWhosePhotoStringNamesThem) {
  for (const bool ds : {false, true}) {
    ExportSpec spec;
    spec.dockingStation = ds;
    spec.history = kavtest::DefaultHistory(spec);  // photographed at events 3 and 11
    spec.history->events[3].photo = spec.moniker + "-03";
    spec.history->events[5].photo = spec.moniker + "-11";  // an ageing event names the photo of event 11
    spec.history->events[11].photo.clear();
    const std::string space = ds ? ".DSEX" : "";
    const std::string bytes = PrayWriter()
                                  .Block("PHOT", spec.moniker + "-99" + space + ".photo", kavtest::TestPhoto(3, 2, 99), true)
                                  .Block("PHOT", spec.moniker + "-03" + space + ".photo", kavtest::TestPhoto(4, 2, 3), true)
                                  .Data() +
                              BuildExport(spec).substr(4);
    SCOPED_TRACE(ds ? "Docking Station" : "Creatures 3");
    const ExportedCreature creature = Read(bytes);
    struct Expected {
      std::optional<int> event;
      std::string block;
      int width;
    } expected[] = {{3, "-03", 4}, {5, "-11", 12}, {std::nullopt, "-99", 3}, {std::nullopt, "-3", 12}};
    ASSERT_EQ(creature.Photos.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(creature.Photos[i].EventIndex, expected[i].event) << i;
      EXPECT_EQ(creature.Photos[i].BlockName, spec.moniker + expected[i].block + space + ".photo") << i;
      EXPECT_EQ(creature.Photos[i].Width, expected[i].width) << i;
    }
    EXPECT_TRUE(creature.Problems.empty()) << creature.Problems.front();
  }
}

// A block of flags the format does not have, its size intact, is stepped over and named; the
// blocks after it, the root among them, are read.
TEST(ExportedCreatureTest, ABlockOfUnknownFlagsIsSteppedOverAndNamed) {
  ExportSpec spec;
  // History, engine state, genome, two photos, root.
  const std::vector<std::string> blocks = BlocksOf(BuildExport(spec));
  ASSERT_EQ(blocks.size(), 6u);
  ASSERT_EQ(blocks[1].substr(0, 4), "CREA");
  std::string bytes = "PRAY";
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i == 1) {
      bytes += PrayWriter().Raw({"CREA", spec.moniker + ".creature", "engine", 6, 6, std::nullopt}).Data().substr(4);
      continue;  // in place of the engine state
    }
    if (i == 3) {
      // Photos: one of unknown flags among them.
      bytes += PrayWriter().Raw({"PHOT", spec.moniker + "-3.photo", "?", 1, 2, std::nullopt}).Data().substr(4);
    }
    if (blocks[i].substr(4, spec.moniker.size() + 8) == spec.moniker + "-3.photo") continue;
    bytes += blocks[i];
  }
  const ExportedCreature creature = Read(bytes);
  EXPECT_EQ(creature.RootType, "EXPC");
  EXPECT_TRUE(creature.Tags);
  EXPECT_TRUE(creature.History);
  EXPECT_TRUE(creature.OwnGenome);
  ASSERT_EQ(creature.Photos.size(), 2u);
  EXPECT_FALSE(creature.Photos[0].Readable());
  EXPECT_TRUE(creature.Photos[1].Readable());
  EXPECT_EQ(creature.Problems,
            (std::vector<std::string>{"The CREA block \"" + spec.moniker + ".creature\" has unknown flags 6: stepped over",
                                      "The photo of event 3 cannot be read: it has unknown flags 2"}));
}

// Photos are unpacked and checked, but decoded only when a picture is asked for; all the blocks of
// one file together unpack to 64 MiB at most, and the photos past that are named in one line. A
// reading for drawing unpacks no photo, a list of creatures one, whether it reads or not.
TEST(ExportedCreatureTest, PhotosAreDecodedOnlyWhenAskedForWithinOneBudget) {
  constexpr int kPhotos = 40;  // of 2 MiB each unpacked: 80 MiB in all
  const std::string large = kavtest::Zlib(kavtest::S16(1, 1024, 1024, std::vector<uint16_t>(1024 * 1024, 0x07E0)));
  ExportSpec spec;
  spec.photoEvents.clear();
  spec.history = kavtest::DefaultHistory(spec);
  PrayWriter photos;
  for (int i = 0; i < kPhotos; ++i) {
    const std::string name = spec.moniker + "-" + std::to_string(100 + i);
    spec.history->events.push_back(kavtest::EventSpec{.type = 13, .photo = name});
    photos.Raw({"PHOT", name + ".photo", large, kExportPhotoMaxBytes, 1, std::nullopt});
  }
  const std::string file = photos.Data() + BuildExport(spec).substr(4);
  ASSERT_LT(file.size(), 1u << 20);

  std::optional<ExportReadResult> whole;
  EXPECT_LT(kavtest::LargestAllocationDuring([&] { whole = ExportFromBytes(file); }), 3u << 20)
      << "no photo is decoded (1024 x 1024 pixels take 4 MiB)";
  ASSERT_TRUE(whole->creature) << whole->error;
  const ExportedCreature& creature = *whole->creature;
  ASSERT_EQ(creature.Photos.size(), size_t{kPhotos});
  uint64_t unpacked = creature.OwnGenome->Bytes.size();
  size_t readable = 0;
  for (const ExportPhoto& photo : creature.Photos) {
    unpacked += photo.Data.size();
    readable += photo.Readable() ? 1 : 0;
  }
  EXPECT_LE(unpacked, kExportUnpackMaxBytes);
  EXPECT_GE(readable, 30u);
  EXPECT_TRUE(creature.Photos[readable - 1].Readable() && !creature.Photos[readable].Readable());
  EXPECT_EQ(creature.Problems, std::vector<std::string>{std::to_string(kPhotos - readable) +
                                                        " photos are not unpacked: with them the file would unpack "
                                                        "to more than 64 MiB in all"});
  const std::optional<S16Photo> picture = PhotoPicture(creature.Photos[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Pixels.size(), 1024u * 1024u);
  EXPECT_EQ(picture->Pixels[5000], S16PixelColour(0x07E0, 1));

  const ExportedCreature drawing = Read(file, ExportReading::Drawing);
  EXPECT_TRUE(drawing.OwnGenome);
  EXPECT_EQ(drawing.Photos.size(), size_t{kPhotos});
  EXPECT_TRUE(std::none_of(drawing.Photos.begin(), drawing.Photos.end(), [](const ExportPhoto& p) { return p.Readable(); }));

  // A list of creatures tries the first photo only: damaged photos are not all unpacked in turn.
  PrayWriter damaged;
  for (int i = 0; i < kPhotos; ++i) {
    damaged.Raw({"PHOT", spec.moniker + "-" + std::to_string(100 + i) + ".photo", large, 5000, 1, std::nullopt});
  }
  const ExportedCreature listed = Read(damaged.Data() + BuildExport(spec).substr(4), ExportReading::Summary);
  ASSERT_EQ(listed.Photos.size(), size_t{kPhotos});
  EXPECT_FALSE(listed.Photos[0].Problem.empty());
  EXPECT_TRUE(std::all_of(listed.Photos.begin() + 1, listed.Photos.end(),
                          [](const ExportPhoto& p) { return p.Problem.empty() && !p.Readable(); }));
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

#include "editor/genome_link.h"

#include <gtest/gtest.h>

#include "editor/apply_settings.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

class Host : public PartEditorHost {
 public:
  bool AutoSetChecked() override { return autoSet; }
  bool AutoRedrawChecked() override { return true; }
  void Make() override { ++makes; }
  void PanelsRefreshed() override {}
  bool autoSet = true;
  int makes = 0;
};

Genome RedAtBirth() {
  return GenomeFromBytes(kavtest::GenomeBuilder().Genus(0).Appearance(0, 1, 0).Pigment(0, 200).End().Bytes())
      .genome.value();
}

TEST(GenomeLinkTest, TheStatusNamesTheGenomeWhileItIsInForce) {
  GenomeLink link;
  EXPECT_FALSE(link.InForce());
  EXPECT_EQ(link.StatusText(), "");
  link.Open(RedAtBirth(), "norn.bengal46.gen", {Sex::Female, 1});
  EXPECT_TRUE(link.InForce());
  EXPECT_EQ(link.StatusText(), "Genome: norn.bengal46.gen, female");
  link.Open(RedAtBirth(), "norn.meadow.gen", {Sex::Male, 3});
  EXPECT_EQ(link.StatusText(), "Genome: norn.meadow.gen, male, variant 3");
  link.End();
  EXPECT_FALSE(link.InForce());
  EXPECT_EQ(link.StatusText(), "");
}

TEST(GenomeLinkTest, OpeningDrawsWhateverAutoredrawSaysAndANewAgeAsItSays) {
  struct Case {
    GenomeLink::LookPut why;
    bool autoRedraw;
    bool draws;
  };
  const Case cases[] = {
      {GenomeLink::LookPut::Opened, true, true},
      {GenomeLink::LookPut::Opened, false, true},
      {GenomeLink::LookPut::AgeChosen, true, true},
      {GenomeLink::LookPut::AgeChosen, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GenomeLink::DrawsAfter(c.why, c.autoRedraw), c.draws)
        << (c.why == GenomeLink::LookPut::Opened ? "opened" : "age chosen") << ", Autoredraw " << c.autoRedraw;
  }
}

// The genome beside the part editor: the user's own "Set" and "Default" end it; the "Set" that
// "Autoset" makes of a new age gives way to the genome, which follows the age.
class GenomeBesideThePartEditor : public ::testing::Test {
 protected:
  GenomeBesideThePartEditor() {
    InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
    state.InitDone = true;
    for (int32_t i = 0; i < 17; ++i) editor.Nodes.push_back({i, i == 1, false});
    editor.Mode = ApplyMode::All;
    editor.Panels.BreedKey = "C0";
    editor.BeforeApply = [this](bool set) { return link.Applying(set); };
    kavtest::GameFolderBuilder game(dir.path());
    for (const char* file : {"a00a.c16", "a00b.c16", "b00a.c16"}) game.AddSprite(file, "x");
    images = game.ImagesDir().string();
  }
  void Open() {
    link.Open(RedAtBirth(), "red.gen", {Sex::Male, 1});
    link.PutLook(0, state.BodyParts, images, state.PartSettingsTable);
  }
  // The window's order of events when the user picks an age: the genome first, then the part
  // editor's handling of the change ("Autoset"), then the genome again.
  bool PickAge() {
    link.AgeChoosing();
    editor.UserChange();
    return link.AgeChosen();
  }

  kavtest::TempDir dir;
  std::string images;
  AppState state;
  Host host;
  kavtest::FakeServices services;
  PartEditor editor{state, host, services};
  GenomeLink link;
};

TEST_F(GenomeBesideThePartEditor, AnAgeChangeIsTheGenomesWhileAnySetOrDefaultEndsIt) {
  Open();
  EXPECT_EQ(state.PartSettingsTable[1].Breed, "B");
  EXPECT_EQ(state.PartSettingsTable[0].Breed, "A");

  // With "Autoset" the age change applies no panels: every part keeps the genome's breed.
  EXPECT_TRUE(PickAge());
  EXPECT_EQ(state.PartSettingsTable[0].Breed, "A") << "the panels' C0 was not applied to all parts";
  EXPECT_EQ(host.makes, 0);
  EXPECT_TRUE(link.InForce());
  host.autoSet = false;
  EXPECT_TRUE(PickAge()) << "without Autoset too";

  // Any other user change with "Autoset" applies the panels and ends the genome.
  host.autoSet = true;
  editor.UserChange();
  EXPECT_FALSE(link.InForce());
  EXPECT_EQ(state.PartSettingsTable[0].Breed, "C");
  EXPECT_FALSE(PickAge()) << "the age no longer brings the genome back";

  Open();
  editor.Set();
  EXPECT_FALSE(link.InForce()) << "Set";
  Open();
  editor.Default();
  EXPECT_FALSE(link.InForce()) << "Default";
  EXPECT_EQ(state.PartSettingsTable[1].Breed, "A") << "and Default applied";

  // With no genome in force, an age change is the part editor's as ever.
  host.autoSet = true;
  const int makes = host.makes;
  EXPECT_FALSE(PickAge());
  EXPECT_EQ(host.makes, makes + 1);
}

}  // namespace
}  // namespace kav

/*
 * Pins down the built-in tables that InitCatalogue fills: body parts, species names, sexes and the
 * default drawing order. The parts form a tree through their Parent links, and the lookups tested
 * here walk it. Parts are known by two numbers that must not be confused, the row in BodyParts and
 * the FilePart used for file names. Changing a row's place breaks the links of the others, which
 * is why the expected values are written out in full.
 */
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include "core/app_state.h"

namespace kav {
namespace {

// Gives each test a freshly filled AppState of its own, so no test sees another's changes. Part
// turns a name into its row in BodyParts.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  }
  int Part(const char* name) { return FindPartByName(state.BodyParts, name); }
  AppState state;
};

TEST_F(CatalogueTest, WalkVisitsTheSeventeenPartsAndStopsAtTheEndMarker) {
  EXPECT_EQ(CataloguePartCount(state.BodyParts), 17);
  EXPECT_EQ(state.BodyParts[17].FilePart, -1);
  // The Head is part number 0: the end of the table is -1, not 0.
  EXPECT_EQ(state.BodyParts[1].FilePart, 0);
  // The rows after the last part are all closed in the same way, not just the first of them.
  for (int i = 17; i < kCatalogueSize; ++i) {
    EXPECT_EQ(state.BodyParts[i].FilePart, -1);
    EXPECT_EQ(state.BodyParts[i].Symmetric, -1);
    EXPECT_FALSE(state.BodyParts[i].FaceFrames);
  }
}

TEST_F(CatalogueTest, EveryPartHasItsFilePartParentAndJoints) {
  struct Row {
    const char* name;
    int filePart, parent, bodyJoint, headJoint, symmetric;
  };
  // parent and symmetric are rows of this table, while filePart is a separate numbering. Left shin
  // is row 7 with file part 3, and its parent 2 is the row of Left thigh, not file part 2.
  const Row rows[] = {
      {"Body", 1, -1, -1, 0, -1},         {"Head", 0, 0, 0, 0, -1},
      {"Left thigh", 2, 0, 2, 0, 3},      {"Right thigh", 5, 0, 4, 0, 2},
      {"Left humerus", 8, 0, 6, 0, 5},    {"Right humerus", 10, 0, 8, 0, 4},
      {"Tail root", 12, 0, 10, 0, -1},    {"Left shin", 3, 2, 0, 0, 8},
      {"Right shin", 6, 3, 0, 0, 7},      {"Left radius", 9, 4, 0, 0, 10},
      {"Right radius", 11, 5, 0, 0, 9},   {"Left foot", 4, 7, 0, 0, 12},
      {"Right foot", 7, 8, 0, 0, 11},     {"Tail tip", 13, 6, 0, 0, -1},
      {"Left ear", 14, 1, 0, 2, 15},      {"Right ear", 15, 1, 0, 4, 14},
      {"Hair", 16, 1, 0, 6, -1},
  };
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(rows[i].name);
    const BodyPartInfo& part = state.BodyParts[i];
    EXPECT_EQ(part.Name, rows[i].name);
    EXPECT_EQ(part.FilePart, rows[i].filePart);
    EXPECT_EQ(part.Parent, rows[i].parent);
    EXPECT_EQ(part.BodyJoint, rows[i].bodyJoint);
    EXPECT_EQ(part.HeadJoint, rows[i].headJoint);
    EXPECT_EQ(part.Symmetric, rows[i].symmetric);
    EXPECT_EQ(part.FaceFrames, i == 1);
    EXPECT_EQ(part.HairFrames, i == 16);
  }
}

TEST_F(CatalogueTest, SubPartsFollowTheParentLinks) {
  // SubParts gives the direct children only. PartAndDescendants also includes the part it starts
  // from: 2 leads to 7, and 7 to 11.
  EXPECT_EQ(SubParts(state.BodyParts, Part("Body")), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(SubParts(state.BodyParts, Part("Head")), (std::vector<int>{14, 15, 16}));
  EXPECT_EQ(PartAndDescendants(state.BodyParts, Part("Left thigh")), (std::vector<int>{2, 7, 11}));
  EXPECT_TRUE(SubParts(state.BodyParts, Part("Hair")).empty());
  EXPECT_EQ(PartAndDescendants(state.BodyParts, 0).size(), 17u);
}

TEST_F(CatalogueTest, MirrorPairsPointAtEachOther) {
  for (int i = 0; i < 17; ++i) {
    int mirror = state.BodyParts[i].Symmetric;
    if (mirror != -1) {
      // Going there and back must end at the start: 2 names 3, and 3 names 2. Parts without a
      // counterpart hold -1 and are skipped, as -1 is no row.
      EXPECT_EQ(state.BodyParts[mirror].Symmetric, i) << state.BodyParts[i].Name;
    }
  }
}

TEST_F(CatalogueTest, SpeciesTablesSplitMalesAndFemales) {
  const char* names[] = {"Norn", "Grendel", "Ettin", "Geat"};
  for (int d = 0; d < 8; ++d) {
    // The four names repeat for the females: 5 % 4 = 1, so number 5 is the female Grendel.
    EXPECT_EQ(state.SpeciesNames[d], names[d % 4]);
    EXPECT_EQ(state.IsMale[d], d < 4);
  }
  EXPECT_EQ(state.SpeciesNames[8], "");
}

TEST_F(CatalogueTest, DefaultDrawingOrderCoversViewsZeroToFifteenWithoutEarsAndHair) {
  const std::vector<int> expected = {6, 2, 4, 9, 0, 1, 5, 3, 7, 8, 10, 11, 12, 13};
  for (int view = 0; view < kZOrderViews; ++view) {
    for (int slot = 0; slot < kZOrderSlots; ++slot) {
      // Slots past the 14 listed parts, and all slots of views from 16 on, hold -1.
      int want = (view < 16 && slot < 14) ? expected[slot] : -1;
      ASSERT_EQ(state.ZOrderTable[view][slot], want) << "view " << view << " slot " << slot;
    }
  }
}

}  // namespace
}  // namespace kav

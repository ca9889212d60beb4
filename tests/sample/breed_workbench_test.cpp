// The breed workbench on the sample creature: a breed copied or moved to another slot, and a
// creature baked into a new breed, compose exactly as the original at every age and of both sexes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "datafiles/genome_file.h"
#include "editor/breed_change.h"
#include "editor/genome_look.h"
#include "render/c16_writer.h"
#include "render/pigments.h"
#include "support/sample_creature.h"
#include "support/strict_c16.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::SampleCreature;
using kavtest::TempDir;

// The sample folder is shared: tests that write first copy it to a temporary folder, and the
// offsets test uses it directly because it only makes plans and never runs one.
const fs::path kSample = KAVELSTRUM_SAMPLE_DIR;

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const Picture&) const = default;
};

// The pixels are copied out because the tests keep many pictures while the same creature goes on
// composing at other ages.
Picture Compose(SampleCreature& creature, int32_t age) {
  creature.globals.Age = age;
  creature.Compose();
  Picture picture{creature.canvas.Width(), creature.canvas.Height(), {}};
  picture.pixels.assign(creature.canvas.Data(), creature.canvas.Data() + static_cast<size_t>(picture.width) * picture.height);
  return picture;
}

// Only the game folder and its two subfolders are set before the scan. A scan error is reported
// with EXPECT, not ASSERT, because an ASSERT cannot be used in a function that returns a value.
BreedFiles Files(const fs::path& game) {
  AppState state;
  state.C3Dir = game.string();
  state.ImagesSubdir = ImagesSubdirText();
  state.BodyDataSubdir = BodyDataSubdirText();
  std::string error;
  BreedFiles files = BreedFiles::Scan(state, error);
  EXPECT_EQ(error, "");
  return files;
}

// Every part of breed `letter` of the sex's digit (genus norn), in pose `pose`.
void SetBreed(SampleCreature& creature, char letter, int digit, int pose) { creature.SetAll(letter, digit, pose); }

// The originals are composed before the batch runs, since a move takes the source files away. Each
// pass has its own folder, so the copy and the move both start from an unchanged sample.
TEST(BreedWorkbenchTest, ACopiedOrMovedBreedComposesAsTheOriginalAndItsGenomeNamesTheNewSlot) {
  for (bool move : {false, true}) {
    TempDir dir;
    kavtest::CopySampleGame(kSample, dir.path());
    SampleCreature before(dir.path());
    ASSERT_TRUE(before.Loaded());
    std::vector<Picture> originals;
    // The loops further down must run in this same order, because pictures are matched by position
    // alone: digit 4 at age 2 is entry kLifeStages + 2.
    for (int digit : {0, 4})
      for (int age = 0; age < kLifeStages; ++age) {
        SetBreed(before, 'B', digit, 9);
        originals.push_back(Compose(before, age));
      }

    // Breeds count from 0 for A, so the source is 1 (B) and the target is 16, which is the 'Q'
    // composed below.
    const BreedChangePlan plan = PlanBreedCopy(Files(dir.path()), BreedSlot{0, 1}, 16, move, false);
    ASSERT_EQ(plan.Refusal, "");
    ASSERT_TRUE(plan.Overwritten.empty());
    const FileBatchResult result = RunFileBatch(plan.Batch, FileSync::None);
    ASSERT_TRUE(result.Done) << result.Error;
    // The name reads part a, digit 0, age 4, breed b: a source file, which a copy keeps and a move
    // removes.
    EXPECT_EQ(fs::exists(dir.path() / "Images" / "a04b.c16"), !move);

    SampleCreature after(dir.path());
    ASSERT_TRUE(after.Loaded()) << "the game folder loads as before";
    size_t at = 0;
    for (int digit : {0, 4})
      for (int age = 0; age < kLifeStages; ++age) {
        SetBreed(after, 'Q', digit, 9);
        EXPECT_EQ(Compose(after, age), originals[at++]) << "move " << move << ", digit " << digit << ", age " << age;
      }

    // The genome of the breed, copied for slot Q, makes a creature of breed Q.
    const GenomeReadResult copied = ReadGenomeFile(dir.path() / "Genetics" / "norn.ember-q.gen");
    ASSERT_TRUE(copied.genome) << copied.error;
    const GenomeLook look = LookOfGenome(*copied.genome, Sex::Female, 4, 1);
    // Each part must point at breed 16, slot Q. A genome copied without changing its breed genes
    // would still name B, which is 1.
    for (int part = 0; part < kPartCount; ++part) EXPECT_EQ(look.Parts[part], (PartBreed{16, 0})) << part;
    EXPECT_TRUE(fs::exists(dir.path() / "Genetics" / "norn.ember.gen")) << "the genome itself stays";
  }
}

// The picture of the original creature as a sprite file can hold it: each colour taken to 5-6-5
// as the writer stores it, and a colour that would be 0 (transparent) as 1.
Picture Reduced(Picture picture) {
  for (uint32_t& pixel : picture.pixels) {
    // Undrawn pixels keep their marker. Packing it would turn the empty background into a colour,
    // and the comparison would fail there.
    if (pixel == kavtest::MemoryCanvas::kNothing) continue;
    uint16_t packed = PackPixel565(static_cast<int32_t>(pixel & 0xFF), static_cast<int32_t>((pixel >> 8) & 0xFF),
                                   static_cast<int32_t>((pixel >> 16) & 0xFF));
    // Black (0, 0, 0) packs to 0, so it is stored as 1, the lowest blue bit in 5-6-5, and decodes
    // to a very dark blue that is still drawn.
    if (packed == 0) packed = 1;
    const Rgb rgb = DecodePixel(packed, kC16Flags565);
    pixel = static_cast<uint32_t>(rgb.R | (rgb.G << 8) | (rgb.B << 16));
  }
  return picture;
}

// Parameters not given keep the slot's defaults. The list must not be longer than Param, as the
// loop does not check it.
PigmentSlot Effect(int32_t code, std::vector<int32_t> params) {
  PigmentSlot slot;
  slot.Effect = code;
  for (size_t i = 0; i < params.size(); ++i) slot.Param[i] = params[i];
  return slot;
}

// The creature of mixed breeds: the head, the ears and the hair of Ember (B), the rest Meadow (A);
// each part with its pigment list.
struct Look {
  const char* name;
  std::array<std::vector<PigmentSlot>, 2> lists;  // the head's parts, the others
  bool exact;  // only the game's tint, which works on 5-6-5 already: equal without reduction
};

void Dress(SampleCreature& creature, const Look& look, int digit, int pose) {
  for (int part = 0; part < kPartCount; ++part) {
    // The settings count the head as part 1, whereas in sprite file names the head is letter a,
    // the first.
    const bool headPart = part == 1 || part == 14 || part == 15 || part == 16;
    PartSettings& record = creature.settings[part];
    record.Breed = headPart ? "B" : "A";
    record.SpeciesGender = digit;
    record.Pose = pose;
    // Emptying the list first matters because a look fills only its leading slots, and slots of an
    // earlier look would otherwise stay active.
    record.Pigments = PigmentList{};
    const std::vector<PigmentSlot>& list = look.lists[headPart ? 0 : 1];
    for (size_t i = 0; i < list.size(); ++i) record.Pigments[i] = list[i];
    // The signature is computed from the slots, so it has to come after they are filled.
    record.Pigments[0].Signature = SignatureOfSlots(record.Pigments);
  }
}

// Each look is composed from pigments, baked into slot R, then composed again by a second creature
// that gets no pigment list here, so its colours must come from the baked files.
TEST(BreedWorkbenchTest, ABakedBreedComposesAsTheCreatureItWasBakedFromAtEveryAgeAndSex) {
  const std::vector<Look> looks = {
      {"tint and rotation", {{{Effect(kEffectTint, {200, 110, 90})}, {Effect(kEffectRotation, {40}), Effect(kEffectSwap, {200})}}}, false},
      {"range and invert", {{{Effect(kEffectRange, {0, 255, 0, 255, 0, 255, 40, 220, 10, 200, 60, 250})},
                             {Effect(kEffectInvert, {0, 128, 0})}}}, false},
      {"the game's tint only", {{{Effect(kEffectGenomeTint, {200, 128, 100, 64, 191})},
                                 {Effect(kEffectGenomeTint, {90, 160, 200, 150, 128})}}}, true},
      {"black everywhere", {{{Effect(kEffectTint, {0, 0, 0}), Effect(kEffectTint, {0, 0, 0})}, {}}}, false},
  };
  for (const Look& look : looks) {
    TempDir dir;
    kavtest::CopySampleGame(kSample, dir.path());
    SampleCreature before(dir.path());
    ASSERT_TRUE(before.Loaded());
    std::vector<Picture> originals;
    for (int digit : {0, 4})
      for (int age = 0; age < kLifeStages; ++age) {
        Dress(before, look, digit, 2);
        originals.push_back(Compose(before, age));
        ASSERT_TRUE(before.Errors().empty()) << look.name;
      }

    // The loops above leave the creature on digit 4. The bake starts from digit 0, yet files for
    // both sexes are expected from it.
    Dress(before, look, 0, 2);
    const BreedChangePlan plan =
        PlanBreedBake(Files(dir.path()), before.settings, before.fx.state.BodyParts, BreedSlot{0, 17}, false, false);
    ASSERT_EQ(plan.Refusal, "") << look.name;
    const FileBatchResult result = RunFileBatch(plan.Batch, FileSync::None);
    ASSERT_TRUE(result.Done) << look.name << ": " << result.Error;
    // That makes 204 files. Only ages 0, 2 and 4 have files; the other ages are drawn from the
    // next younger one.
    EXPECT_EQ(result.Written.size(), 17u * 3u * 2u * 2u) << "every part, the three ages, both sexes, two files each";
    // Every baked sprite file reads with the strictest readers of the game's files.
    for (const fs::path& written : result.Written) {
      if (written.extension() == ".c16") {
        EXPECT_EQ(kavtest::StrictC16Problem(kavtest::ReadWholeFile(written)), "") << look.name << ": " << written;
      }
    }

    SampleCreature after(dir.path());
    ASSERT_TRUE(after.Loaded()) << look.name;
    size_t at = 0;
    for (int digit : {0, 4})
      for (int age = 0; age < kLifeStages; ++age) {
        after.SetAll('R', digit, 2);
        const Picture baked = Compose(after, age);
        const Picture& original = originals[at++];
        EXPECT_EQ(baked, Reduced(original)) << look.name << ", digit " << digit << ", age " << age;
        // Here both comparisons must hold, so the reduction may not change a single pixel of a
        // picture made with the game's tint alone.
        if (look.exact) {
          EXPECT_EQ(baked, original) << look.name << ", digit " << digit << ", age " << age;
        }
      }
  }
}

TEST(BreedWorkbenchTest, OffsetsAreRefusedUnlessLeftOut) {
  SampleCreature creature(kSample);
  ASSERT_TRUE(creature.Loaded());
  // One nonzero offset on a single part is enough for the whole bake to be refused.
  creature.settings[5].XOffset = 3;
  const BreedFiles files = Files(kSample);
  const BreedChangePlan refused = PlanBreedBake(files, creature.settings, creature.fx.state.BodyParts, BreedSlot{0, 17}, false, false);
  EXPECT_EQ(refused.Refusal, "offsets cannot be baked into sprite files (Right humerus)");
  // A refused plan carries no writes, so there is nothing in it to run.
  EXPECT_TRUE(refused.Batch.Writes.empty());
  // The fifth argument is now true, which drops the offsets instead of refusing. The plan then
  // names the parts concerned, so the loss is not silent.
  const BreedChangePlan leftOut = PlanBreedBake(files, creature.settings, creature.fx.state.BodyParts, BreedSlot{0, 17}, true, false);
  EXPECT_EQ(leftOut.Refusal, "");
  EXPECT_EQ(leftOut.PartsWithOffsets, std::vector<std::string>{"Right humerus"});
}

}  // namespace
}  // namespace kav

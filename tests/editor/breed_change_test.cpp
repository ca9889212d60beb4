#include "editor/breed_change.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "datafiles/genome_file.h"
#include "render/c16_reader.h"
#include "render/sprite_decoder.h"
#include "support/c16_builder.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/genome_builder.h"
#include "support/strict_c16.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::C16Builder;
using kavtest::PixelCell;
using kavtest::TempDir;

// Paths with their folders as the file system tells them apart: on Windows a folder named "images"
// is the folder "Images" (the plan names the game's folders as the program's settings spell them
// there). The file names themselves are compared as written.
std::vector<std::string> AsTheSystemSees(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const fs::path& path : paths) {
    std::string folder = path.parent_path().generic_string();
#ifdef _WIN32
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    names.push_back(folder + "/" + path.filename().generic_string());
  }
  return names;
}

// The pixel values of every image of a sprite file, transparent pixels as nothing.
std::vector<std::vector<PixelCell>> Pixels(const std::string& bytes, uint32_t* flags = nullptr) {
  SpriteHeader header;
  SpriteIndex index;
  kavtest::RecordingLog log;
  const std::span<const uint8_t> span = kavtest::ByteSpan(bytes);
  ReadImageFromBytes(span, "baked", header, index, log);
  if (flags) *flags = header.Flags;
  std::vector<std::vector<PixelCell>> images;
  for (const SpriteIndexEntry& entry : index) {
    struct Sink : RunSink {
      std::vector<PixelCell> cells;
      int32_t width = 0;
      bool ColourRun(int32_t row, int32_t column, const uint8_t* p, int32_t count) override {
        for (int32_t i = 0; i < count; ++i)
          cells[static_cast<size_t>(row * width + column + i)] = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        return true;
      }
    } sink;
    sink.width = entry.Width;
    sink.cells.assign(static_cast<size_t>(entry.Width * entry.Height), std::nullopt);
    WalkImageRuns(span.subspan(static_cast<size_t>(entry.DataOffset)), entry.Width, entry.Height, sink);
    images.push_back(sink.cells);
  }
  return images;
}

PigmentList ListOf(std::vector<PigmentSlot> slots) {
  PigmentList list{};
  for (size_t i = 0; i < slots.size(); ++i) list[i] = slots[i];
  return list;
}

PigmentSlot Effect(int32_t code, std::vector<int32_t> params) {
  PigmentSlot slot;
  slot.Effect = code;
  for (size_t i = 0; i < params.size(); ++i) slot.Param[i] = params[i];
  return slot;
}

// A 5-5-5 file: a white pixel, a black one (value 0 inside a colour run: drawn), a grey one and a
// transparent one, in two images.
std::string SmallSprite() {
  C16Builder builder(false);
  const PixelCell white = kavtest::Pixel555(248, 248, 248), grey = kavtest::Pixel555(128, 64, 32);
  builder.AddImage({{white, PixelCell(0)}, {grey, std::nullopt}});
  builder.AddImage({{std::nullopt, grey, white}});
  return builder.Bytes();
}

TEST(BreedBakeTest, ColoursEveryDrawnPixelAndWritesABlackOneAsOne) {
  struct Case {
    const char* name;
    PigmentList pigments;
    std::vector<std::vector<PixelCell>> expected;
  };
  const PixelCell white565 = kavtest::Pixel565(248, 248, 248), grey565 = kavtest::Pixel565(128, 64, 32);
  const std::vector<Case> cases = {
      {"no pigments: the same colours as 5-6-5, black as 1", {},
       {{white565, 1, grey565, std::nullopt}, {std::nullopt, grey565, white565}}},
      // Inverted, white is 7, 7, 7, of which 5-6-5 keeps one step of green (value 32); black
      // becomes 255, 255, 255.
      {"inverted", ListOf({Effect(kEffectInvert, {0, 0, 0})}),
       {{PixelCell(32), PixelCell(0xFFFF), kavtest::Pixel565(127, 191, 223), std::nullopt},
        {std::nullopt, kavtest::Pixel565(127, 191, 223), PixelCell(32)}}},
      // Two tints of -128 each make every channel negative, black once clamped: 0, written as 1.
      {"tinted to black everywhere", ListOf({Effect(kEffectTint, {0, 0, 0}), Effect(kEffectTint, {0, 0, 0})}),
       {{PixelCell(1), PixelCell(1), PixelCell(1), std::nullopt}, {std::nullopt, PixelCell(1), PixelCell(1)}}},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<std::string> baked = BakeSpriteBytes(SmallSprite(), c.pigments, why);
    ASSERT_TRUE(baked) << c.name << ": " << why;
    uint32_t flags = 0;
    EXPECT_EQ(Pixels(*baked, &flags), c.expected) << c.name;
    EXPECT_EQ(flags, kC16Flags565) << c.name;
    EXPECT_EQ(kavtest::StrictC16Problem(*baked), "") << c.name;
  }
  std::string why;
  EXPECT_FALSE(BakeSpriteBytes(SmallSprite().substr(0, 20), {}, why));
  EXPECT_NE(why.find("damaged"), std::string::npos) << why;
}

TEST(BreedCopyTest, GenomeCopiesAreNamedForTheSlotAndPointAtIt) {
  EXPECT_EQ(GenomeCopyName("norn.meadow.gen", 16), "norn.meadow-q.gen");
  EXPECT_EQ(GenomeCopyName("Ember.GEN", 1), "Ember-b.GEN");
  // Slot norn A by an appearance gene of the head, another of slot grendel A, one whose variant
  // wraps (26 is 0), and one of slot norn C.
  const std::string bytes = kavtest::GenomeBuilder()
                                .Genus(0)
                                .Appearance(0, 0, 0)
                                .Appearance(1, 0, 1)
                                .Appearance(2, 26, 0)
                                .Appearance(3, 2, 0)
                                .End()
                                .Bytes();
  const std::optional<std::string> moved = RetargetGenome(bytes, BreedSlot{0, 0}, 16);
  ASSERT_TRUE(moved);
  const GenomeReadResult read = GenomeFromBytes(*moved);
  ASSERT_TRUE(read.genome) << read.error;
  const GenomeLook look = LookOfGenome(*read.genome, Sex::Male, 0, 1);
  EXPECT_EQ(look.Parts[1], (PartBreed{16, 0})) << "the head: norn Q";
  EXPECT_EQ(look.Parts[0], (PartBreed{0, 1})) << "the body stays grendel A";
  EXPECT_EQ(look.Parts[2], (PartBreed{16, 0})) << "the legs (variant 26 read as A): norn Q";
  EXPECT_EQ(look.Parts[4], (PartBreed{2, 0})) << "the arms stay norn C";
  EXPECT_FALSE(RetargetGenome(bytes, BreedSlot{0, 5}, 16)) << "no gene names norn F";
  EXPECT_FALSE(RetargetGenome("not a genome", BreedSlot{0, 0}, 16));
}

TEST(BreedCopyTest, PlansRefuseWhatCannotBeDoneAndListWhatWouldBeOverwritten) {
  TempDir dir;
  kavtest::GameFolderBuilder game(dir.path());
  game.AddSprite("a04a.c16", "A");
  game.AddSprite("A44A.C16", "A");
  game.AddAttachment("a04a.att", "A");
  game.AddSprite("a04q.c16", "Q");
  game.AddSprite("b14q.c16", "grendel Q");
  kavtest::GenomeBuilder().Genus(0).Appearance(0, 0, 0).End().Write(dir.path() / "Genetics" / "norn.x.gen");
  dir.WriteFile("Genetics/norn.x-q.gen", "old copy");
  AppState state;
  state.C3Dir = dir.str();
  state.ImagesSubdir = ImagesSubdirText();
  state.BodyDataSubdir = BodyDataSubdirText();
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state, error);
  ASSERT_EQ(error, "");

  EXPECT_EQ(PlanBreedCopy(files, BreedSlot{0, 0}, 0, false, false).Refusal, "the breed is in slot norn A already");
  EXPECT_EQ(PlanBreedCopy(files, BreedSlot{0, 3}, 4, false, false).Refusal, "slot norn D holds no breed");

  const BreedChangePlan asked = PlanBreedCopy(files, BreedSlot{0, 0}, 16, false, false);
  EXPECT_EQ(asked.Refusal, "");
  EXPECT_EQ(AsTheSystemSees(asked.Overwritten),
            AsTheSystemSees({game.ImagesDir() / "a04q.c16", dir.path() / "Genetics" / "norn.x-q.gen"}))
      << "the grendel's slot Q is another slot";
  EXPECT_TRUE(asked.Batch.Writes.empty()) << "nothing is written before the user agreed";
  EXPECT_EQ(AsTheSystemSees(asked.NewFiles),
            AsTheSystemSees({game.ImagesDir() / "A44Q.C16", game.ImagesDir() / "a04q.c16", game.BodyDataDir() / "a04q.att",
                             dir.path() / "Genetics" / "norn.x-q.gen"}))
      << "names in the style of their sources";

  const BreedChangePlan moved = PlanBreedCopy(files, BreedSlot{0, 0}, 16, true, true);
  EXPECT_EQ(moved.Batch.Writes.size(), 4u);
  EXPECT_EQ(moved.Batch.TakeAway.size(), 5u) << "the two files replaced and the move's three sources";
}

TEST(BreedNamesTest, NamesFollowACopyAMoveAndABake) {
  BreedNameTable names{};
  names[0][0] = "Meadow norn";
  names[0][4] = "Meadow norn (f)";
  CarryBreedNames(names, BreedSlot{0, 0}, 16, false);
  EXPECT_EQ(names[16][0], "Meadow norn");
  EXPECT_EQ(names[16][4], "Meadow norn (f)");
  EXPECT_EQ(names[0][0], "Meadow norn");
  CarryBreedNames(names, BreedSlot{0, 16}, 17, true);
  EXPECT_EQ(names[17][0], "Meadow norn");
  EXPECT_EQ(names[16][0], "");
  NameBakedBreed(names, BreedSlot{3, 25}, "Sun \"geat\"\n");
  EXPECT_EQ(names[25][3], "Sun geat");
  EXPECT_EQ(names[25][7], "Sun geat");
}

}  // namespace
}  // namespace kav

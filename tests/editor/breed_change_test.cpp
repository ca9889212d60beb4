#include "editor/breed_change.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_batch.h"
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


// A small game folder: norn breed A (two sprite files and an attachment file, their bytes standing
// for themselves), a genome whose head names it, and whatever a test adds.
struct SmallGame {
  SmallGame() {
    game.AddSprite("a04a.c16", "head A");
    game.AddSprite("b04a.c16", "body A");
    game.AddAttachment("a04a.att", "points A");
    game.AddGenome("norn.meadow.gen", kavtest::GenomeBuilder().Genus(0).Appearance(0, 0, 0).End().Bytes());
  }
  BreedFiles Files() const {
    AppState state;
    state.C3Dir = dir.str();
    state.ImagesSubdir = ImagesSubdirText();
    state.BodyDataSubdir = BodyDataSubdirText();
    std::string error;
    BreedFiles files = BreedFiles::Scan(state, error);
    EXPECT_EQ(error, "");
    return files;
  }
  TempDir dir;
  kavtest::GameFolderBuilder game{dir.path()};
};

std::vector<std::string> FileNames(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const fs::path& path : paths) names.push_back(path.filename().string());
  return names;
}

// What a copy into slot Q replaces: a free slot is not "in use" because a genome copy of the new
// name stands already (that copy is named as such); a slot in use loses its files and the genome
// copies made for it before, but not a genome merely named like a copy, nor a copy for another slot.
TEST(BreedCopyTest, SaysWhatIsReplacedAndTakesTheOldGenomeCopiesOfAReplacedSlot) {
  const std::string namesQ = kavtest::GenomeBuilder().Genus(0).Appearance(1, 16, 0).End().Bytes();
  const std::string namesR = kavtest::GenomeBuilder().Genus(0).Appearance(1, 17, 0).End().Bytes();
  {
    SmallGame free;
    free.game.AddGenome("norn.meadow-q.gen", namesQ);
    const BreedChangePlan plan = PlanBreedCopy(free.Files(), BreedSlot{0, 0}, 16, false, false);
    EXPECT_FALSE(plan.TargetInUse);
    EXPECT_EQ(FileNames(plan.Overwritten), std::vector<std::string>{"norn.meadow-q.gen"});
    EXPECT_EQ(ReplacedText(plan, BreedSlot{0, 16}, 5),
              "slot norn Q is free, but the genome copy norn.meadow-q.gen already exists");
  }
  SmallGame used;
  used.game.AddSprite("a04q.c16", "head Q");
  used.game.AddGenome("norn.ember-q.gen", namesQ);   // a copy made for Q before: it goes with the slot
  used.game.AddGenome("norn.ember-r.gen", namesQ);   // named for R: not Q's copy
  used.game.AddGenome("norn.sky-q.gen", namesR);     // named for Q, but its genes name R
  used.game.AddGenome("norn.mine.gen", namesQ);      // the player's own genome for Q
  const BreedChangePlan asked = PlanBreedCopy(used.Files(), BreedSlot{0, 0}, 16, false, false);
  EXPECT_TRUE(asked.TargetInUse);
  EXPECT_EQ(FileNames(asked.Overwritten), (std::vector<std::string>{"a04q.c16", "norn.ember-q.gen"}));
  EXPECT_EQ(ReplacedText(asked, BreedSlot{0, 16}, 1), "slot norn Q is in use (a04q.c16 and 1 more)");

  const BreedChangePlan replaced = PlanBreedCopy(used.Files(), BreedSlot{0, 0}, 16, false, true);
  const FileBatchResult result = RunFileBatch(replaced.Batch, FileSync::None);
  ASSERT_TRUE(result.Done) << result.Error;
  const fs::path genetics = used.game.GeneticsDir();
  EXPECT_FALSE(fs::exists(genetics / "norn.ember-q.gen"));
  for (const char* kept : {"norn.ember-r.gen", "norn.sky-q.gen", "norn.mine.gen", "norn.meadow-q.gen"})
    EXPECT_TRUE(fs::exists(genetics / kept)) << kept;
}

// A copy names every genome it cannot read instead of passing over it; the rest is copied.
TEST(BreedCopyTest, NamesTheGenomesItCannotRead) {
  SmallGame game;
  game.game.AddGenome("broken.gen", "not a genome at all");
  game.game.AddGenome("huge.gen", "dna3" + std::string(kGenomeFileMaxBytes, 'x'));
  const BreedChangePlan plan = PlanBreedCopy(game.Files(), BreedSlot{0, 0}, 16, false, false);
  ASSERT_EQ(plan.Refusal, "");
  ASSERT_EQ(plan.Warnings.size(), 2u);
  EXPECT_EQ(plan.Warnings[0].substr(0, 11), "the genome ");
  EXPECT_NE(plan.Warnings[0].find((game.game.GeneticsDir() / "broken.gen").string() + " cannot be read ("),
            std::string::npos) << plan.Warnings[0];
  EXPECT_NE(plan.Warnings[1].find((game.game.GeneticsDir() / "huge.gen").string() + " cannot be read ("),
            std::string::npos) << plan.Warnings[1];
  EXPECT_EQ(FileNames(plan.NewFiles), (std::vector<std::string>{"a04q.c16", "b04q.c16", "a04q.att", "norn.meadow-q.gen"}));
}

// The copied genome points at the new slot only through genes whose payload is their own: where
// the next gene's marker starts inside an appearance gene's payload, or an earlier gene's payload
// runs over it, writing the byte would change another gene, and the gene is left alone. The genome
// then reads the same genes with the same payloads, but for the rewritten variant bytes.
TEST(BreedCopyTest, RewritesOnlyTheBytesOfGenesReadAsGenes) {
  struct Case {
    const char* name;
    std::string bytes;
    BreedSlot from;
    size_t rewritten;
  };
  const std::vector<Case> cases = {
      {"genes one after another", kavtest::GenomeBuilder().Genus(0).Appearance(0, 0, 0).Appearance(2, 0, 0).End().Bytes(),
       BreedSlot{0, 0}, 2},
      // The first gene's payload is a zero byte and the next gene's "ge": variant 'g' (103) reads as
      // Z, genus 'e' (101) as grendel.
      {"the next gene's marker in the payload",
       kavtest::GenomeBuilder().Gene(2, 2, std::string(1, '\0')).Appearance(1, 3, 0).End().Bytes(), BreedSlot{1, 25}, 0},
      // A genus gene without its 65 payload bytes: its payload is the appearance gene after it.
      {"an earlier gene's payload over it",
       kavtest::GenomeBuilder().Gene(2, 1, "").Appearance(0, 0, 0).Raw(std::string(70, '\1')).End().Bytes(),
       BreedSlot{0, 0}, 0},
  };
  for (const Case& c : cases) {
    const GenomeReadResult before = GenomeFromBytes(c.bytes);
    ASSERT_TRUE(before.genome) << c.name;
    const std::string out = RetargetGenome(c.bytes, c.from, 16).value_or(c.bytes);
    const GenomeReadResult after = GenomeFromBytes(out);
    ASSERT_TRUE(after.genome) << c.name;
    ASSERT_EQ(after.genome->Genes.size(), before.genome->Genes.size()) << c.name;
    size_t rewritten = 0;
    for (size_t i = 0; i < before.genome->Genes.size(); ++i) {
      const Gene& was = before.genome->Genes[i];
      const Gene& is = after.genome->Genes[i];
      EXPECT_EQ(is, was) << c.name << ": gene " << i;
      std::string payload(after.genome->Payload(is));
      if (payload != before.genome->Payload(was)) {
        ++rewritten;
        EXPECT_TRUE(is.Type == kGeneTypeCreature && is.Subtype == kGeneAppearance && payload[1] == 16) << c.name << ": gene " << i;
        payload[1] = before.genome->Payload(was)[1];
        EXPECT_EQ(payload, before.genome->Payload(was)) << c.name << ": gene " << i << " changed beyond its variant";
      }
    }
    EXPECT_EQ(rewritten, c.rewritten) << c.name;
  }
}

// A folder or a pipe where a file of the breed should be is named and stops the copy and the bake,
// which would otherwise leave it out of the new slot unseen.
TEST(BreedCopyTest, EntriesOfTheSlotThatAreNoFilesStopTheChange) {
  SmallGame game;
  fs::create_directory(game.game.ImagesDir() / "c04a.c16");
  ASSERT_TRUE(kavtest::MakeNoFile(game.game.BodyDataDir() / "b04a.att"));
  const BreedFiles files = game.Files();
  // Named in the folders' spelling the program found (on Windows it finds them as it writes them).
  const std::string folder = (files.ImagesFolder() / "c04a.c16").string(), pipe = (files.BodyDataFolder() / "b04a.att").string();
  for (bool move : {false, true}) {
    const BreedChangePlan plan = PlanBreedCopy(files, BreedSlot{0, 0}, 16, move, true);
    EXPECT_EQ(plan.Refusal, folder + ", " + pipe + " are not files (in slot norn A)") << "move " << move;
    EXPECT_TRUE(plan.Batch.Writes.empty() && plan.Batch.TakeAway.empty());
  }
  PartSettingsTableType parts{};
  BodyPartTable bodyParts;
  SpeciesNameTable species;
  IsMaleTable male;
  ZOrderTableType order;
  InitCatalogue(bodyParts, species, male, order);
  for (PartSettings& part : parts) part.Breed = "A";
  const BreedChangePlan bake = PlanBreedBake(files, parts, bodyParts, BreedSlot{0, 16}, false, true);
  EXPECT_EQ(bake.Refusal, pipe + ", " + folder + " are not files (files of the creature's breeds)");
}

// Symbolic links are treated alike by every change: a link to a file inside the game's folders is
// read through and written through (the link stays, the file it points to takes the new bytes); a
// move takes away the link itself, never its target; a link pointing outside the game's folders is
// refused, named, and nothing is written.
TEST(BreedCopyTest, LinksAreReadAndWrittenThroughAndAMoveTakesTheLinkItself) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem of the MinGW runtime cannot make symbolic links (and Windows lets only "
                  "privileged users make them)";
#endif
  SmallGame game;
  const fs::path images = game.game.ImagesDir();
  fs::create_directory(images / "store");
  std::ofstream(images / "store" / "body.c16") << "body A behind a link";
  std::ofstream(images / "store" / "head-q.c16") << "head Q behind a link";
  fs::remove(images / "b04a.c16");
  fs::create_symlink("store/body.c16", images / "b04a.c16");
  fs::create_symlink("store/head-q.c16", images / "a04q.c16");

  const BreedChangePlan moved = PlanBreedCopy(game.Files(), BreedSlot{0, 0}, 16, true, true);
  ASSERT_EQ(moved.Refusal, "");

  const FileBatchResult result = RunFileBatch(moved.Batch, FileSync::None);
  ASSERT_TRUE(result.Done) << result.Error;
  auto tree = kavtest::FolderTree(game.dir.path());
  EXPECT_EQ(tree["Images/b04q.c16"], "body A behind a link") << "the new file holds what the link pointed to";
  EXPECT_EQ(tree.count("Images/b04a.c16"), 0u) << "the moved link is gone";
  EXPECT_EQ(tree["Images/store/body.c16"], "body A behind a link") << "what it pointed to stays";
  EXPECT_EQ(tree["Images/a04q.c16"], "link to store/head-q.c16") << "the replaced link stays";
  EXPECT_EQ(tree["Images/store/head-q.c16"], "head A") << "its file took the new bytes";

  SmallGame outside;
  std::ofstream(outside.dir.path() / "elsewhere.c16") << "not in the game's folders";
  fs::remove(outside.game.ImagesDir() / "b04a.c16");
  fs::create_symlink(outside.dir.path() / "elsewhere.c16", outside.game.ImagesDir() / "b04a.c16");
  for (bool move : {false, true}) {
    const BreedChangePlan plan = PlanBreedCopy(outside.Files(), BreedSlot{0, 0}, 16, move, false);
    EXPECT_EQ(plan.Refusal, (outside.game.ImagesDir() / "b04a.c16").string() + " is a link to " +
                                (outside.dir.path() / "elsewhere.c16").string() + ", outside the game's folders")
        << "move " << move;
    EXPECT_TRUE(plan.Batch.Writes.empty());
  }
  // A replaced file that is a link to a file the copy reads would overwrite the breed copied.
  SmallGame onItself;
  fs::create_symlink("a04a.c16", onItself.game.ImagesDir() / "a04q.c16");
  EXPECT_EQ(PlanBreedCopy(onItself.Files(), BreedSlot{0, 0}, 16, false, true).Refusal,
            (onItself.game.ImagesDir() / "a04q.c16").string() + " is a link to " +
                (onItself.game.ImagesDir() / "a04a.c16").string() + ", a file the change reads");
}

}  // namespace
}  // namespace kav

/*
 * Builds small game folders in temporary directories and checks what the breed report says about
 * the files of a slot. WriteBreed lays down whole breeds from SpriteBytes and Attachment, a test
 * may then change some files, and ReportOn scans the folder and makes the report, from which At
 * picks one place to compare as text. Every change to the folder has to come before ReportOn,
 * which does the scan. The parser of file names is tested apart, with no files on disk.
 */
#include "editor/breed_slots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "support/att_fixtures.h"
#include "support/c16_builder.h"
#include "support/game_folder_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::C16Builder;
using kavtest::GameFolderBuilder;
using kavtest::TempDir;

// A sprite file of `count` images, each `width` x `height` (all drawn), in 5-6-5 or 5-5-5.
std::string SpriteBytes(int count, int width = 6, int height = 5, bool format565 = true,
                        const std::function<std::pair<int, int>(int)>& sizeOf = {}) {
  C16Builder builder(format565);
  for (int image = 0; image < count; ++image) {
    // A given sizeOf is asked with the image's index, counted from 0, and overrides width and
    // height, so a case can make single images differ in size.
    const auto [w, h] = sizeOf ? sizeOf(image) : std::pair<int, int>{width, height};
    builder.AddImage(kavtest::PixelRows(static_cast<size_t>(h), std::vector<kavtest::PixelCell>(static_cast<size_t>(w), 0x1234)));
  }
  return builder.Bytes();
}

// Sixteen lines of points inside a 6 x 5 image.
std::string Attachment(int32_t part) {
  // Each point takes two numbers, so a line holds 10 for part 0, 12 for part 1 and 4 for the other
  // parts. Every point is (2, 2), inside the default 6 x 5 images, so an unchanged breed gives no
  // finding about its points.
  std::vector<std::vector<int>> lines(16, std::vector<int>(static_cast<size_t>(2 * (part == 0 ? 5 : part == 1 ? 6 : 2)), 2));
  return kavtest::AttachmentText(lines);
}

// Part 0 is 'a' and part 16 is 'q': part 2, digit 0, stage 4, letter q and ".c16" give "c04q.c16".
// For a norn, digit 0 is the male and 4 the female.
std::string Name(int32_t part, int digit, int stage, char letter, const char* extension) {
  return std::string(1, static_cast<char>('a' + part)) + std::to_string(digit) + std::to_string(stage) + letter + extension;
}

// A complete breed of norn slot Q, stages `stages`, sexes `digits`: every part's sprite and
// attachment file.
void WriteBreed(GameFolderBuilder& game, char letter, const std::vector<int>& stages, const std::vector<int>& digits) {
  for (int32_t part = 0; part < kBreedFileParts; ++part)
    for (int stage : stages)
      for (int digit : digits) {
        // The image count follows the part, because one fixed count would be reported as too few
        // images for the parts that need more.
        game.AddSprite(Name(part, digit, stage, letter, ".c16"), SpriteBytes(ImagesNeeded(part)));
        game.AddAttachment(Name(part, digit, stage, letter, ".att"), Attachment(part));
      }
}

BreedReport ReportOn(const fs::path& root, ReportFilter filter = {}) {
  AppState state;
  state.C3Dir = root.string();
  state.ImagesSubdir = ImagesSubdirText();
  state.BodyDataSubdir = BodyDataSubdirText();
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state, error);
  // A scan error fails the test without stopping it; the report is still made from what the scan
  // returned.
  EXPECT_EQ(error, "");
  return MakeBreedReport(files, filter);
}

// The result refers into the slot's own findings, so the report has to outlive it. A place that is
// not listed throws, which fails the test, as there is no finding to refer to.
const SlotFinding& At(const SlotReport& slot, int32_t part, int stage, Sex sex) {
  for (const SlotFinding& f : slot.Findings)
    if (f.FilePart == part && f.Stage == stage && f.sex == sex) return f;
  throw std::runtime_error("no finding");
}

TEST(BreedFileNameTest, ReadsTheGamesNamesWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool valid;
    BreedFileName parsed;
  };
  // The limits of each position: part letters end at q, so r is refused; the digit goes up to 7,
  // so 8 is refused; the stage may be 9 although a breed has stages 0 to 6 here. Letters count
  // from 0, which makes q 16 and Z 25.
  const std::vector<Case> cases = {
      {"a04q.c16", true, {0, 0, 4, 16}}, {"Q76Z.C16", true, {16, 7, 6, 25}}, {"b49a.c16", true, {1, 4, 9, 0}},
      {"r04a.c16", false, {}},           {"a84a.c16", false, {}},           {"a0xa.c16", false, {}},
      {"a04a.att", false, {}},           {"a04a1.c16", false, {}},          {"a04.c16", false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<BreedFileName> read = ParseBreedFileName(c.name, ".c16");
    ASSERT_EQ(read.has_value(), c.valid) << c.name;
    if (!read) continue;
    EXPECT_EQ(read->FilePart, c.parsed.FilePart) << c.name;
    EXPECT_EQ(read->Digit, c.parsed.Digit) << c.name;
    EXPECT_EQ(read->Stage, c.parsed.Stage) << c.name;
    EXPECT_EQ(read->Letter, c.parsed.Letter) << c.name;
  }
}

TEST(BreedReportTest, ACompleteSlotAndTheFreeSlotsOfEachGenus) {
  TempDir dir;
  GameFolderBuilder game(dir.path());
  WriteBreed(game, 'q', {0, 1, 2, 3, 4, 5, 6}, {0, 4});
  // One file is enough for a slot to be listed: digit 1 is the male of genus 1, and b is letter 1.
  game.AddSprite("a10b.c16", SpriteBytes(192));  // a grendel head of slot B
  const BreedReport report = ReportOn(dir.path());
  ASSERT_EQ(report.Slots.size(), 2u);
  EXPECT_EQ(report.Slots[0].Slot, (BreedSlot{0, 16}));
  EXPECT_EQ(SlotSummaryText(report.Slots[0]), "complete");
  // One finding stands for a part, stage and sex and holds both its sprite and its attachment
  // file, so the 476 files give 238 findings.
  EXPECT_EQ(report.Slots[0].Findings.size(), 17u * 7u * 2u);
  EXPECT_EQ(FindingText(At(report.Slots[0], 0, 4, Sex::Female).Sprite), "a44q.c16 (192 of 192 images, 5-6-5)");
  EXPECT_EQ(report.Slots[1].Slot, (BreedSlot{1, 1}));
  // Each genus has 26 letters of its own: norn Q and grendel B take one each from their genus, and
  // genus 2 keeps all of them.
  EXPECT_EQ(report.FreeSlots[0].size(), 25u);
  EXPECT_EQ(report.FreeSlots[1].size(), 25u);
  EXPECT_EQ(report.FreeSlots[2].size(), 26u);
  const BreedReport onlyGrendels = ReportOn(dir.path(), ReportFilter{1, std::nullopt});
  ASSERT_EQ(onlyGrendels.Slots.size(), 1u);
  EXPECT_EQ(onlyGrendels.Slots[0].Slot, (BreedSlot{1, 1}));
  // The second filter field is the slot letter; 3 is D, which no genus uses here.
  EXPECT_TRUE(ReportOn(dir.path(), ReportFilter{std::nullopt, 3}).Slots.empty());
}

// What the report finds, case by case, in small game folders: each case changes a complete norn
// breed Q (stages 0, 2, 4; both sexes) and names one place and what the report says there.
TEST(BreedReportTest, FindsMissingAndDamagedFiles) {
  struct Case {
    const char* name;
    // Runs after the complete breed is written; left empty, the breed stays as it is.
    std::function<void(GameFolderBuilder&)> change;
    int32_t part;
    int stage;
    Sex sex;
    std::string sprite;      // FindingText of the sprite file
    std::string attachment;  // FindingText of the attachment file
    // Counts over the whole slot, not just the place named by part, stage and sex.
    std::string summary;
  };
  const std::string fallBacks = "272 files fall back";  // stages 1, 3, 5, 6: 17 parts x 4 x 2 sexes x 2 files
  const std::vector<Case> cases = {
      {"a missing stage takes the next younger one", {}, 0, 3, Sex::Male,
       "missing → the game uses a02q.c16", "missing → the game uses a02q.att", fallBacks},
      {"the other sex only",
       [](GameFolderBuilder& g) {
         // Three stages of two files each go missing for the male, on top of the 272: 278.
         for (int stage : {0, 2, 4}) {
           fs::remove(g.ImagesDir() / Name(2, 0, stage, 'q', ".c16"));
           fs::remove(g.BodyDataDir() / Name(2, 0, stage, 'q', ".att"));
         }
       },
       2, 2, Sex::Male, "missing → the game uses c42q.c16", "missing → the game uses c42q.att", "278 files fall back"},
      {"nothing of the part at all: another slot of the genus",
       [](GameFolderBuilder& g) {
         for (int stage : {0, 2, 4})
           for (int digit : {0, 4}) {
             // Three stages, two sexes and two files make 12 more missing files: 284. The count
             // includes the attachment files for which the game finds nothing, so "fall back"
             // there covers every missing file.
             fs::remove(g.ImagesDir() / Name(13, digit, stage, 'q', ".c16"));
             fs::remove(g.BodyDataDir() / Name(13, digit, stage, 'q', ".att"));
           }
         // Only a sprite is added in slot C, so the sprite finds a substitute and the attachment
         // file does not.
         g.AddSprite("n04c.c16", SpriteBytes(16));
       },
       13, 4, Sex::Female, "missing → the game uses n04c.c16", "missing → the game finds none", "284 files fall back"},
      {"a damaged attachment file",
       [](GameFolderBuilder& g) { g.AddAttachment("d04q.att", "1 2 3 4\r\n5 6 7 8\r\n"); },
       3, 4, Sex::Male, "d04q.c16 (16 of 16 images, 5-6-5)",
       "d04q.att; damaged: it has 2 lines where the 16 poses need 16", fallBacks + ", 1 damaged"},
      {"a short sprite file",
       [](GameFolderBuilder& g) { g.AddSprite("b44q.c16", SpriteBytes(64).substr(0, 100)); },
       1, 4, Sex::Female, "b44q.c16 (64 of 64 images, 5-6-5); damaged: the file ends inside its index (image 3)", "b44q.att",
       fallBacks + ", 1 damaged"},
      {"too few images in 5-5-5",
       [](GameFolderBuilder& g) { g.AddSprite("q00q.c16", SpriteBytes(16, 6, 5, false)); },
       16, 0, Sex::Male, "q00q.c16 (16 of 48 images, 5-5-5); too few images", "q00q.att (16 lines)",
       fallBacks + ", 1 damaged"},
      {"frames of another size than their pose's",
       [](GameFolderBuilder& g) {
         // Images 35 and 51 are 7 wide instead of 6. The count stays at 64, so size is the only
         // complaint, and two odd frames still make one damaged file.
         g.AddSprite("b02q.c16", SpriteBytes(64, 6, 5, true, [](int image) {
                       return image == 35 || image == 51 ? std::pair<int, int>{7, 5} : std::pair<int, int>{6, 5};
                     }));
       },
       1, 2, Sex::Male, "b02q.c16 (64 of 64 images, 5-6-5); frames of another size than their pose's first: 35, 51",
       "b02q.att (16 lines)", fallBacks + ", 1 damaged"},
      {"points outside their image",
       [](GameFolderBuilder& g) {
         std::vector<std::vector<int>> lines(16, std::vector<int>{2, 2, 3, 3});
         // Lines count from 0 as poses do. In a 6 x 5 image x runs from 0 to 5, so 6 is just
         // outside, and -1 lies above the top row.
         lines[5] = {6, 1, 3, -1};
         g.AddAttachment("e00q.att", kavtest::AttachmentText(lines));
       },
       4, 0, Sex::Male, "e00q.c16 (16 of 16 images, 5-6-5)",
       "e00q.att (16 lines); points outside their image: pose 5 point 0 (6, 1) outside 6 x 5; pose 5 point 1 (3, -1) "
       "outside 6 x 5",
       fallBacks + ", 1 damaged"},
      // What stands where a file should be but is no file is named so, not called missing.
      {"a folder and a pipe where the files should be",
       [](GameFolderBuilder& g) {
         // The regular file has to go first, since a folder cannot be created under a name a file
         // holds. Both entries count as damaged and the fall backs stay at 272.
         fs::remove(g.ImagesDir() / "d04q.c16");
         fs::create_directory(g.ImagesDir() / "d04q.c16");
         fs::remove(g.BodyDataDir() / "d04q.att");
         // A failed assertion here leaves only this lambda; the test goes on to its comparisons.
         ASSERT_TRUE(kavtest::MakeNoFile(g.BodyDataDir() / "d04q.att"));
       },
       3, 4, Sex::Male, "d04q.c16: not a file", "d04q.att: not a file", fallBacks + ", 2 damaged"},
#ifndef _WIN32  // the MinGW runtime makes no symbolic links
      // A link to a file inside the game's folders is read through; one pointing anywhere else is
      // not read, and named.
      {"links inside and outside the game's folders",
       [](GameFolderBuilder& g) {
         fs::create_directory(g.ImagesDir() / "store");
         fs::rename(g.ImagesDir() / "d04q.c16", g.ImagesDir() / "store" / "d.c16");
         // A relative link target is resolved from the folder the link is in, here the images
         // folder.
         fs::create_symlink("store/d.c16", g.ImagesDir() / "d04q.c16");
         fs::rename(g.BodyDataDir() / "d04q.att", g.Root() / "d04q.att");
         fs::create_symlink(g.Root() / "d04q.att", g.BodyDataDir() / "d04q.att");
       },
       3, 4, Sex::Male, "d04q.c16 (16 of 16 images, 5-6-5)", "d04q.att; cannot be read: ", fallBacks + ", 1 damaged"},
#endif
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps one case's changes out of the next.
    TempDir dir;
    GameFolderBuilder game(dir.path());
    WriteBreed(game, 'q', {0, 2, 4}, {0, 4});
    if (c.change) c.change(game);
    // Limits the report to norn Q, since the sprite added as n04c.c16 would otherwise bring in
    // slot C as well.
    const BreedReport report = ReportOn(dir.path(), ReportFilter{0, 16});
    ASSERT_EQ(report.Slots.size(), 1u) << c.name;
    const SlotFinding& finding = At(report.Slots[0], c.part, c.stage, c.sex);
    std::string attachment = FindingText(finding.Attachment);
    EXPECT_EQ(FindingText(finding.Sprite), c.sprite) << c.name;
    // An expected text that is a bare name, such as "b44q.att", is compared with the file's name
    // alone. One with a bracket, a semicolon, "missing" or "not a file" is compared with the
    // finding's text.
    if (c.attachment.find("(") == std::string::npos && c.attachment.find("missing") == std::string::npos &&
        c.attachment.find(';') == std::string::npos && c.attachment.find("not a file") == std::string::npos) {
      attachment = finding.Attachment.Name;  // the facts need not be spelled out for this case
    }
    // Only as much of the text as the case spells out is compared, so "d04q.att; cannot be read: "
    // matches whatever reason follows. The sprite's text has to match in full.
    EXPECT_EQ(attachment.substr(0, c.attachment.size()), c.attachment) << c.name << ": " << attachment;
    EXPECT_EQ(SlotSummaryText(report.Slots[0]), c.summary) << c.name;
  }
}

}  // namespace
}  // namespace kav

/*
 * Checks the texts, drawing choices and gallery entries that are derived from exported creature
 * files. Most tests describe a creature in an ExportSpec, have BuildExport turn it into bytes and
 * parse those with ExportFromBytes, so the real reader runs before the view functions do. The
 * gallery test writes such bytes to a temporary folder and lists them from there. The fixture pins
 * the process's time zone around each test, because the expected local dates depend on it.
 */
#include "editor/export_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "editor/export_gallery.h"
#include "support/pray_writer.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::BuildExport;
using kavtest::ExportSpec;

// Local times are shown in a time zone the test fixes (two hours ahead of UTC, all year).
class ExportViewTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may stop being valid once the
    // environment changes. An empty optional records that TZ was not set at all.
    saved_ = zone ? std::optional<std::string>(zone) : std::nullopt;
#ifdef _WIN32
    _putenv_s("TZ", "XYZ-2");
    _tzset();
#else
    // In a POSIX TZ string the sign counts westward, so -2 means two hours ahead of UTC. The tzset
    // call makes the C library take up the new value.
    setenv("TZ", "XYZ-2", 1);
    tzset();
#endif
  }
  void TearDown() override {
#ifdef _WIN32
    _putenv_s("TZ", saved_.value_or("").c_str());
    _tzset();
#else
    // A variable that was absent before is removed again, so later tests in this process see the
    // zone they would have had.
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
#endif
  }
  std::optional<std::string> saved_;
};

// The parse result is dereferenced unchecked, so a spec passed here has to build a file that reads
// as a creature.
ExportedCreature Lilo(ExportSpec spec = {}) { return *ExportFromBytes(BuildExport(spec)).creature; }

TEST_F(ExportViewTest, TheSummaryNamesEveryFactInWords) {
  const ExportedCreature creature = Lilo();
  EXPECT_EQ(ExportSummary(creature),
            (std::vector<std::pair<std::string, std::string>>{
                {"Name", "lilo"},
                {"Moniker", "063-wind-gvqyh-ul36x-6hf64-rdnl2"},
                {"Sex", "female"},
                {"Genus", "norn"},
                {"Variant", "4"},
                {"Life stage", "adult"},
                {"Age", "57 min (69524 ticks)"},
                {"Pregnant", "no"},
                {"World", "stinky (ship-pcnfc-evaq5-2zmqz-45yy2)"},
                {"Exported", "2001-08-25 09:54:36"},
                {"Game", "Creatures 3"},
            }));
  EXPECT_EQ(ExportStatusText(creature.Facts), "lilo \u2014 female norn, adult");
  ExportSpec grendel;
  grendel.name = "";
  grendel.gender = 1;
  grendel.genus = 2;
  grendel.stage = 0;
  EXPECT_EQ(ExportStatusText(Lilo(grendel).Facts), "(no name) \u2014 male grendel, baby");
}

// Game time runs at 20 ticks a second, 1200 a minute, and part minutes are dropped: 69524 / 1200
// is 57.9 and reads as 57 min. Minutes after an hour take two digits, and a negative age counts as
// zero. The same timestamp is shown as 09:54 locally and 07:54 in UTC, which is the fixture's two
// hours.
TEST_F(ExportViewTest, TimesReadAsGameTimeLocalTimeAndUtc) {
  EXPECT_EQ(GameTimeText(0), "0 min");
  EXPECT_EQ(GameTimeText(69524), "57 min");
  EXPECT_EQ(GameTimeText(72000), "1 h 00 min");
  EXPECT_EQ(GameTimeText(20 * 60 * 125), "2 h 05 min");
  EXPECT_EQ(GameTimeText(-1), "0 min");
  EXPECT_EQ(LocalTimeText(998726076), "2001-08-25 09:54:36");
  EXPECT_EQ(UtcIsoText(998726076), "2001-08-25T07:54:36Z");
}

TEST_F(ExportViewTest, HistoryRowsNameTheCreaturesByTheirRoles) {
  ExportSpec spec;
  spec.embryos = {"064-dusk-wqakz-8jp8y-x55bv-454mm"};
  const ExportedCreature creature = Lilo(spec);
  const std::vector<HistoryRow> rows = ExportHistoryRows(*creature.History);
  ASSERT_EQ(rows.size(), creature.History->Events.size());
  EXPECT_EQ(rows[0].Event, "Conceived");
  EXPECT_EQ(rows[0].LifeStage, "");
  EXPECT_EQ(rows[0].Creatures, "mother 035-twig-2vnfm-3f4pj-gysnb-myysz, father 062-fern-c8844-tujrj-wx7bn-cpbvv");
  EXPECT_EQ(rows[0].World, "ttessstt");
  EXPECT_EQ(rows[1].Creatures, "mother 035-twig-2vnfm-3f4pj-gysnb-myysz");
  EXPECT_EQ(rows[2].Event, "Born");
  EXPECT_EQ(rows[2].LifeStage, "baby");
  EXPECT_EQ(rows[3].Event, "Photographed");
  // Counted from the end, since the export is the last event and the pregnancy comes just before
  // it.
  const HistoryRow& pregnant = rows[rows.size() - 2];
  EXPECT_EQ(pregnant.Event, "Became pregnant");
  EXPECT_EQ(pregnant.Creatures, "child 064-dusk-wqakz-8jp8y-x55bv-454mm, father 062-fern-c8844-tujrj-wx7bn-cpbvv");
  EXPECT_EQ(rows.back().Event, "Exported");
  EXPECT_EQ(rows.back().Date, "2001-08-25 09:54:36");
  EXPECT_EQ(rows.back().World, "stinky");
  // Searched for by its note, so the test does not depend on which event carries one.
  const auto noted = std::find_if(rows.begin(), rows.end(), [](const HistoryRow& row) { return !row.Note.empty(); });
  ASSERT_NE(noted, rows.end());
  EXPECT_EQ(noted->Note, "Played with the ball");
  // The number in a caption is the event's index counted from 0, so event 3 takes its date from
  // rows[3]. The second photo belongs to event 11, which its file name shows.
  EXPECT_EQ(PhotoCaption(creature, creature.Photos[0]), "Event 3: Photographed, baby, " + rows[3].Date);
  EXPECT_EQ(PhotoFileName(creature, creature.Photos[1]), "lilo-event-11.png");
}

// A photo no event names has no event to tell of: its caption and file name say so, and two
// such photos get two names. A history cut at the cap says how many events it left out.
TEST_F(ExportViewTest, PhotosNoEventNamesAndEventsLeftOutAreSaid) {
  ExportSpec spec;
  // The history is built explicitly so that single events can be changed. Clearing the names in
  // events 3 and 11 removes only the references; both photos are still in the file, as the size
  // check confirms.
  spec.history = kavtest::DefaultHistory(spec);
  spec.history->events[11].photo.clear();
  spec.history->events[3].photo.clear();
  const ExportedCreature creature = Lilo(spec);
  ASSERT_EQ(creature.Photos.size(), 2u);
  EXPECT_EQ(PhotoCaption(creature, creature.Photos[0]), "Named by no event: " + spec.moniker + "-3.photo");
  EXPECT_EQ(PhotoFileName(creature, creature.Photos[0]), "lilo-unnamed-1.png");
  EXPECT_EQ(PhotoFileName(creature, creature.Photos[1]), "lilo-unnamed-2.png");
  EXPECT_EQ(EventsNotReadText(*creature.History), "");

  ExportSpec many;
  many.photoEvents.clear();
  many.history = kavtest::DefaultHistory(many);
  // The file holds 371 events more than the cap, so the rows stop at kHistoryEventsKept and the
  // text reports the remaining 371.
  many.history->events.resize(kHistoryEventsKept + 371, kavtest::EventSpec{});
  const ExportedCreature old = Lilo(many);
  EXPECT_EQ(ExportHistoryRows(*old.History).size(), kHistoryEventsKept);
  EXPECT_EQ(EventsNotReadText(*old.History), "and 371 more events not read");
}

TEST_F(ExportViewTest, TheFileChoosesTheSexAndVariantUnlessItIsNeitherSex) {
  struct Case {
    uint32_t gender, variant;
    std::optional<Sex> sex;
    int chosenVariant;
  } cases[] = {{1, 3, Sex::Male, 3}, {2, 8, Sex::Female, 8}, {3, 4, std::nullopt, 4}, {2, 0, Sex::Female, 4}};
  // The history always says variant 4, so 3 and 8 show that a usable variant from the tags wins,
  // and 0 shows the fall back to 4. Gender 3 gives no sex, yet its variant is still chosen.
  for (const Case& c : cases) {
    ExportSpec spec;
    spec.gender = c.gender;
    spec.variant = c.variant;
    spec.history = kavtest::DefaultHistory(spec);
    spec.history->variant = 4;  // stands in for a variant the tags give out of range
    spec.history->gender = c.gender;
    const ExportChoice choice = ExportDrawingChoice(Lilo(spec).Facts);
    EXPECT_EQ(choice.sex, c.sex) << c.gender;
    EXPECT_EQ(choice.variant, c.chosenVariant) << c.variant;
  }
}

TEST_F(ExportViewTest, TheGalleryListsMyCreaturesAndAddedFoldersByName) {
  kavtest::TempDir dir;
  ExportSpec bramble;
  bramble.name = "Bramble";
  bramble.gender = 1;
  bramble.genus = 4;  // counted from 1: geat
  bramble.stage = 2;
  bramble.photoEvents.clear();
  // Files are written out of order and with mixed-case extensions. The expected order is a, b,
  // broken, then the added folder's file; notes.txt is left out by its extension, while the
  // unreadable .creature file stays in the list with an error.
  dir.WriteFile("game/my creatures/b.CREATURE", BuildExport(bramble));
  dir.WriteFile("game/my creatures/a.creature", BuildExport(ExportSpec{}));
  dir.WriteFile("game/my creatures/notes.txt", "not an export");
  dir.WriteFile("game/my creatures/broken.creature", "PRAX");
  dir.WriteFile("more/c.creature", BuildExport(ExportSpec{}));
  // The last added path differs from the game's own folder only in case, and must not produce a
  // third entry.
  const std::vector<std::filesystem::path> folders =
      GalleryFolders(dir.path() / "game", {dir.path() / "more", dir.path() / "game" / "My Creatures"});
  ASSERT_EQ(folders.size(), 2u);
  // Compared as file system objects, because the returned path may be spelled differently from the
  // one used here.
  EXPECT_TRUE(std::filesystem::equivalent(folders[0], dir.path() / "game" / "my creatures")) << folders[0];
  const std::vector<GalleryEntry> entries = ListExports(folders);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "lilo");
  EXPECT_EQ(entries[0].Sex, "female");
  EXPECT_EQ(entries[0].LifeStage, "adult");
  EXPECT_EQ(entries[0].Genus, "norn");
  ASSERT_TRUE(entries[0].Thumbnail);
  EXPECT_EQ(entries[0].Thumbnail->Width, 12);
  EXPECT_EQ(entries[1].Name, "Bramble");
  EXPECT_EQ(entries[1].Sex, "male");
  EXPECT_EQ(entries[1].LifeStage, "adolescent");
  EXPECT_EQ(entries[1].Genus, "geat");
  // Bramble was built without photo events, so there is no picture to make a thumbnail from.
  EXPECT_FALSE(entries[1].Thumbnail);
  // No creature name can be read from this file, so the entry carries its file name instead.
  EXPECT_EQ(entries[2].Name, "broken.creature");
  EXPECT_NE(entries[2].Error.find("\"PRAY\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::equivalent(entries[3].File, dir.path() / "more" / "c.creature")) << entries[3].File;
  EXPECT_TRUE(ListExports(GalleryFolders(dir.path() / "none", {})).empty());
}

}  // namespace
}  // namespace kav

// Exported creatures on the console: "export" shows every field (as text in local time, as JSON in
// UTC) and writes the photos; "compose --export" and "sprites --export" draw what the same genome
// at the file's sex, variant and life stage draws; "genome" takes an export. Exports are built by
// the tests' own PRAY writer; drawing runs on the generated sample game.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "datafiles/s16_photo.h"
#include "support/genome_builder.h"
#include "support/pray_writer.h"
#include "support/temp_dir.h"

namespace {

using kavtest::BuildExport;
using kavtest::CliRun;
using kavtest::ExportSpec;
using kavtest::TempDir;

const std::filesystem::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;
// Local time two hours ahead of UTC all year.
const kavtest::CliRunOptions kZone = [] {
  kavtest::CliRunOptions options;
  options.environment = {"TZ=XYZ-2"};
  return options;
}();

std::string Write(TempDir& dir, const std::string& name, const ExportSpec& spec) {
  return dir.WriteFile(name, BuildExport(spec)).string();
}

TEST(CliExportTest, TheTextShowsTheSummaryHistoryAndPhotosInLocalTime) {
  TempDir dir;
  ExportSpec spec;
  spec.name = "Bramble";
  const std::string file = Write(dir, "bramble.creature", spec);
  const CliRun run = kavtest::RunCliIn(dir, {"export", file}, kZone);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* line : {"Bramble \u2014 female norn, adult\n", "  Moniker:    063-wind-gvqyh-ul36x-6hf64-rdnl2\n",
                           "  Variant:    4\n", "  Age:        57 min (69524 ticks)\n",
                           "  Exported:   2001-08-25 09:54:36\n", "  World:      stinky (ship-pcnfc-evaq5-2zmqz-45yy2)\n",
                           "History (13 events):\n",
                           "  0. 2001-07-10 22:50:18  Conceived, in ttessstt; mother 035-twig-2vnfm-3f4pj-gysnb-myysz, "
                           "father 062-fern-c8844-tujrj-wx7bn-cpbvv\n",
                           "  12. 2001-08-25 09:54:36  Exported, adult, in stinky\n", "Photos: 2\n",
                           "  Event 11: Photographed, adult, "}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

TEST(CliExportTest, JsonGivesEveryFieldInUtcAndThePhotosAreWrittenAsPng) {
  TempDir dir;
  ExportSpec spec;
  spec.dockingStation = true;
  spec.pregnancy = 1;
  spec.embryos = {"064-dusk-wqakz-8jp8y-x55bv-454mm"};
  const std::string file = Write(dir, "lilo.creature", spec);
  const CliRun run = kavtest::RunCliIn(dir, {"export", file, "--json", "--photos", (dir.path() / "photos").string()}, kZone);
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  EXPECT_EQ(out["game"], "Docking Station");
  EXPECT_EQ(out["rootBlock"], "DSEX");
  EXPECT_EQ(out["name"], "lilo");
  EXPECT_EQ(out["gender"], 2);
  EXPECT_EQ(out["sex"], "female");
  EXPECT_EQ(out["genus"], 0);
  EXPECT_EQ(out["genusName"], "norn");
  EXPECT_EQ(out["variant"], 4);
  EXPECT_EQ(out["lifeStage"], 4);
  EXPECT_EQ(out["ageTicks"], 69524);
  EXPECT_EQ(out["pregnancy"], 1);
  EXPECT_EQ(out["exportedAt"], "2001-08-25T07:54:36Z");
  EXPECT_EQ(out["exportedAtUnix"], 998726076);
  EXPECT_EQ(out["exportedWorldTick"], 203183);
  EXPECT_EQ(out["worldUid"], "ship-pcnfc-evaq5-2zmqz-45yy2");
  EXPECT_EQ(out["tags"]["numbers"]["Genus"], 1);
  EXPECT_EQ(out["tags"]["texts"]["Head Gallery"], "A40a");
  EXPECT_EQ(out["embryoGenomes"], nlohmann::json::array({"064-dusk-wqakz-8jp8y-x55bv-454mm.DSEX.genetics"}));
  const nlohmann::json& events = out["history"]["events"];
  ASSERT_EQ(events.size(), 14u);
  EXPECT_EQ(out["history"]["version"], 39);
  EXPECT_EQ(events[0]["event"], "Conceived");
  EXPECT_EQ(events[0]["time"], "2001-07-10T20:50:18Z");
  EXPECT_EQ(events[0]["ageTicks"], -1);
  EXPECT_EQ(events[0]["moniker1"], "035-twig-2vnfm-3f4pj-gysnb-myysz");
  EXPECT_EQ(events[12]["event"], "Became pregnant");
  EXPECT_EQ(events[12]["moniker1"], "064-dusk-wqakz-8jp8y-x55bv-454mm");
  EXPECT_TRUE(events[3].contains("networkUser"));
  ASSERT_EQ(out["photos"].size(), 2u);
  EXPECT_EQ(out["photos"][1]["event"], 11);
  EXPECT_EQ(out["photos"][1]["width"], 12);
  const std::filesystem::path png = dir.path() / "photos" / "lilo-event-11.png";
  EXPECT_EQ(out["photos"][1]["file"], png.string());
  const QImage picture(QString::fromStdString(png.string()));
  ASSERT_EQ(picture.size(), QSize(12, 9));
  EXPECT_EQ(picture.pixel(5, 2), kav::S16PixelColour(kavtest::TestPhotoPixel(5, 2, 11), 1));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "photos" / "lilo-event-3.png"));
  EXPECT_TRUE(out["problems"].empty());
}

// A symbolic link standing in the photos folder under a photo's name stays a link: the file it
// points to gets the photo.
TEST(CliExportTest, ALinkInThePhotosFolderIsWrittenThrough) {
  TempDir dir;
  const std::string file = Write(dir, "lilo.creature", ExportSpec{});
  const std::filesystem::path photos = dir.MakeDir("photos");
  const std::filesystem::path kept = dir.WriteFile("kept/eleven.png", "old bytes");
  std::filesystem::create_symlink("../kept/eleven.png", photos / "lilo-event-11.png");
  const CliRun run = kavtest::RunCliIn(dir, {"export", file, "--photos", photos.string()}, kZone);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(photos / "lilo-event-11.png"));
  const QImage picture(QString::fromStdString(kept.string()));
  EXPECT_EQ(picture.size(), QSize(12, 9)) << "the photo is behind the link";
}

// What could be read is shown, what could not is named, and the status says so.
TEST(CliExportTest, DamagedFilesShowWhatReadAndFail) {
  TempDir dir;
  ExportSpec spec;
  spec.rootLast = false;
  const std::string whole = BuildExport(spec);
  const std::string cut = dir.WriteFile("cut.creature", whole.substr(0, whole.size() - 40)).string();
  const CliRun run = kavtest::RunCliIn(dir, {"export", cut});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("lilo \u2014 female norn, adult"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("cut.creature: The file is damaged: the file is cut short"), std::string::npos) << run.err;

  const std::string gen = dir.WriteFile("norn.gen", kavtest::DefaultGenome()).string();
  const CliRun notExport = kavtest::RunCliIn(dir, {"export", gen});
  EXPECT_EQ(notExport.status, 1);
  EXPECT_EQ(notExport.out, "");
  EXPECT_NE(notExport.err.find("does not start with \"PRAY\""), std::string::npos) << notExport.err;
  EXPECT_EQ(kavtest::RunCliIn(dir, {"export"}).status, 2);
  EXPECT_EQ(kavtest::RunCliIn(dir, {"export", cut, "--photos"}).status, 2);
}

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// JSON takes text that is UTF-8 only: a file name of other bytes (any bytes make a name here) is
// given with the replacement character, not a crash. The tags' numbers are unsigned, as stored.
TEST(CliExportTest, JsonHoldsValidTextAndTheTagsNumbersAsStored) {
  TempDir dir;
  ExportSpec spec;
  spec.ageTicks = 0x80000001u;
  spec.name = "Caf\xE9";  // Windows-1252, as the game writes it
  const CliRun plain = kavtest::RunCliIn(dir, {"export", Write(dir, "plain.creature", spec), "--json"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const nlohmann::json numbers = nlohmann::json::parse(plain.out);
  EXPECT_EQ(numbers["tags"]["numbers"]["Creature Age In Ticks"], 2147483649u);
  EXPECT_EQ(numbers["tags"]["numbers"]["Genus"], 1u);
  EXPECT_EQ(numbers["ageTicks"], 2147483649u);

  const std::string file = Write(dir, "n\xFF\xFEorn.creature", spec);
  const std::string photos = (dir.path() / "ph\xFFotos").string();
  const CliRun run = kavtest::RunCliIn(dir, {"export", file, "--json", "--photos", photos});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  EXPECT_EQ(out["file"], (dir.path() / "n\uFFFD\uFFFDorn.creature").string());
  EXPECT_EQ(out["name"], "Caf\u00E9");
  EXPECT_EQ(out["photos"][0]["file"], (dir.path() / "ph\uFFFDotos" / "Caf\u00E9-event-3.png").string());
}

// A history of more events than any creature lives through is cut at the cap, in the text and in
// JSON alike, and says how many events it left out.
TEST(CliExportTest, AHistoryBeyondTheCapSaysWhatItLeftOut) {
  TempDir dir;
  ExportSpec spec;
  spec.photoEvents.clear();
  spec.history = kavtest::DefaultHistory(spec);
  spec.history->events.resize(10005, kavtest::EventSpec{});
  const std::string file = Write(dir, "old.creature", spec);
  const CliRun text = kavtest::RunCliIn(dir, {"export", file});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("History (10005 events):\n"), std::string::npos);
  EXPECT_NE(text.out.find("\n  9999. "), std::string::npos);
  EXPECT_EQ(text.out.find("\n  10000. "), std::string::npos);
  EXPECT_NE(text.out.find("\n  and 5 more events not read\n"), std::string::npos);
  const CliRun json = kavtest::RunCliIn(dir, {"export", file, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json out = nlohmann::json::parse(json.out);
  EXPECT_EQ(out["history"]["events"].size(), 10000u);
  EXPECT_EQ(out["history"]["eventsNotRead"], 5);
}

// Photos into a folder that cannot be made say so once; pictures that cannot be written are told
// once for each reason; what could be read is shown all the same.
TEST(CliExportTest, PhotosThatCannotBeWrittenAreToldOnceForEachReason) {
  TempDir dir;
  ExportSpec spec;
  spec.photoEvents = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  const std::string file = Write(dir, "lilo.creature", spec);
  dir.WriteFile("in-the-way", "a file where a folder must be made");
  const CliRun unmade = kavtest::RunCliIn(dir, {"export", file, "--photos", (dir.path() / "in-the-way" / "photos").string()});
  EXPECT_EQ(unmade.status, 1);
  EXPECT_EQ(Lines(unmade.err), 1u) << unmade.err;
  EXPECT_NE(unmade.err.find("export: cannot make the output folder " + (dir.path() / "in-the-way" / "photos").string()),
            std::string::npos)
      << unmade.err;
  EXPECT_NE(unmade.out.find("Photos: 12\n"), std::string::npos) << unmade.out;

  // A folder of each photo's name stands where it is to be written.
  for (int event : spec.photoEvents) dir.MakeDir("full/lilo-event-" + std::to_string(event) + ".png");
  const CliRun blocked = kavtest::RunCliIn(dir, {"export", file, "--photos", (dir.path() / "full").string()});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "kavelstrum-cli: export: cannot write " + (dir.path() / "full" / "lilo-event-3.png").string() +
                             ": a folder of that name is in the way (and 11 more pictures alike)\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "full" / "lilo-event-14.png"));
}

// A photo no event's photo string names is listed apart, under a name of its own; a block whose
// number matches an event that names no photo is no photo of that event.
TEST(CliExportTest, PhotosNoEventNamesAreListedApart) {
  TempDir dir;
  ExportSpec spec;
  spec.history = kavtest::DefaultHistory(spec);
  spec.history->events[11].photo.clear();
  const std::string file = dir.WriteFile("lilo.creature", BuildExport(spec) + kavtest::PrayWriter()
      .Block("PHOT", spec.moniker + "-99.photo", kavtest::TestPhoto(5, 4, 99), true).Data().substr(4)).string();
  const CliRun text = kavtest::RunCliIn(dir, {"export", file, "--photos", (dir.path() / "photos").string()}, kZone);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  Event 3: Photographed, baby, "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  Named by no event: " + spec.moniker + "-11.photo (12 x 9) -> "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  Named by no event: " + spec.moniker + "-99.photo (5 x 4) -> "), std::string::npos) << text.out;
  EXPECT_EQ(kavtest::NamesIn(dir.path() / "photos"),
            (std::vector<std::string>{"lilo-event-3.png", "lilo-unnamed-1.png", "lilo-unnamed-2.png"}));
  const nlohmann::json out = nlohmann::json::parse(kavtest::RunCliIn(dir, {"export", file, "--json"}).out);
  ASSERT_EQ(out["photos"].size(), 3u);
  EXPECT_EQ(out["photos"][0]["event"], 3);
  EXPECT_TRUE(out["photos"][2]["event"].is_null());
}

// Blocks are taken by their names: of two blocks of the own genome's name the first is the
// creature's, and a block of unknown flags is stepped over and named while the rest is read.
TEST(CliExportTest, BlocksAreTakenByNameAndOddOnesSteppedOver) {
  TempDir dir;
  ExportSpec spec;
  kavtest::GenomeBuilder other;
  other.Genus(2).Appearance(0, 5, 2).End();
  const std::string whole = BuildExport(spec);
  const std::string repeated =
      whole + kavtest::PrayWriter().Block("GENE", spec.moniker + ".genetics", other.Bytes(), true).Data().substr(4);
  const CliRun twice = kavtest::RunCliIn(dir, {"export", dir.WriteFile("twice.creature", repeated).string(), "--json"});
  const nlohmann::json out = nlohmann::json::parse(twice.out);
  ASSERT_NE(other.Bytes().size(), kavtest::DefaultGenome().size());
  EXPECT_EQ(out["genome"]["bytes"], kavtest::DefaultGenome().size());

  const std::string flagged = kavtest::PrayWriter().Raw({"FILE", "notes.txt", "read me", 7, 4, std::nullopt}).Data() +
                              whole.substr(4);
  const CliRun stepped = kavtest::RunCliIn(dir, {"export", dir.WriteFile("flagged.creature", flagged).string()});
  EXPECT_EQ(stepped.status, 1);
  EXPECT_NE(stepped.out.find("lilo \u2014 female norn, adult\n"), std::string::npos) << stepped.out;
  EXPECT_NE(stepped.out.find("Photos: 2\n"), std::string::npos) << stepped.out;
  EXPECT_EQ(stepped.err, "kavelstrum-cli: export: " + (dir.path() / "flagged.creature").string() +
                             ": The FILE block \"notes.txt\" has unknown flags 4: stepped over\n");
}

// The tags' sex is shown as the file gives it, and where the history stands in for a missing tag
// the file is read whole (status 0), the note on standard output.
TEST(CliExportTest, StandingInForATagIsNoFault) {
  TempDir dir;
  ExportSpec nb;
  nb.gender = 3;
  nb.history = kavtest::DefaultHistory(nb);
  nb.history->gender = 2;
  const CliRun three = kavtest::RunCliIn(dir, {"export", Write(dir, "nb.creature", nb)});
  EXPECT_EQ(three.status, 0) << three.err;
  EXPECT_NE(three.out.find("  Sex:        sex 3\n"), std::string::npos) << three.out;
  EXPECT_NE(three.out.find("  Mismatch: The tags say sex 3, the history female\n"), std::string::npos) << three.out;

  ExportSpec lacking;
  lacking.leaveOutTags = {"Gender", "Creature Life Stage"};
  const CliRun run = kavtest::RunCliIn(dir, {"export", Write(dir, "lacking.creature", lacking)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("lilo \u2014 female norn, adult\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Note: The tags give no sex: taken from the history\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Could not be read"), std::string::npos) << run.out;
}

// What a file says reaches the terminal with its control characters made visible, and a huge
// argument is not repeated whole in a message.
TEST(CliExportTest, ControlCharactersShowAndHugeArgumentsAreCut) {
  TempDir dir;
  ExportSpec spec;
  spec.name = "\x1b]0;owned\x07\x1b[31mRed\nLine\tTab";
  spec.history = kavtest::DefaultHistory(spec);
  spec.history->events[4].userText = "\xC2\x9B" "2J";  // U+009B starts an escape sequence too
  const CliRun run = kavtest::RunCliIn(dir, {"export", Write(dir, "odd.creature", spec)});
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos);
  EXPECT_NE(run.out.find("\\e]0;owned\\a\\e[31mRed\\nLine\\tTab \u2014 female norn, adult\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("note: \"\\u009b2J\""), std::string::npos) << run.out;

  const std::string huge(100000, 'a');
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", (dir.path() / huge).string()}, {"export", huge + ".creature", "--json"},
        {"genome", huge}, {"compose", "--sex", huge}, {"export", "one", huge}}) {
    const CliRun cut = kavtest::RunCliIn(dir, args);
    EXPECT_NE(cut.status, 0) << args[0];
    EXPECT_EQ(Lines(cut.err), 1u) << args[0];
    EXPECT_LT(cut.err.size(), 1000u) << args[0] << ": " << cut.err.substr(0, 300);
    EXPECT_NE(cut.err.find(std::string(150, 'a') + "\u2026"), std::string::npos) << args[0] << ": "
                                                                                   << cut.err.substr(0, 300);
  }
}

QImage Compose(const TempDir& dir, const std::vector<std::string>& options, const std::string& name, CliRun* out = nullptr) {
  const std::string file = (dir.path() / name).string();
  std::vector<std::string> args = {"compose", "--game", kSampleGame.string(), "--out", file};
  args.insert(args.end(), options.begin(), options.end());
  const CliRun run = kavtest::RunCliIn(dir, args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  if (out) *out = run;
  return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

// compose --export draws the creature's own genome at the file's sex, variant and life stage, as
// --genome does with them given; --age and --sex override with a warning.
TEST(CliExportTest, ComposeDrawsTheExportAsItsGenomeAtTheFilesSexAndStage) {
  TempDir dir;
  ExportSpec spec;
  spec.stage = 2;
  spec.gender = 1;
  spec.variant = 3;
  const std::string file = Write(dir, "lilo.creature", spec);
  const std::string gen = dir.WriteFile("own.gen", kavtest::DefaultGenome()).string();
  CliRun run;
  const QImage fromExport = Compose(dir, {"--export", file}, "export.png", &run);
  EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  const QImage fromGenome =
      Compose(dir, {"--genome", gen, "--sex", "male", "--variant", "3", "--age", "Adolescent"}, "genome.png");
  ASSERT_FALSE(fromExport.isNull());
  EXPECT_EQ(fromExport, fromGenome);
  EXPECT_NE(fromExport, Compose(dir, {"--genome", gen, "--sex", "female", "--age", "Adolescent"}, "female.png"));

  const QImage baby = Compose(dir, {"--age", "Baby", "--export", file, "--sex", "female"}, "baby.png", &run);
  EXPECT_NE(run.err.find("warning: --age Baby, but the file says adolescent: drawn as baby"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("warning: --sex female, but the file says male: drawn female"), std::string::npos) << run.err;
  EXPECT_EQ(baby, Compose(dir, {"--genome", gen, "--sex", "female", "--variant", "3", "--age", "Baby"}, "gbaby.png"));
}

TEST(CliExportTest, ASexOtherThanMaleOrFemaleNeedsSex) {
  TempDir dir;
  ExportSpec spec;
  spec.gender = 3;
  spec.history = kavtest::DefaultHistory(spec);
  const std::string file = Write(dir, "nb.creature", spec);
  const CliRun run = kavtest::RunCliIn(dir, {"compose", "--game", kSampleGame.string(), "--out",
                                             (dir.path() / "nb.png").string(), "--export", file});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the file gives the sex 3, neither male nor female: give --sex male or --sex female"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Compose(dir, {"--export", file, "--sex", "male"}, "male.png").isNull());
  const CliRun missing = kavtest::RunCliIn(dir, {"compose", "--game", kSampleGame.string(), "--out", "x.png",
                                                 "--export", (dir.path() / "none.creature").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("--export"), std::string::npos);
}

TEST(CliExportTest, SpritesAndGenomeTakeAnExport) {
  TempDir dir;
  ExportSpec spec;
  spec.stage = 0;
  const std::string file = Write(dir, "lilo.creature", spec);
  const std::string gen = dir.WriteFile("own.gen", kavtest::DefaultGenome()).string();
  const CliRun a = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out",
                                           (dir.path() / "a").string(), "--export", file, "--current-pose"});
  const CliRun b = kavtest::RunCliIn(dir, {"sprites", "--game", kSampleGame.string(), "--out",
                                           (dir.path() / "b").string(), "--genome", gen, "--sex", "female",
                                           "--variant", "4", "--age", "Baby", "--current-pose"});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  const std::vector<std::string> names = kavtest::NamesIn(dir.path() / "a");
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names, kavtest::NamesIn(dir.path() / "b"));
  for (const std::string& name : names) {
    EXPECT_EQ(kavtest::ReadWholeFile(dir.path() / "a" / name), kavtest::ReadWholeFile(dir.path() / "b" / name)) << name;
  }
  const CliRun fromExport = kavtest::RunCliIn(dir, {"genome", file, "--sex", "female", "--json"});
  const CliRun fromGen = kavtest::RunCliIn(dir, {"genome", gen, "--sex", "female", "--json"});
  ASSERT_EQ(fromExport.status, 0) << fromExport.err;
  const nlohmann::json exportLooks = nlohmann::json::parse(fromExport.out), genLooks = nlohmann::json::parse(fromGen.out);
  EXPECT_EQ(exportLooks["genome"], "lilo.creature");
  EXPECT_TRUE(exportLooks["looks"] == genLooks["looks"]) << "the export's own genome is the one shown";
}

// "genome" takes an export's sex, variant and life stage as "compose --export" does: where the
// options give none, and with a warning where they give others.
TEST(CliExportTest, GenomeTakesTheExportsSexVariantAndStage) {
  TempDir dir;
  ExportSpec spec;
  spec.gender = 1;
  spec.variant = 4;
  spec.stage = 2;
  const std::string file = Write(dir, "lilo.creature", spec);
  const std::string gen = dir.WriteFile("own.gen", kavtest::DefaultGenome()).string();
  auto json = [&](const std::vector<std::string>& args, CliRun* run = nullptr) {
    const CliRun done = kavtest::RunCliIn(dir, args);
    EXPECT_EQ(done.status, 0) << done.err;
    if (run) *run = done;
    return nlohmann::json::parse(done.out);
  };
  const nlohmann::json looks = json({"genome", file, "--json"});
  EXPECT_EQ(looks["variant"], 4);
  ASSERT_EQ(looks["looks"].size(), 1u);
  EXPECT_EQ(looks["looks"][0]["sex"], "male");
  EXPECT_TRUE(looks["looks"] == json({"genome", gen, "--sex", "male", "--variant", "4", "--json"})["looks"]);
  const nlohmann::json poses = json({"genome", file, "--poses", "--json"});
  EXPECT_EQ(poses["stage"], 2);
  EXPECT_EQ(poses["variant"], 4);
  EXPECT_TRUE(poses["sexes"] == json({"genome", gen, "--poses", "--age", "2", "--sex", "male", "--variant", "4", "--json"})["sexes"]);

  CliRun overridden;
  const nlohmann::json female = json({"genome", file, "--sex", "female", "--variant", "2", "--json"}, &overridden);
  EXPECT_EQ(female["variant"], 2);
  EXPECT_EQ(female["looks"][0]["sex"], "female");
  EXPECT_NE(overridden.err.find("genome: warning: --sex female, but the file says male"), std::string::npos)
      << overridden.err;
  EXPECT_NE(overridden.err.find("genome: warning: --variant 2, but the file says 4"), std::string::npos)
      << overridden.err;

  // A sex neither male nor female: both are shown, and the warning says why.
  spec.gender = 3;
  CliRun both;
  const nlohmann::json nb = json({"genome", Write(dir, "nb.creature", spec), "--json"}, &both);
  EXPECT_EQ(nb["looks"].size(), 2u);
  EXPECT_NE(both.err.find("the file gives the sex 3, neither male nor female: both are shown"), std::string::npos)
      << both.err;
}

}  // namespace

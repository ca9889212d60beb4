// Exported creatures on the console: "export" shows every field (as text in local time, as JSON in
// UTC) and writes the photos; "compose --export" and "sprites --export" draw what the same genome
// at the file's sex, variant and life stage draws; "genome" takes an export. Exports are built by
// the tests' own PRAY writer; drawing runs on the generated sample game.
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "datafiles/s16_photo.h"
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

}  // namespace

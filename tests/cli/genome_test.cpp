// Genomes on the console: "compose --genome" and "sprites --genome" draw what the same creature
// given by explicit part options draws, the options around "--genome" keep their order, and the
// "genome" command shows a genome's look at every age; all run on the generated sample game.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/compose_options.h"
#include "cli_run.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace {

using kav::cli::ComposeOptions;
using kav::cli::ParseComposeArgs;
using kavtest::CliRun;
using kavtest::GeneOptions;
using kavtest::GenomeBuilder;
using kavtest::TempDir;

const std::filesystem::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

// A genome of the sample's two breeds: an Ember (B) head, tail and legs on a Meadow (A) body and
// arms, a Meadow tuft; red and blue at birth, green as an adult, a bleed gene for females at birth.
struct SampleGenome {
  // The body runs after the members below are initialised, so the genome is written to a path that
  // already exists in `file`.
  SampleGenome() {
    // One genus, five appearance, three pigment and one bleed gene: the 10 genes that the "genome"
    // command reports further down, the end mark not counted. In an appearance gene the second
    // number is the breed letter, 0 for A and 1 for B. Genes without a stage act from birth.
    GenomeBuilder()
        .Genus(0)
        .Appearance(0, 1, 0)
        .Appearance(1, 0, 0)
        .Appearance(2, 1, 0)
        .Appearance(3, 0, 0)
        .Appearance(5, 0, 0)
        .Pigment(0, 200)
        .Pigment(2, 90)
        .Bleed(64, 191, {.flags = 16})
        .Pigment(1, 170, {.stage = 4})
        .End()
        .Write(file);
  }
  // Must stay declared before `file`, whose initialiser uses it.
  TempDir dir;
  std::filesystem::path file = dir.path() / "norn.mixed.gen";
};

// The same creature as part options, for a digit and a pigment.
std::vector<std::string> ExplicitParts(int digit, const std::string& pigment) {
  const std::string a = "A" + std::to_string(digit), b = "B" + std::to_string(digit);
  // Options apply in the order given, so "all" comes first: placed after the single parts it would
  // set their B breed back to A. "pigment=none" starts the parts without any colours.
  std::vector<std::string> options = {"--part", "all:breed=" + a + ",pigment=none"};
  // These eleven parts take breed B. The other six (the body, both upper and both lower arms, and
  // the hair) keep A from the "all" option, which makes 17 parts.
  for (const char* part : {"Head", "Left-ear", "Right-ear", "Tail-root", "Tail-tip", "Left-thigh", "Right-thigh",
                           "Left-shin", "Right-shin", "Left-foot", "Right-foot"}) {
    options.push_back("--part");
    options.push_back(std::string(part) + ":breed=" + b);
  }
  // An empty pigment adds no option and leaves the parts uncoloured, as at an age for which the
  // genome has no colour genes.
  if (!pigment.empty()) {
    options.push_back("--part");
    options.push_back("all:pigment=" + pigment);
  }
  return options;
}

// Runs "compose" into `name` inside `dir` and reads the picture back. Both sides of a comparison
// are brought to one pixel format, so that only the colours count. The status is checked with
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failed run the
// image may therefore be null.
QImage Compose(const TempDir& dir, const std::vector<std::string>& options, const std::string& name) {
  const std::string out = (dir.path() / name).string();
  std::vector<std::string> args = {"compose", "--game", kSampleGame.string(), "--out", out};
  args.insert(args.end(), options.begin(), options.end());
  const CliRun run = kavtest::RunCliIn(dir, args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

TEST(CliGenomeTest, ComposeWithAGenomeDrawsTheSameCreatureAsExplicitPartOptions) {
  SampleGenome genome;
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> genomeOptions;
    int digit;
    std::string pigment;
  };
  const std::string file = genome.file.string();
  // The digit is 4 for a female and 0 for a male. The red 200 and blue 90 arrive unchanged, but
  // the bleed gene's 64 and 191 come out half way to the neutral 128: (64 + 128) / 2 = 96 and (191
  // + 128) / 2 = 159, rounded down. The male has neither, so his last two values stay 128. "300"
  // and "Genome tint" are the same effect by number and by name. The third case gives no age and
  // expects the adult's colours.
  const std::vector<Case> cases = {
      {"female baby", {"--genome", file, "--sex", "female", "--age", "Baby"}, 4, "300:200/128/90/96/159"},
      {"male baby: the bleed gene is a female's", {"--age", "0", "--sex", "male", "--genome", file}, 0,
       "Genome tint:200/128/90/128/128"},
      {"female adult: only the adult's gene", {"--genome", file, "--sex", "female"}, 4, "300:128/170/128/128/128"},
      {"female adolescent: no colour genes", {"--genome", file, "--sex", "female", "--age", "Adolescent"}, 4, ""},
  };
  for (const Case& c : cases) {
    const QImage fromGenome = Compose(dir, c.genomeOptions, "genome.png");
    std::vector<std::string> options = ExplicitParts(c.digit, c.pigment);
    // ExplicitParts sets no age, so the case's own is copied over; otherwise a baby would be
    // compared with a creature of the default age. Each "--age" in the table is followed by its
    // value, which keeps i + 1 in range.
    for (size_t i = 0; i < c.genomeOptions.size(); ++i) {
      if (c.genomeOptions[i] == "--age") options.insert(options.end(), {"--age", c.genomeOptions[i + 1]});
    }
    const QImage fromParts = Compose(dir, options, "parts.png");
    // Two null images compare equal, so without this check a pair of unreadable pictures would
    // pass.
    ASSERT_FALSE(fromGenome.isNull()) << c.name;
    EXPECT_EQ(fromGenome, fromParts) << c.name;
  }
  // The genome's tint shows: the adult with and without its colours differ.
  EXPECT_NE(Compose(dir, ExplicitParts(4, "300:128/170/128/128/128"), "tinted.png"),
            Compose(dir, ExplicitParts(4, ""), "plain.png"));
}

TEST(CliGenomeTest, OptionsAfterTheGenomeChangeItAndOptionsBeforeItStayWhereItSetsNothing) {
  SampleGenome genome;
  const std::string file = genome.file.string();
  // Calls the parser directly, without running the program, so that the tests can look at each
  // field it fills.
  auto parsed = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--game", kSampleGame.string(), "--out", "o.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    ComposeOptions options;
    std::string error;
    EXPECT_TRUE(ParseComposeArgs(args, options, error)) << error;
    return options;
  };
  // Traced for the body, parts[0]: pose 3, Tint:1 and B0 are set first, then the genome overwrites
  // the breed with A4 and the pigments with its own tint, and pose 3 stays. The head, parts[1],
  // gets B4 and the tint from the genome, then pose 9 and a second pigment from the option after
  // it.
  const ComposeOptions options = parsed({"--part", "all:pose=3,pigment=Tint:1,breed=B0", "--genome", file, "--sex",
                                         "female", "--part", "Head:pose=9,pigment=Invert:0", "--age", "Baby"});
  EXPECT_EQ(options.parts[0].Pose, 3) << "the genome sets no pose";
  EXPECT_EQ(options.parts[0].Breed, "A");
  EXPECT_EQ(options.parts[0].SpeciesGender, 4);
  ASSERT_EQ(kav::PigmentCount(options.parts[0].Pigments), 1) << "the genome replaces the pigments";
  EXPECT_EQ(options.parts[0].Pigments[0].Effect, kav::kEffectGenomeTint);
  EXPECT_EQ(options.parts[1].Pose, 9);
  EXPECT_EQ(options.parts[1].Breed, "B");
  ASSERT_EQ(kav::PigmentCount(options.parts[1].Pigments), 2) << "an option after it adds to them";
  EXPECT_EQ(options.parts[1].Pigments[1].Effect, kav::kEffectInvert);
  // The tint holds the baby's 200, 90, 96 and 159 although "--age Baby" is the last option on the
  // line, and working that out late has not displaced the Invert added before it.
  EXPECT_EQ(options.parts[1].Pigments[0].Signature, "$300|200|128|90|96|159|0|0|0|0|0|0|0|$202|0|0|0|0|0|0|0|0|0|0|0|0|$");
  // The age may come anywhere: the look is of the last one given.
  EXPECT_EQ(parsed({"--genome", file, "--sex", "female", "--age", "Adult"}).parts[0].Pigments[0].Param[1], 170);
}

TEST(CliGenomeTest, SpritesWithAGenomeDrawsTheSamePicturesAsExplicitPartOptions) {
  SampleGenome genome;
  TempDir dir;
  // The age is fixed in the shared arguments, so the two runs differ only in how the creature is
  // described.
  auto sprites = [&](const std::string& folder, std::vector<std::string> options) {
    std::vector<std::string> args = {"sprites", "--game", kSampleGame.string(), "--out", (dir.path() / folder).string(),
                                     "--current-pose", "--age", "Baby"};
    args.insert(args.end(), options.begin(), options.end());
    const CliRun run = kavtest::RunCliIn(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
  };
  sprites("genome", {"--genome", genome.file.string(), "--sex", "female"});
  sprites("parts", ExplicitParts(4, "300:200/128/90/96/159"));
  const std::vector<std::string> names = kavtest::NamesIn(dir.path() / "genome");
  // One picture for each of the 17 parts, as only the current pose is drawn.
  EXPECT_EQ(names.size(), 17u);
  EXPECT_EQ(names, kavtest::NamesIn(dir.path() / "parts"));
  // The name reads as head (A), digit 4 for a female, age 0 and breed B.
  EXPECT_NE(std::find(names.begin(), names.end(), "A40B_000.bmp"), names.end()) << "the Ember head of a baby";
  // The lists of names were compared above, so going through one folder's names covers both
  // folders.
  for (const std::string& name : names) {
    EXPECT_EQ(kavtest::ReadWholeFile(dir.path() / "genome" / name), kavtest::ReadWholeFile(dir.path() / "parts" / name))
        << name;
  }
}

TEST(CliGenomeTest, WrongGenomeOptionsGiveOneLine) {
  SampleGenome genome;
  TempDir dir;
  const std::string file = genome.file.string();
  // The extension is right and the content is not, so the refusal has to come from reading the
  // file's start.
  const std::string notGenome = dir.WriteFile("creature.gen", "{}").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 is for a line that is wrong in itself, status 1 for a correct line whose file cannot
  // be used.
  const std::vector<Case> cases = {
      {{"--genome", file}, 2, "--genome needs --sex male or --sex female"},
      {{"--genome", file, "--sex", "neuter"}, 2, "the sex is male or female"},
      {{"--genome", file, "--sex", "male", "--variant", "9"}, 2, "the variant is a whole number 1..8"},
      {{"--sex", "male"}, 2, "--sex and --variant go with --genome"},
      {{"--genome", (dir.path() / "none.gen").string(), "--sex", "male"}, 1, "Could not read none.gen"},
      {{"--genome", notGenome, "--sex", "male"}, 1, "Not a genome: the file does not start with \"dna3\""},
  };
  for (const char* command : {"compose", "sprites"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {command, "--game", kSampleGame.string(), "--out",
                                       (dir.path() / "never.png").string()};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const CliRun run = kavtest::RunCliIn(dir, args);
      const std::string what = command + ::testing::PrintToString(c.args);
      EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << what << "\n" << run.err;
      // The first newline must also be the last character, which allows exactly one line. For
      // empty output both sides would be npos and equal, but the search for the message above
      // already fails then.
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
  }
}

TEST(CliGenomeTest, TheGenomeCommandSummarisesEveryAge) {
  SampleGenome genome;
  TempDir dir;
  const CliRun text = kavtest::RunCliIn(dir, {"genome", genome.file.string(), "--sex", "female", "--game",
                                              kSampleGame.string()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // Only the start is compared, since the later ages follow it. The baby's colours are gone at the
  // next age: a colour gene counts only at the age it belongs to, while the appearance genes from
  // birth go on shaping the adult.
  const std::string expectedStart =
      "Genome norn.mixed.gen: 10 genes, creature variant 1\n"
      "\n"
      "Female\n"
      "  Baby (0): red 200, green 128, blue 90, rotation 96, swap 159\n"
      "    A4, installed A4: Body, Left humerus, Right humerus, Left radius, Right radius, Hair\n"
      "    B4, installed B4: Head, Left thigh, Right thigh, Tail root, Left shin, Right shin, Left foot, Right foot, "
      "Tail tip, Left ear, Right ear\n"
      "  Child (1): no tint (red 128, green 128, blue 128, rotation 128, swap 128)\n";
  EXPECT_EQ(text.out.substr(0, expectedStart.size()), expectedStart) << text.out;
  EXPECT_NE(text.out.find("  Adult (4): red 128, green 170, blue 128, rotation 128, swap 128\n"), std::string::npos);
  // The search is case-sensitive, so the heading "Female" does not match and only a section for
  // the other sex would.
  EXPECT_EQ(text.out.find("Male"), std::string::npos);

  // Without a game folder, both sexes and the wanted breeds only; as JSON.
  const CliRun json = kavtest::RunCliIn(dir, {"genome", "--json", genome.file.string()});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["genome"], "norn.mixed.gen");
  EXPECT_EQ(document["genes"], 10);
  ASSERT_EQ(document["looks"].size(), 2u);
  EXPECT_EQ(document["looks"][1]["sex"], "male");
  const nlohmann::json& maleBaby = document["looks"][1]["stages"][0];
  EXPECT_EQ(maleBaby["age"], "Baby");
  EXPECT_EQ(maleBaby["colours"], (nlohmann::json{{"red", 200}, {"green", 128}, {"blue", 90}, {"rotation", 128}, {"swap", 128}}));
  // The whole object is compared, so this also shows that "installed" and "found" are left out
  // when no game folder is given.
  EXPECT_EQ(maleBaby["parts"][1], (nlohmann::json{{"part", "Head"}, {"breed", "B0"}}));
  ASSERT_EQ(document["looks"][0]["stages"].size(), 7u);

  // A game's breeds the genome asks for but the game has not: the one it takes instead.
  const std::filesystem::path grendel = dir.path() / "grendel.gen";
  // A male grendel with a body of breed D, while the sample has only breeds A and B for norns. The
  // search therefore ends at B0, and "found" is true for the replacement as well.
  GenomeBuilder().Genus(1).Appearance(1, 3, 1).End().Write(grendel);
  const CliRun fallback = kavtest::RunCliIn(dir, {"genome", grendel.string(), "--sex", "male", "--game",
                                                  kSampleGame.string(), "--json"});
  ASSERT_EQ(fallback.status, 0) << fallback.err;
  EXPECT_EQ(nlohmann::json::parse(fallback.out)["looks"][0]["stages"][6]["parts"][0],
            (nlohmann::json{{"part", "Body"}, {"breed", "D1"}, {"installed", "B0"}, {"found", true}}))
      << "grendel D, then norn: variants down to B";

  // Again 2 for a wrong line and 1 for files: a genome with another start mark, and a folder that
  // exists but holds no game.
  const std::vector<std::pair<std::vector<std::string>, int>> wrong = {
      {{"genome"}, 2},
      {{"genome", genome.file.string(), "--sex", "both"}, 2},
      {{"genome", genome.file.string(), "--colour"}, 2},
      {{"genome", dir.WriteFile("bad.gen", "dna2").string()}, 1},
      {{"genome", genome.file.string(), "--game", dir.str()}, 1},
  };
  for (const auto& [args, status] : wrong) {
    const CliRun run = kavtest::RunCliIn(dir, args);
    EXPECT_EQ(run.status, status) << ::testing::PrintToString(args) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // A failed command leaves standard output empty, so a reader of its JSON or text never gets
    // half a summary.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace

/*
 * Turns a genome into a printed summary, either of the looks at each life stage or of the pose and
 * gait genes at one age. The arguments become a GenomeCommandOptions; the genome then comes from a
 * plain genome file or from an exported creature, which may also fill in the sex, variant and age
 * left open. After that both sources share one path. For the looks, Summarise gathers one
 * StageSummary a life stage, which the text and JSON writers both read, so the two forms show the
 * same facts. A game folder only adds the installed breeds to that summary.
 */
#include "cli/genome_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/game_checks.h"
#include "cli/part_options.h"
#include "cli/shared_options.h"
#include "core/app_state.h"
#include "datafiles/exported_creature.h"
#include "datafiles/genome_file.h"
#include "editor/pose_genes.h"
#include "core/path_text.h"

namespace kav::cli {

namespace {

using json = nlohmann::ordered_json;

// The breed key the genome asks for, beside the breed the game would use. An empty `installed`
// means that no game folder was given; a breed that was looked for and not found is present with
// Found false.
struct PartLine {
  std::string wanted;
  std::optional<InstalledBreed> installed;
};

// What one sex shows at one life stage; `parts` is indexed by catalogue part number.
struct StageSummary {
  GenomeTintColours colours;
  std::array<PartLine, kPartCount> parts;
};

// Gives one entry a life stage, placed so that the index is the stage number, which the callers
// rely on. `images` is the full path of the sprite folder; without it no installed breed is looked
// up.
std::vector<StageSummary> Summarise(const Genome& genome, Sex sex, int variant, const std::optional<std::string>& images) {
  std::vector<StageSummary> stages;
  for (int stage = 0; stage < kLifeStages; ++stage) {
    const GenomeLook look = LookOfGenome(genome, sex, stage, variant);
    StageSummary summary;
    summary.colours = look.Colours;
    std::array<InstalledBreed, kPartCount> installed{};
    if (images) installed = InstalledBreeds(look, CatalogueParts(), *images, stage, sex);
    for (int part = 0; part < kPartCount; ++part) {
      // The digit joins genus and sex as the help text describes: a female grendel is 1 + 4 = 5, a
      // male one stays 1.
      summary.parts[part].wanted = BreedKey(look.Parts[part].Variant, BreedDigit(look.Parts[part].Genus, sex));
      if (images) summary.parts[part].installed = installed[part];
    }
    stages.push_back(summary);
  }
  return stages;
}

// The numbers are shown even when they make no tint, so that a neutral genome can still be
// compared with another.
std::string ColoursText(const GenomeTintColours& c) {
  const std::string numbers = "red " + std::to_string(c.Red) + ", green " + std::to_string(c.Green) + ", blue " +
                              std::to_string(c.Blue) + ", rotation " + std::to_string(c.Rotation) + ", swap " +
                              std::to_string(c.Swap);
  return c.Neutral() ? "no tint (" + numbers + ")" : numbers;
}

// A breed that was not found still has a key, the one the game falls back to, so both cases print
// one.
std::string InstalledText(const InstalledBreed& installed) {
  const std::string key = BreedKey(installed.Variant, installed.Digit);
  return installed.Found ? "installed " + key : "none installed, the game takes " + key;
}

// The parts grouped by what they show, in catalogue order of each group's first part.
void PrintStage(int stage, const StageSummary& summary) {
  std::printf("  %s (%d): %s\n", std::string(AgeNames[stage]).c_str(), stage, ColoursText(summary.colours).c_str());
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (int part = 0; part < kPartCount; ++part) {
    const PartLine& line = summary.parts[part];
    // The label is both the printed text and the key for grouping: parts share a line only when
    // the wanted breed and the installed one both agree.
    const std::string label = line.installed ? line.wanted + ", " + InstalledText(*line.installed) : line.wanted;
    // A linear search over a vector keeps the groups in order of first appearance; a map would
    // sort them by label.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == label; });
    if (group == groups.end()) {
      groups.emplace_back(label, std::vector<std::string>{});
      // Adding a group may move the vector's storage, which makes the old iterator invalid, so it
      // is taken again.
      group = groups.end() - 1;
    }
    group->second.push_back(CatalogueParts()[part].Name);
  }
  for (const auto& [label, names] : groups) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    // Each part joins exactly one group, so a group of kPartCount names is the only one and the
    // long list can be replaced.
    if (names.size() == static_cast<size_t>(kPartCount)) list = "every part";
    std::printf("    %s: %s\n", label.c_str(), list.c_str());
  }
}

json StageJson(int stage, const StageSummary& summary) {
  const GenomeTintColours& c = summary.colours;
  json parts = json::array();
  for (int part = 0; part < kPartCount; ++part) {
    json entry = {{"part", CatalogueParts()[part].Name}, {"breed", summary.parts[part].wanted}};
    // Without a game folder the keys "installed" and "found" are left out altogether, so a reader
    // of the JSON must not expect them.
    if (const std::optional<InstalledBreed>& installed = summary.parts[part].installed) {
      entry["installed"] = BreedKey(installed->Variant, installed->Digit);
      entry["found"] = installed->Found;
    }
    parts.push_back(std::move(entry));
  }
  return {{"stage", stage},
          {"age", std::string(AgeNames[stage])},
          {"colours", {{"red", c.Red}, {"green", c.Green}, {"blue", c.Blue}, {"rotation", c.Rotation}, {"swap", c.Swap}}},
          {"parts", std::move(parts)}};
}

// The pose and gait genes of one sex at the stage.
json PosesJson(const PoseGenes& genes) {
  json poses = json::array(), gaits = json::array();
  // Pose strings and gait cycles go through the same helpers as in PrintPoses, which keeps JSON
  // and text alike.
  for (const auto& [number, text] : genes.Poses) poses.push_back({{"pose", number}, {"string", PoseStringText(text)}});
  for (const auto& [number, entries] : genes.Gaits) {
    gaits.push_back({{"gait", number}, {"poses", GaitCycle(entries)}});
  }
  return {{"poses", std::move(poses)}, {"gaits", std::move(gaits)}};
}

void PrintPoses(const PoseGenes& genes) {
  for (const auto& [number, text] : genes.Poses) std::printf("  pose %3d  %s\n", number, PoseStringText(text).c_str());
  for (const auto& [number, entries] : genes.Gaits) {
    std::string list;
    for (int pose : GaitCycle(entries)) list += (list.empty() ? "" : " ") + std::to_string(pose);
    // A gait whose cycle comes out empty is still listed, with a note in place of its poses.
    std::printf("  gait %3d  %s\n", number, list.empty() ? "(no poses)" : list.c_str());
  }
}

}  // namespace

namespace {

// The command line of "genome", each option declared with what its value sets in `options`
// (--sex and --variant through `chosen`, as the drawing commands take them).
struct GenomeLine {
  // The callbacks hold references to `options` and `chosen` and a pointer to this object. Both
  // arguments must therefore outlive it, and it must not be copied or moved: a copy's callbacks
  // would still set the first object's fileGiven.
  GenomeLine(GenomeCommandOptions& options, GenomeOptions& chosen)
      : line("Usage: kavelstrum-cli genome FILE [--sex male|female] [--variant N] [--game DIR] [--poses [--age A]] [--json]",
             "Shows what the genome in FILE (a .gen file, as in the game's Genetics folder, or an exported "
             "creature's .creature file, whose own genome it carries, at the sex, variant and life stage the "
             "file gives unless --sex, --variant or --age say otherwise) makes a creature look "
             "like, by the game's own rules: for each life stage 0..6 (Baby to Senile) the breed every body part "
             "asks for, and the creature's colours (red, green, blue, rotation and swap; 128 is no change), which "
             "\"Genome tint\" (pigment 300) draws.") {
    line.Argument("FILE", "more than one genome file", [this, &options](const std::string& value, std::string&) {
      options.file = value;
      fileGiven = true;
      return true;
    });
    DeclareSexAndVariant(line, "the creature's sex; both, one after the other, when not given", chosen);
    DeclareGameOption(line,
                      ": also the breed the game takes for each part among its sprite files (another variant, "
                      "stage, sex or genus when the one asked for is not installed)",
                      [&options](const std::string& game) { options.game = game; });
    line.Flag("--json", "write the summary as JSON", [&options] { options.json = true; });
    line.Flag("--poses",
              "list the pose genes (each pose number's pose string) and the gait genes (each gait's poses) in "
              "effect at the age of --age, instead of the looks",
              [&options] { options.poses = true; });
    DeclareAgeOption(line, "; the life stage whose pose and gait genes --poses lists",
                     [&options](int32_t age) {
                       options.age = age;
                       // The age starts at 4, so the value alone cannot tell "--age 4" from no
                       // --age; an exported creature's own life stage may replace it only in the
                       // second case.
                       options.ageGiven = true;
                     });
    line.HelpOption();
    line.Notes(
        "A breed is written as the game's file names have it: the variant letter and the digit, genus (0 norn, "
        "1 grendel, 2 ettin, 3 geat, 4) plus 4 for a female.\n"
        "\n"
        "Exit status: 0 done; 1 FILE could not be read or is no genome, or DIR is no game folder; 2 the command "
        "line is wrong.");
  }
  CommandLine line;
  // Kept apart from the file name, since an empty argument also counts as given.
  bool fileGiven = false;
};

}  // namespace

namespace {

// An exported creature's file: its own genome, and its sex, variant and life stage where the
// options give none, taken as "compose --export" takes them (a warning for each the options give
// otherwise); both sexes are shown when the file gives neither male nor female. False when the
// file does not read (said on standard error).
bool TakeExportFile(GenomeCommandOptions& options, GenomeReadResult& read) {
  // TakeExportChoice works on a GenomeOptions, so the choices made so far are copied into one and
  // the results copied back below. The age is passed by reference and changes in `options`
  // directly.
  GenomeOptions chosen;
  chosen.sex = options.sex;
  chosen.variant = options.variant;
  chosen.variantGiven = options.variantGiven;
  chosen.ageGiven = options.ageGiven;
  Genome genome;
  GenomeOptions::FromExport said;
  std::string error;
  if (!ReadExportForDrawing(options.file, genome, said, error)) {
    const std::string name = Utf8FromPath(PathFromUtf8(options.file).filename());
    Fail(kExitFailed, ShortenEchoes("genome: " + options.file + ": " + error, {options.file, name}));
    return false;
  }
  // This has to be set before TakeExportChoice, which returns at once when there is no export.
  chosen.fromExport = std::move(said);
  std::vector<std::string> warnings;
  // The result can be ignored: the call fails only when a sex is required, and BothWhenNeither
  // does not require one.
  TakeExportChoice(chosen, options.age, warnings, error, ExportSex::BothWhenNeither);
  // Fail serves here only to write the warning; its status is dropped and the command goes on.
  for (const std::string& warning : warnings) Fail(kExitDone, "genome: warning: " + warning);
  // The sex may still be empty here, which makes GenomeSummary show both.
  options.sex = chosen.sex;
  options.variant = chosen.variant;
  read.genome = std::move(genome);
  return true;
}

}  // namespace

// Declaring the options is enough to make the help; no arguments are read, so the two bound
// objects keep their defaults.
std::string GenomeHelp() {
  GenomeCommandOptions unused;
  GenomeOptions chosen;
  return GenomeLine(unused, chosen).line.Help();
}

// Help counts as success and returns before the check for a file, so "--help" works alone; the
// caller must look at options.help first. The sex and variant are collected in `chosen` and reach
// `options` only after a successful read.
bool ParseGenomeArgs(const std::vector<std::string>& args, GenomeCommandOptions& options, std::string& error) {
  GenomeOptions chosen;
  GenomeLine genome(options, chosen);
  const CommandLine::Outcome outcome = genome.line.Read(args, error);
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  options.sex = chosen.sex;
  options.variant = chosen.variant;
  options.variantGiven = chosen.variantGiven;
  if (!genome.fileGiven) {
    error = "no genome file given";
    return false;
  }
  return true;
}

// The genome is read before the game folder is checked, so when both are wrong the genome's
// problem is the one reported.
int GenomeSummary(const std::vector<std::string>& args) {
  GenomeCommandOptions options;
  std::string error;
  if (!ParseGenomeArgs(args, options, error)) {
    return Fail(kExitUsage, "genome: " + error + " (see kavelstrum-cli genome --help)");
  }
  if (options.help) {
    std::fputs(GenomeHelp().c_str(), stdout);
    return kExitDone;
  }
  const std::filesystem::path path = PathFromUtf8(options.file);
  GenomeReadResult read;
  if (IsPrayFile(path)) {
    // No message is needed here, as TakeExportFile has already written one. When it succeeds it
    // may have changed the sex, variant and age, so they are used only after this point.
    if (!TakeExportFile(options, read)) return kExitFailed;
  } else {
    read = ReadGenomeFile(path);
  }
  if (!read.genome) {
    return Fail(kExitFailed, ShortenEchoes("genome: " + options.file + ": " + read.error,
                                           {options.file, Utf8FromPath(path.filename())}));
  }
  std::optional<std::string> images;
  if (options.game) {
    AppState state;
    // The summary looks only at sprite files, so "Body Data" is not asked for.
    if (std::optional<std::string> problem = GameFolderProblem(*options.game, false, state)) {
      return Fail(kExitFailed, "genome: " + *problem);
    }
    // GameFolderProblem leaves the game folder without a trailing separator, and nothing is put
    // between the two texts, so the subfolder has to bring its own.
    images = state.C3Dir + state.ImagesSubdir;
  }
  std::vector<Sex> sexes = options.sex ? std::vector<Sex>{*options.sex} : std::vector<Sex>{Sex::Female, Sex::Male};
  const std::string name = Utf8FromPath(path.filename());

  // Only this branch uses the age; the looks further down run through all life stages.
  if (options.poses) {
    if (options.json) {
      json bySex = json::array();
      for (Sex sex : sexes) {
        json entry = PosesJson(PoseGenesOf(*read.genome, sex, options.age, options.variant));
        // The JSON type keeps the order of insertion, so "sex" comes after "poses" and "gaits" in
        // the output.
        entry["sex"] = SexName(sex);
        bySex.push_back(std::move(entry));
      }
      const json document = {{"genome", name},
                             {"variant", options.variant},
                             {"stage", options.age},
                             {"age", std::string(AgeNames[options.age])},
                             {"sexes", std::move(bySex)}};
      std::printf("%s\n", document.dump(2, ' ', false, json::error_handler_t::replace).c_str());
      return kExitDone;
    }
    std::printf("Genome %s: pose and gait genes at %s (%d), creature variant %d\n", ConsoleText(name).c_str(),
                std::string(AgeNames[options.age]).c_str(), options.age, options.variant);
    for (Sex sex : sexes) {
      const PoseGenes genes = PoseGenesOf(*read.genome, sex, options.age, options.variant);
      std::printf("\n%s: %zu poses, %zu gaits\n", sex == Sex::Male ? "Male" : "Female", genes.Poses.size(),
                  genes.Gaits.size());
      PrintPoses(genes);
    }
    return kExitDone;
  }

  if (options.json) {
    json looks = json::array();
    for (Sex sex : sexes) {
      json stages = json::array();
      const std::vector<StageSummary> summary = Summarise(*read.genome, sex, options.variant, images);
      for (int stage = 0; stage < kLifeStages; ++stage) stages.push_back(StageJson(stage, summary[stage]));
      looks.push_back({{"sex", SexName(sex)}, {"stages", std::move(stages)}});
    }
    const json document = {{"genome", name},
                           {"genes", read.genome->Genes.size()},
                           {"variant", options.variant},
                           {"looks", std::move(looks)}};
    std::printf("%s\n", document.dump(2, ' ', false, json::error_handler_t::replace).c_str());
    return kExitDone;
  }
  std::printf("Genome %s: %zu genes, creature variant %d\n", ConsoleText(name).c_str(), read.genome->Genes.size(),
              options.variant);
  for (Sex sex : sexes) {
    std::printf("\n%s\n", sex == Sex::Male ? "Male" : "Female");
    const std::vector<StageSummary> summary = Summarise(*read.genome, sex, options.variant, images);
    for (int stage = 0; stage < kLifeStages; ++stage) PrintStage(stage, summary[stage]);
  }
  return kExitDone;
}

}  // namespace kav::cli

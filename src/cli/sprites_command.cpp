/*
 * Draws the parts of a creature to bitmap files from the console. Sprites reads the arguments into
 * a SpritesOptions, then prints the help or the warnings and lets RunSprites draw. Options change
 * the parts in the order given; ParseSpritesArgs then puts in the export's choice, the genome's
 * look, the pose and the signatures, each step resting on those before it. RunSprites makes its
 * checks before any drawing and hands MakeSprites a page of options, a log and a progress bar, the
 * last two sharing one terminal line.
 */
#include "cli/sprites_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/game_checks.h"
#include "cli/part_options.h"
#include "cli/shared_options.h"
#include "core/app_state.h"
#include "output/canvas.h"
#include "output/sprite_maker.h"
#include "core/path_text.h"

namespace kav::cli {

namespace {

// The progress of a run as one line on a terminal, rewritten in place: "Drawing 120/528".
class TerminalProgress : public ProgressBar {
 public:
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    Show();
    // The caption "Done" closes the line: the last count stays on the screen, and a later Clear
    // leaves it alone.
    if (caption == "Done") End();
  }
  void SetValue(int32_t value) override { value_ = value; }
  void SetMax(int32_t max) override { max_ = max; }
  int32_t Max() const override { return max_; }
  void Advance(int32_t amount) override {
    value_ += amount;
    Show();
  }
  // Takes the line away so that a message can be written in its place.
  void Clear() {
    // Nothing is sent unless a progress line stands there: "\r" goes back to its start and
    // "\033[K" erases from there to the end.
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

 private:
  void Show() {
    // The erase code after the text removes the tail of a longer line before it. Without it, "Done
    // 528/528" written over "Drawing 528/528" would read "Done 528/528528".
    std::fprintf(stderr, "\r%s %d/%d\033[K", caption_.c_str(), value_, max_);
    std::fflush(stderr);
    shown_ = true;
  }
  void End() {
    std::fputc('\n', stderr);
    shown_ = false;
  }
  std::string caption_;
  int32_t value_ = 0;
  int32_t max_ = 0;
  bool shown_ = false;
};

// The log on standard error; a message first takes the progress line away.
class RunLog : public LogSink {
 public:
  // `progress` is null when standard error is no terminal. Both objects are held by address and
  // must outlive this log.
  RunLog(StderrLog& log, TerminalProgress* progress) : log_(log), progress_(progress) {}
  void dLog(int32_t level, const std::string& message) override {
    if (progress_) progress_->Clear();
    log_.dLog(level, message);
  }

 private:
  StderrLog& log_;
  TerminalProgress* progress_;
};

// The sprite maker's page as the options set it: saving on, the parts in catalogue order.
class OptionsHost : public SpriteMakerHost {
 public:
  OptionsHost(const SpritesOptions& options, int partCount) : options_(options), partCount_(partCount) {}
  bool DontRotate() override { return options_.currentPose; }
  bool NoSave() override { return false; }
  std::string OutputFolder() override { return options_.out; }
  int32_t AgeCode() override { return options_.age; }
  std::vector<std::string> NodeTags() override {
    // The tag of a part is its catalogue index as text: "0", "1" and so on. Hidden parts are
    // listed too, so a tag's place and its number stay equal.
    std::vector<std::string> tags;
    for (int part = 0; part < partCount_; ++part) tags.push_back(std::to_string(part));
    return tags;
  }
  void EnableMakeButton(bool) override {}

 private:
  const SpritesOptions& options_;
  int partCount_;
};

}  // namespace

namespace {

// The command line of "sprites", each option declared with what its value sets in `options`.
struct SpritesLine {
  // The callbacks keep references into `options`, so it must neither move nor end before the line
  // has been read. Options declared after Section have their help under that heading.
  explicit SpritesLine(SpritesOptions& options)
      : line("Usage: kavelstrum-cli sprites --game DIR --out DIR [--age A] [--current-pose] [--part ...]...",
             "The sprite maker: draws every visible part of the creature alone, with its pigment effects and "
             "without placing it, from its sprite file in the game folder, and writes each picture as a Windows "
             "bitmap named after the sprite file and the image's number, <base>_<NNN>.bmp (at least three digits: "
             "A04A_000.bmp, A04A_1000.bmp). The parts go in catalogue order.") {
    DeclareGameOption(line, ", with its \"Images\" folder (required)",
                      [&options](const std::string& game) { options.game = game; });
    line.Valued("--out", "DIR", "the folder the bitmaps are written into; made when missing (required)",
                [&options](const std::string& value, std::string& error) {
                  if (value.empty()) {
                    error = "--out needs a folder";
                    return false;
                  }
                  options.out = value;
                  return true;
                });
    DeclareAgeOption(line, "; a part without a sprite file of that age takes the next younger one",
                     [&options](int32_t age) {
                       options.age = age;
                       // Tells an age the user asked for from the starting one, so that an
                       // exported creature's life stage does not replace it.
                       options.genome.ageGiven = true;
                     });
    // The creature's age goes into options.age without being marked as given by --age. Of --age
    // and --creature, the later one on the command line decides.
    DeclareCreatureOption(line, "its parts and its age", options.parts, options.genome, options.fileFailed,
                          [&options](const CreatureGlobals& globals) { options.age = globals.Age; });
    DeclareGenomeOptions(line, options.parts, options.genome, options.fileFailed);
    DeclareExportOption(line, options.parts, options.genome, options.fileFailed);
    line.Flag("--current-pose",
              "one picture per visible part, the image of its pose (as \"Do not rotate body parts\"); by default "
              "every image of the part's sprite file",
              [&options] { options.currentPose = true; });
    line.Flag("--verbose",
              "show every log message; by default only the errors and the lines about missing sprite files are shown",
              [&options] { options.verbose = true; });
    line.HelpOption();
    line.Section("The parts");
    DeclarePartOption(line, " The offsets x and y are taken but make no difference to the pictures.", options.parts,
                      options.genome);
    DeclarePoseOptions(line, options.pose);
    line.Notes(
        "Example: kavelstrum-cli sprites --game ~/c3 --out sprites --part all:breed=B4\n"
        "         --part Head:pigment=Tint:200/128/128\n"
        "\n"
        "A progress line is shown on standard error when it is a terminal.\n"
        "\n"
        "Exit status: 0 done (also when a visible part has no sprite file: it is logged and makes no picture); 1 "
        "the game folder could not be read, the breed of a visible part is not installed (a hidden part's breed "
        "is not looked at), every part is hidden, nothing was drawn, the output folder or a picture could not be "
        "written (each reason is shown once, with the first picture's path and how many more), or drawing logged "
        "an error; 2 the command line is wrong.");
  }
  CommandLine line;
};

}  // namespace

std::string SpritesHelp() {
  SpritesOptions unused;
  return SpritesLine(unused).line.Help();
}

bool ParseSpritesArgs(const std::vector<std::string>& args, SpritesOptions& options, std::string& error) {
  SpritesLine sprites(options);
  const CommandLine::Outcome outcome = sprites.line.Read(args, error);
  // Answered before the required options are looked at, so --help works alone.
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  if (options.game.empty()) {
    error = "--game is required";
    return false;
  }
  if (options.out.empty()) {
    error = "--out is required";
    return false;
  }
  // Comes first because it can set the age from the exported file, and the genome's look and the
  // pose gene below are both taken at that age.
  if (!TakeExportChoice(options.genome, options.age, options.warnings, error)) return false;
  // This also follows the --part and --creature options after the genome again, so a pose they set
  // is in place before the pose options work from it.
  if (!PutGenomeOption(options.genome, options.age, options.game, options.parts, error)) return false;
  if (!PutPoseOption(options.pose, options.genome, options.age, options.parts, error, options.fileFailed)) {
    return false;
  }
  // Comes last because the genome's look and the options followed again can still change a pigment
  // list until here.
  SignAllPigmentLists(options.parts);
  return true;
}

int RunSprites(const SpritesOptions& options) {
  AppState state;
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  if (std::optional<std::string> problem = GameFolderProblem(options.game, false, state)) {
    return Fail(kExitFailed, "sprites: " + *problem);
  }
  const int partCount = CataloguePartCount(state.BodyParts);
  // Only the first partCount entries belong to parts of the catalogue; any beyond them must not
  // count as something to draw.
  if (std::none_of(options.parts.begin(), options.parts.begin() + partCount,
                   [](const PartSettings& part) { return part.Visible; })) {
    return Fail(kExitFailed, "sprites: nothing to draw: every part is hidden");
  }
  // Only what will be drawn must be installed: a hidden part's breed is not looked at. The breeds
  // a genome chose are the game's choice among the files there.
  const PartSettingsTableType* genomeChoice = options.genome.genome ? &options.genome.chosen : nullptr;
  if (std::optional<std::string> missing = MissingBreed(options.game, options.parts, state, true, genomeChoice)) {
    return Fail(kExitFailed, "sprites: " + *missing);
  }
  state.PartSettingsTable = options.parts;

  // The folders this run makes are taken away again when it writes nothing.
  OutputFolder output;
  std::string error;
  // Made before the drawing, so a folder that cannot be made ends the run early.
  if (!output.Make(options.out, error)) return Fail(kExitFailed, "sprites: " + error);

  std::optional<TerminalProgress> terminal;
  if (::isatty(STDERR_FILENO)) terminal.emplace();
  SilentProgress silent;
  // Without --verbose the level is 1, and MissingFileLine lets the lines about missing sprite
  // files through as well.
  StderrLog stderrLog(options.verbose ? 4 : 1, MissingFileLine);
  RunLog log(stderrLog, terminal ? &*terminal : nullptr);
  ConsoleServices services;
  OptionsHost host(options, partCount);
  Canvas canvas;
  // The cast gives both branches one type, as the two progress classes have only their base in
  // common.
  ProgressBar& progress = terminal ? static_cast<ProgressBar&>(*terminal) : silent;
  WriteFailures failures;
  SpriteMakerEnvironment environment{log, services, progress};
  environment.saveFailed = [&failures](const std::string& path, const std::error_code& error) {
    failures.Add(path, error);
  };
  const SpriteMakerReport report = MakeSprites(state, canvas, host, environment);
  // The messages that follow need a clean line. After the caption "Done" this does nothing.
  if (terminal) terminal->Clear();

  failures.Report("sprites");
  // Has to come before the returns below, which would otherwise leave the new folders behind.
  if (report.Saved == 0) output.RemoveMade();
  // Tested before the comparison below, where 0 saved of 0 drawn would pass as success. With 12
  // drawn and 9 saved, that one reports 3 of 12.
  if (report.Drawn == 0) return Fail(kExitFailed, "sprites: nothing drawn: no visible part has a sprite file");
  if (report.Saved < report.Drawn) {
    return Fail(kExitFailed, "sprites: " + std::to_string(report.Drawn - report.Saved) + " of " +
                                 std::to_string(report.Drawn) + " pictures could not be written");
  }
  // Every drawn picture is saved by now, but an error logged on the way still makes the run a
  // failure.
  return stderrLog.errors > 0 ? kExitFailed : kExitDone;
}

int Sprites(const std::vector<std::string>& args) {
  SpritesOptions options;
  std::string error;
  if (!ParseSpritesArgs(args, options, error)) {
    // A file that fails to read gives the failure status without the hint to --help; a wrong
    // command line gives the usage status with it.
    if (options.fileFailed) return Fail(kExitFailed, "sprites: " + error);
    return Fail(kExitUsage, "sprites: " + error + " (see kavelstrum-cli sprites --help)");
  }
  if (options.help) {
    std::fputs(SpritesHelp().c_str(), stdout);
    return kExitDone;
  }
  for (const std::string& warning : options.warnings) std::fprintf(stderr, "kavelstrum-cli: sprites: warning: %s\n", warning.c_str());
  return RunSprites(options);
}

}  // namespace kav::cli

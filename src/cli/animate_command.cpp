/*
 * Implements the "animate" command, from its arguments to the written animation. Animate has
 * ParseAnimateArgs fill one AnimateOptions through the handlers AnimateLine declares, finishes the
 * compose options and hands the result to RunAnimate. That loads the game, takes the pose genes
 * from a genome or builds them from --pose strings, plans the steps and has them composed, placed
 * and encoded into the output file. RunAnimate relies on the checks made while parsing, so it must
 * not be called with options that have not passed them.
 */
#include "cli/animate_command.h"

#include <cstdio>
#include <system_error>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/compose_command.h"
#include "cli/part_options.h"
#include "cli/shared_options.h"
#include "core/path_text.h"
#include "output/animation_files.h"
#include "output/animation_frames.h"
#include "render/composition.h"

namespace kav::cli {

namespace {

// The planted-foot walk of editor/walk_layout.h as the frames ask for it.
WalkRule PlantedFoot(WalkMode mode) {
  // The mode is captured by value, so the returned rule stays usable after this call has ended.
  // Inside, the feet are converted to the walk layout's own step type and the resulting body
  // positions back to the type the frames use, in step order.
  return [mode](const std::vector<FeetPoints>& feet) {
    std::vector<StepFeet> steps;
    for (const FeetPoints& f : feet) steps.push_back({{f.LeftX, f.LeftY}, {f.RightX, f.RightY}});
    std::vector<BodyPlace> places;
    for (const WalkStep& step : PlantedFootWalk(steps, mode)) places.push_back({step.Body.X, step.Body.Y});
    return places;
  };
}

// The command line description together with its handlers. The handlers write straight into the
// AnimateOptions given to the constructor, so that object has to outlive this one, and values read
// before a wrong argument remain in it.
struct AnimateLine {
  explicit AnimateLine(AnimateOptions& options)
      : line("Usage: kavelstrum-cli animate --game DIR (--genome FILE --sex S | --export FILE) --out FILE.gif|.webp|.png "
             "[options]",
             "Composes the creature as \"compose\" does, walking: each step of one of its genome's gaits (a "
             "walking cycle of pose genes) is posed, composed and placed by the foot that stays on the ground, and "
             "the steps are written as an animated GIF, an animated WebP or a PNG sprite sheet (the frames in a "
             "row).") {
    DeclareComposeOptions(line, options.compose, true);
    AnimationOptions& a = options.animation;
    line.Section("The animation");
    line.Valued("--gait", "N", "the gait to walk, 0..255 (default 0, the game's usual walk); not with --pose",
                [&options, &a](const std::string& value, std::string& error) {
                  const std::optional<int32_t> gait = ParseInt32(value);
                  // Text that gives no number is caught first, since the range tests read the
                  // value: "256" parses and then fails the upper bound. --steps and --delay are
                  // tested in the same order.
                  if (!gait || *gait < 0 || *gait > 255) {
                    error = "--gait \"" + value + "\": a gait number is 0..255";
                    return false;
                  }
                  a.Gait = *gait;
                  // The number alone cannot show that the option was used, because --gait 0 equals
                  // the default; the clash with --pose is found through this flag.
                  options.gaitGiven = true;
                  return true;
                });
    line.Valued("--pose", "S",
                "a pose string to show as one step, instead of a genome's gait; given again for each further step "
                "(at most 8)",
                [&options](const std::string& value, std::string& error) {
                  if (std::optional<std::string> problem = PoseStringProblem(value)) {
                    error = "--pose \"" + value + "\": " + *problem;
                    return false;
                  }
                  // Strings are kept in command-line order, which becomes the order of the steps.
                  // Their number is checked later, in RunAnimate.
                  options.poses.push_back(value);
                  return true;
                });
    line.Flag("--in-place", "walk in place: the Body keeps its place and the feet slide back (the default)",
              [&a] { a.Mode = WalkMode::InPlace; });
    line.Flag("--across", "walk across the picture: the foot on the ground stays where it is, the frames hold the "
                          "whole way",
              [&a] { a.Mode = WalkMode::Across; });
    line.Valued("--steps", "K",
                "the number of steps to write, 1..1000, going round the cycle (default: one cycle; with --blink "
                "as many whole cycles as make at least 30 steps)",
                [&a](const std::string& value, std::string& error) {
                  const std::optional<int32_t> steps = ParseInt32(value);
                  if (!steps || *steps < 1 || *steps > 1000) {
                    error = "--steps \"" + value + "\": the number of steps is 1..1000";
                    return false;
                  }
                  a.Steps = *steps;
                  return true;
                });
    line.Valued("--delay", "MS",
                "how long each step shows, in milliseconds, 10..60000 (default 100, as the game: two ticks of 50 ms; "
                "a GIF keeps hundredths of a second, rounded, at least 2)",
                [&a](const std::string& value, std::string& error) {
                  const std::optional<int32_t> delay = ParseInt32(value);
                  if (!delay || *delay < 10 || *delay > 60000) {
                    error = "--delay \"" + value + "\": the delay is 10..60000 milliseconds";
                    return false;
                  }
                  a.DelayMs = *delay;
                  return true;
                });
    line.Flag("--blink", "close the eyes for one step in every 30", [&a] { a.Blink = true; });
    line.Flag("--in-between",
              "put in-between poses between two poses whose angles differ by more than one, within the first "
              "pose's time",
              [&a] { a.InBetween = true; });
    DeclareFacingOption(line, "where '?' in a pose string turns the creature: right (default), left, viewer, away",
                        a.Facing);
    line.HelpOption();
    line.Section("The parts");
    DeclarePartOption(line, "", options.compose.parts, options.compose.genome);
    line.Notes(
        "The creature starts from the pose the other options give (the parts' poses); each step applies its pose "
        "string to the step before. The cycle is played once unseen first, so that the file loops as the game "
        "plays it: its first step follows from the pose its last step leaves. A gait entry without a pose gene "
        "shows the pose before once more.\n"
        "The frames together may take no more than 256 MiB (as one picture may), nor be longer than 32767 "
        "pixels a side; walking across, each frame holds the whole way.\n"
        "An exported creature (--export FILE) walks by its own genome's gaits, at the sex, variant and life stage "
        "its file gives.\n"
        "Example: kavelstrum-cli animate --game ~/c3 --genome ~/c3/Genetics/norn.bengal46.gen --sex female\n"
        "         --across --out walk.gif\n"
        "\n"
        "Exit status: 0 done; 1 a folder or file could not be read or written, the genome has no such gait or it "
        "has no poses, there was nothing to draw, the frames would pass a limit, or drawing logged an error; 2 the "
        "command line is wrong.");
  }
  CommandLine line;
};

}  // namespace

std::string AnimateHelp() {
  // The handlers need an object to refer to, but producing the help text calls none of them.
  AnimateOptions unused;
  return AnimateLine(unused).line.Help();
}

// Reads the arguments into `options`, then checks them in combination. True means either a usable
// set or a request for help, so the caller has to look at `compose.help` before going on.
bool ParseAnimateArgs(const std::vector<std::string>& args, AnimateOptions& options, std::string& error) {
  AnimateLine animate(options);
  const CommandLine::Outcome outcome = animate.line.Read(args, error);
  ComposeOptions& compose = options.compose;
  // Help returns before the checks for required options, so that "animate --help" works without
  // --game or --out.
  if (outcome == CommandLine::Outcome::Help) {
    compose.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  // The age passes through a local that the export choice can replace, and is then stored in both
  // the values and their texts, so that the two agree.
  int32_t age = compose.globals.Age;
  if (!TakeExportChoice(compose.genome, age, compose.warnings, error)) return false;
  compose.globals.Age = compose.globalTexts.Age = age;
  if (!CheckGenomeOptions(compose.genome, compose.game, error)) return false;
  if (compose.game.empty()) {
    error = "--game is required";
    return false;
  }
  if (compose.out.empty()) {
    error = "--out is required";
    return false;
  }
  // RunAnimate dereferences the format found for this name without testing it again, so a name
  // with another ending has to be stopped here.
  if (!AnimationFormatOfName(compose.out)) {
    error = "--out must name a .gif, .webp or .png file";
    return false;
  }
  // With --pose a gait is built from the strings and stored under number 0, which leaves no
  // meaning for a gait number.
  if (!options.poses.empty() && options.gaitGiven) {
    error = "--gait walks a genome's gait, --pose gives the steps instead: use one of them";
    return false;
  }
  // This also guarantees that RunAnimate has a genome to read whenever no pose strings were given.
  if (options.poses.empty() && !compose.genome.genome) {
    error = "a gait needs --genome FILE or --export FILE (or give the steps' pose strings with --pose)";
    return false;
  }
  return true;
}

// Carries out a checked command and returns the exit status. Problems that prevent the animation
// end it at once with a message; errors logged while drawing, and a failed attachment load, let it
// finish and only change the status at the end.
int RunAnimate(const AnimateOptions& options, const std::filesystem::path& programFolder) {
  const ComposeOptions& compose = options.compose;
  AppState state;
  StderrLog log(compose.verbose ? 4 : 1, MissingFileLine);
  bool attFailed = false;
  if (std::optional<int> status = LoadGameForDrawing(compose, programFolder, "animate", state, log, attFailed)) {
    return *status;
  }

  for (const std::string& warning : compose.warnings) std::fprintf(stderr, "kavelstrum-cli: animate: warning: %s\n", warning.c_str());
  // The genome's genes at the age drawn (an exported creature's own genome, at its sex, variant and
  // life stage, as --genome's), or the pose strings given as pose genes 1, 2, ... of a gait.
  PoseGenes genes;
  // A copy, because the options are const and the --pose branch sets the gait itself.
  AnimationOptions animation = options.animation;
  if (!options.poses.empty()) {
    // All entries start at 0, which ends a gait's cycle, so the poses are numbered from 1. Three
    // --pose strings give the entries 1, 2, 3, 0, 0, 0, 0, 0.
    GaitEntries entries{};
    for (size_t i = 0; i < options.poses.size(); ++i) {
      genes.Poses[static_cast<int>(i) + 1] = options.poses[i];
      // The bound keeps a ninth string from being written past the array; the test after the loop
      // then reports it as a usage error.
      if (i < entries.size()) entries[i] = static_cast<uint8_t>(i + 1);
    }
    if (options.poses.size() > entries.size()) {
      return Fail(kExitUsage, "animate: at most 8 --pose steps make a cycle (see kavelstrum-cli animate --help)");
    }
    genes.Gaits[0] = entries;
    animation.Gait = 0;
  } else {
    genes = PoseGenesOf(*compose.genome.genome, *compose.genome.sex, compose.globals.Age, compose.genome.variant);
  }
  // The plan starts from the pose the parts already have, since each step's string is applied to
  // the pose before it. A gait that cannot be walked comes back as a problem text.
  const AnimationPlan plan = PlanGait(genes, PoseStateOfParts(compose.parts), animation);
  if (!plan.Problem.empty()) return Fail(kExitFailed, "animate: " + plan.Problem);

  RenderTables tables;
  ResetRenderTables(tables);
  AnimationSource source{state, tables, log, compose.useCache};
  std::error_code writeError;
  // The output path is settled before any frame is composed, so a failure here costs no drawing
  // time.
  const std::optional<std::filesystem::path> written = WrittenFile(PathFromUtf8(compose.out), writeError);
  if (!written) return Fail(kExitFailed, "animate: " + CannotWrite(compose.out, writeError));
  const AnimationWritten done =
      WriteComposedAnimation(Utf8FromPath(*written), *AnimationFormatOfName(compose.out),
                             PosedSteps(plan, compose.parts, compose.globals), PlantedFoot(animation.Mode),
                             StepDelays(plan), compose.transparent, source);
  // The three outcomes follow the order of the work: composing the frames, encoding them, writing
  // the file. Any of them gives exit status 1.
  if (!done.FramesProblem.empty()) return Fail(kExitFailed, "animate: " + done.FramesProblem);
  if (!done.EncodeProblem.empty()) return Fail(kExitFailed, "animate: " + compose.out + ": " + done.EncodeProblem);
  if (done.WriteError) return Fail(kExitFailed, "animate: " + CannotWrite(compose.out, done.WriteError));
  if (*AnimationFormatOfName(compose.out) == AnimationFormat::Gif) {
    for (const std::string& line : GifReportLines(done.Gif, done.Frames)) {
      std::fprintf(stderr, "animate: %s\n", line.c_str());
    }
  }
  // The status can be 1 although the animation was written, for example when one logged error left
  // the rest of the drawing to go on.
  return log.errors > 0 || attFailed ? kExitFailed : kExitDone;
}

int Animate(const std::vector<std::string>& args, const std::filesystem::path& programFolder) {
  AnimateOptions options;
  std::string error;
  auto usage = [&] {
    if (options.compose.fileFailed) return Fail(kExitFailed, "animate: " + error);
    return Fail(kExitUsage, "animate: " + error + " (see kavelstrum-cli animate --help)");
  };
  if (!ParseAnimateArgs(args, options, error)) return usage();
  // Tested before the compose options are finished, because a help request skipped the checks and
  // may have left them incomplete. The text goes to standard output, as it was asked for.
  if (options.compose.help) {
    std::fputs(AnimateHelp().c_str(), stdout);
    return kExitDone;
  }
  if (!FinishComposeArgs(options.compose, error)) return usage();
  return RunAnimate(options, programFolder);
}

}  // namespace kav::cli

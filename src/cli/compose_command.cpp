#include "cli/compose_command.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_support.h"
#include "cli/game_checks.h"
#include "core/app_state.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/picture_limits.h"
#include "core/platform_paths.h"
#include "datafiles/zorder_file.h"
#include "gamedata/att_files.h"
#include "output/canvas.h"
#include "render/composition.h"
#include "core/path_text.h"

namespace kav::cli {

namespace {

class NoLogWindow : public LogWindowControl {
 public:
  bool PopupOnErrors() override { return true; }  // no beep of its own
  void ShowLogWindow() override {}
};

// The canvas as the composition sizes and draws it, by the size mode of the options. A size
// with no pixels (nothing measured, or an offset that eats the extent) is noted instead of set;
// a size the canvas refuses (beyond the picture limit) is noted too.
class ConsoleCanvasTarget : public CompositionTarget {
 public:
  ConsoleCanvasTarget(Canvas& canvas, const ComposeOptions& options) : canvas_(canvas), options_(options) {}

  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { canvas_.SetPixel(x, y, colour); }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    canvas_.SetPixels(x, y, colours, count);
  }
  void Refresh() override {}
  bool PersistentImage() const override { return canvas_.PersistentImage(); }
  void SetPersistentImage(bool on) override { canvas_.SetPersistentImage(on); }
  void Erase() override { canvas_.Erase(); }

  std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX,
                                         double globalY, bool) override {
    SizeModeInput input;
    input.Mode = options_.sizeMode;
    input.Extent = CanvasExtent{left, top, right, bottom};
    input.GlobalXOffset = globalX;
    input.GlobalYOffset = globalY;
    input.bgXSize = canvas_.BackgroundSize().width();
    input.bgYSize = canvas_.BackgroundSize().height();
    input.CustomXText = std::to_string(options_.customWidth);
    input.CustomYText = std::to_string(options_.customHeight);
    const CanvasSizing sizing = SizeModeRule(input);
    sized = true;
    measured = right > left && bottom > top;
    size = sizing.ToolTip;
    if (sizing.Width <= 0 || sizing.Height <= 0) {
      empty = true;
      return std::nullopt;
    }
    refused = canvas_.Resize(sizing.Width, sizing.Height);
    return refused;
  }

  bool sized = false;                // the draw pass was reached
  bool measured = false;             // some visible part had pixels
  bool empty = false;                // the size has no pixels
  std::optional<ErrorCode> refused;  // why the canvas refused the size
  std::string size;                  // "WxH"

 private:
  Canvas& canvas_;
  const ComposeOptions& options_;
};

// Names, one line each, the head attachment files that the drawing looks for and does not find:
// every breed of a part in the view's drawing order (and the Body's, whose joints every part uses)
// that has no attachment set at the creature's age. The composition ends on such a part.
void NameMissingAttachmentSets(const AppState& state, const PartSettingsTableType& parts, int32_t age,
                               const std::string& command) {
  const int32_t view = parts[0].Pose;
  if (view < 0 || view >= static_cast<int32_t>(state.ZOrderTable.size()) || age < 0 ||
      age >= static_cast<int32_t>(AgeNames.size())) {
    return;  // the composition names these faults itself
  }
  std::vector<int32_t> used = {0};
  for (const int32_t part : state.ZOrderTable[view]) {
    if (part >= 0 && part < kCatalogueSize) used.push_back(part);
  }
  const std::string folder = state.C3Dir + state.BodyDataSubdir;
  const std::optional<std::filesystem::path> onDisk = ResolvePath(PathFromUtf8(folder));
  std::set<std::string> named;
  for (const int32_t part : used) {
    const PartSettings& record = parts[part];
    if (record.Breed.size() != 1 || record.Breed[0] < 'A' || record.Breed[0] > 'Z' || record.SpeciesGender < 0 ||
        record.SpeciesGender >= kSpeciesDigits) {
      continue;
    }
    if (state.ATTIndex[record.Breed[0] - 'A'][record.SpeciesGender][age] != -1) continue;
    const std::string key = record.Breed + std::to_string(record.SpeciesGender);
    if (!named.insert(key).second) continue;
    const std::string head = "a" + std::to_string(record.SpeciesGender) + std::to_string(age) + record.Breed + ".att";
    Fail(kExitFailed, command + ": no attachment files for breed " + key + " (the " + state.BodyParts[part].Name +
                          ") at age " + std::string(AgeNames[age]) + ": " +
                          (onDisk ? Utf8FromPath(*onDisk / PathFromUtf8(head)) : folder + kPathSeparator + head) +
                          " not found, nor one of a younger age");
  }
}

// The files of --att, each over its part's numbers in the attachment set the part's breed, digit
// and age use; one that cannot be read or is damaged is named like an installed one.
void PutGivenATTFiles(const ComposeOptions& options, AppState& state, std::vector<ATTFileFailure>& failures,
                      const std::string& command) {
  const int32_t age = options.globals.Age;
  for (const auto& [part, file] : options.attFiles) {
    const PartSettings& record = options.parts[part];
    if (record.Breed.size() != 1 || record.Breed[0] < 'A' || record.Breed[0] > 'Z' || record.SpeciesGender < 0 ||
        record.SpeciesGender >= kSpeciesDigits || age < 0 || age >= kAgeDigits)
      continue;
    const int16_t set = state.ATTIndex[record.Breed[0] - 'A'][record.SpeciesGender][age];
    if (set < 0) continue;  // named as a breed without attachment files
    if (std::optional<ATTFileFailure> failure = PutATTFileInSet(file, state.BodyParts[part].FilePart, set, state.ATTs)) {
      Fail(kExitFailed, command + ": " + ATTFileFailureText(*failure));
      failures.push_back(*failure);
    }
  }
}

}  // namespace

std::optional<int> LoadGameForDrawing(const ComposeOptions& options, const std::filesystem::path& programFolder,
                                      const std::string& command, AppState& state, StderrLog& log,
                                      bool& attFailed) {
  const std::filesystem::path dataFolder = options.data ? PathFromUtf8(*options.data) : programFolder;
  std::error_code error;
  if (!std::filesystem::is_directory(dataFolder, error)) {
    return Fail(kExitFailed, command + ": tool file folder not found: " + Utf8FromPath(dataFolder));
  }

  if (std::optional<std::string> problem = GameFolderProblem(options.game, true, state)) {
    return Fail(kExitFailed, command + ": " + *problem);
  }

  ConsoleServices services;
  NoLogWindow logWindow;
  SilentProgress progress;

  // The catalogue, then the drawing order of the tool files over its defaults.
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  if (!std::filesystem::is_regular_file(dataFolder / kZOrderFileName, error)) {
    return Fail(kExitFailed, command + ": " + kZOrderFileName + " not found in " + Utf8FromPath(dataFolder));
  }
  HeldLog zOrderLog;
  Context zOrderContext{state, zOrderLog, services, logWindow, dataFolder};
  if (!LoadZOrder(zOrderContext)) {
    return Fail(kExitFailed, command + ": cannot read " + Utf8FromPath(dataFolder / kZOrderFileName) + " (" +
                                 zOrderLog.FirstError() + ")");
  }
  state.FatalError = false;

  // The breeds a genome chose are the game's choice among the files there, whether or not each
  // is a whole breed; a breed given after the genome must be installed.
  const PartSettingsTableType* genomeChoice = options.genome.genome ? &options.genome.chosen : nullptr;
  const std::optional<std::string> missing = MissingBreed(options.game, options.parts, state, false, genomeChoice);
  if (missing) return Fail(kExitFailed, command + ": " + *missing);

  // The attachment tables, read from every attachment file of the installed breeds. A file that is
  // there but unreadable, too large or damaged (it still loads as far as it reads) is named, one
  // line each, and fails the run; the picture is still made.
  Context context{state, log, services, logWindow, dataFolder};
  FillATTIndex(state.ATTIndex, -1);
  std::vector<ATTFileFailure> attFailures;
  LoadAllATTs(context, progress, CountHeadATTFiles(context), &attFailures);
  for (const ATTFileFailure& failure : attFailures) Fail(kExitFailed, command + ": " + ATTFileFailureText(failure));
  PutGivenATTFiles(options, state, attFailures, command);
  attFailed = !attFailures.empty();
  NameMissingAttachmentSets(state, options.parts, options.globals.Age, command);
  return std::nullopt;
}

int RunCompose(const ComposeOptions& options, const std::filesystem::path& programFolder) {
  AppState state;
  StderrLog log(options.verbose ? 4 : 1, MissingFileLine);
  bool attFailed = false;
  if (std::optional<int> status = LoadGameForDrawing(options, programFolder, "compose", state, log, attFailed)) {
    return *status;
  }
  ConsoleServices services;
  SilentProgress progress;

  Canvas canvas;
  bool beyondLimit = false;
  std::string why;
  if (options.background && !canvas.LoadBackground(*options.background, &beyondLimit, &why)) {
    if (beyondLimit) {
      return Fail(kExitFailed, ErrorMessage("compose", ErrorCode::OutOfMemory, false) + ": the background picture " +
                                   *options.background + " is larger than " + std::to_string(kMaxPictureSide) +
                                   " pixels a side or " + std::to_string(kMaxPictureBytes >> 20) + " MiB");
    }
    return Fail(kExitFailed, "compose: cannot read the background picture " + *options.background + ": " + why);
  }
  canvas.Erase();
  canvas.SetPersistentImage(true);

  RenderTables tables;
  ResetRenderTables(tables);
  ConsoleCanvasTarget target(canvas, options);
  const GlobalSettings globals = options.globals;
  const bool useCache = options.useCache;
  CompositionEnvironment environment{log, services, progress, [globals] { return globals; },
                                     [useCache] { return useCache; }};
  DrawNorn(options.parts, state, tables, target, environment);

  if (!target.sized) return Fail(kExitFailed, "compose: the composition ended before drawing; nothing written");
  if (target.refused) {
    return Fail(kExitFailed, ErrorMessage("compose", *target.refused, false) + ": no canvas of " + target.size +
                                 " pixels (the limit is " + std::to_string(kMaxPictureSide) + " pixels a side and " +
                                 std::to_string(kMaxPictureBytes >> 20) + " MiB); nothing written");
  }
  if (target.empty) {
    return Fail(kExitFailed, target.measured ? "compose: nothing to draw: the picture would be " + target.size
                                             : std::string("compose: nothing to draw: no visible part has pixels"));
  }
  std::error_code writeError;
  const std::optional<std::filesystem::path> written = WrittenFile(PathFromUtf8(options.out), writeError);
  const char* format = LowerExtension(options.out) == ".png" ? "PNG" : "BMP";
  const bool saved = written && (options.transparent ? canvas.SaveTransparentPng(Utf8FromPath(*written), writeError)
                                                     : canvas.SaveImage(Utf8FromPath(*written), format, writeError));
  if (!saved) return Fail(kExitFailed, "compose: " + CannotWrite(options.out, writeError));
  return log.errors > 0 || attFailed ? kExitFailed : kExitDone;
}

namespace {

// The problem with the folders drawing needs, in a line of its own: the tool file folder and its
// drawing order, and the game folder. Nothing when they are there.
std::optional<std::string> FolderProblem(const ComposeOptions& options, const std::filesystem::path& programFolder) {
  if (!options.out.empty()) {
    const std::filesystem::path dataFolder = options.data ? PathFromUtf8(*options.data) : programFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(dataFolder, error)) return "tool file folder not found: " + Utf8FromPath(dataFolder);
    if (!std::filesystem::is_regular_file(dataFolder / kZOrderFileName, error)) {
      return std::string(kZOrderFileName) + " not found in " + Utf8FromPath(dataFolder);
    }
  }
  AppState state;
  return GameFolderProblem(options.game, !options.out.empty(), state);
}

// The file a name on the command line writes (behind its links), made absolute so that two names
// of one file compare equal.
std::optional<std::filesystem::path> OutputFile(const std::string& name) {
  std::error_code error;
  const std::optional<std::filesystem::path> written = WrittenFile(PathFromUtf8(name), error);
  if (!written) return std::nullopt;
  const std::filesystem::path whole = std::filesystem::weakly_canonical(*written, error);
  return error ? std::filesystem::absolute(*written, error) : whole;
}

// Whether --out and --save-creature name one file.
bool SameOutput(const std::string& first, const std::string& second) {
  const std::optional<std::filesystem::path> a = OutputFile(first);
  const std::optional<std::filesystem::path> b = OutputFile(second);
  if (!a || !b) return false;
  std::error_code error;
  return *a == *b || std::filesystem::equivalent(*a, *b, error);
}

}  // namespace

int Compose(const std::vector<std::string>& args, const std::filesystem::path& programFolder) {
  ComposeOptions options;
  std::string error;
  auto usage = [&] {
    if (options.fileFailed) return Fail(kExitFailed, "compose: " + error);
    return Fail(kExitUsage, "compose: " + error + " (see kavelstrum-cli compose --help)");
  };
  if (!ReadComposeArgs(args, options, error)) return usage();
  if (options.help) {
    std::fputs(ComposeHelp().c_str(), stdout);
    return kExitDone;
  }
  for (const std::string& warning : options.warnings) std::fprintf(stderr, "kavelstrum-cli: compose: warning: %s\n", warning.c_str());
  if (options.saveCreature && !options.out.empty() && SameOutput(options.out, *options.saveCreature)) {
    error = "--out and --save-creature name the same file " + options.out;
    return usage();
  }
  // A genome's look takes the game folder's sprite files: what is missing is told first.
  if (options.genome.genome) {
    if (std::optional<std::string> problem = FolderProblem(options, programFolder)) {
      return Fail(kExitFailed, "compose: " + *problem);
    }
  }
  if (!FinishComposeArgs(options, error)) return usage();
  if (options.saveCreature) {
    std::string why;
    std::error_code linkError;
    const std::optional<std::filesystem::path> written = WrittenFile(PathFromUtf8(*options.saveCreature), linkError);
    if (!written) return Fail(kExitFailed, "compose: " + CannotWrite(*options.saveCreature, linkError));
    const Creature creature = CreatureOf(options.parts, options.globalTexts);
    std::error_code writeError;
    if (!WriteCreatureFile(*written, creature, CatalogueParts(), why, &writeError)) {
      return Fail(kExitFailed, "compose: " + CannotWrite(*options.saveCreature, writeError));
    }
    if (options.out.empty()) return kExitDone;
  }
  return RunCompose(options, programFolder);
}

}  // namespace kav::cli

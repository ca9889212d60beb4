#include "cli/compose_command.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <system_error>

#include "cli/cli_support.h"
#include "core/app_state.h"
#include "core/context.h"
#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "datafiles/zorder_file.h"
#include "gamedata/att_files.h"
#include "gamedata/breeds.h"
#include "gamedata/game_folder.h"
#include "output/canvas.h"
#include "render/composition.h"

namespace kav::cli {

namespace {

constexpr int kSpeciesInUse = 8;  // digits 0..7

// No window: nothing to beep with, no events to let run.
class ConsoleServices : public PlatformServices {
 public:
  void Beep() override {}
  void ProcessEvents() override {}
  std::string TimeOfDayText() override { return {}; }
  double MonotonicSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class NoLogWindow : public LogWindowControl {
 public:
  bool PopupOnErrors() override { return true; }  // no beep of its own
  void ShowLogWindow() override {}
};

class SilentProgress : public ProgressBar {
 public:
  void SetCaption(const std::string&) override {}
  void SetValue(int32_t) override {}
  void SetMax(int32_t max) override { max_ = max; }
  int32_t Max() const override { return max_; }
  void Advance(int32_t) override {}

 private:
  int32_t max_ = 0;
};

// Keeps the messages of a loader whose failure the command reports in a line of its own.
class KeptLog : public LogSink {
 public:
  void dLog(int32_t level, const std::string& message) override {
    if (level == 1 && first.empty()) first = message;
  }
  std::string first;
};

// The canvas as the composition sizes and draws it, by the size mode of the options. A size
// with no pixels (nothing measured, or an offset that eats the extent) is noted instead of set.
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

  bool ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX,
                     double globalY) override {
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
      return true;
    }
    return canvas_.SetSize(sizing.Width, sizing.Height);
  }

  bool sized = false;     // the draw pass was reached
  bool measured = false;  // some visible part had pixels
  bool empty = false;     // the size has no pixels
  std::string size;       // "WxH"

 private:
  Canvas& canvas_;
  const ComposeOptions& options_;
};

// Level 1, and the level-4 lines of sprite and attachment files that are missing.
bool MissingFileLine(int32_t level, const std::string& message) {
  return level == 4 && (message.ends_with(" not found") || message.ends_with(" not found!"));
}

bool IsFolder(const std::string& path) {
  const std::optional<std::filesystem::path> found = ResolvePath(path);
  std::error_code error;
  return found && std::filesystem::is_directory(*found, error);
}

}  // namespace

int RunCompose(const ComposeOptions& options, const std::filesystem::path& programFolder) {
  const std::filesystem::path dataFolder = options.data ? std::filesystem::path(*options.data) : programFolder;
  std::error_code error;
  if (!std::filesystem::is_directory(dataFolder, error)) {
    return Fail(kExitFailed, "compose: tool file folder not found: " + dataFolder.string());
  }

  AppState state;
  state.ImagesSubdir = ImagesSubdirText();
  state.BodyDataSubdir = BodyDataSubdirText();
  state.C3Dir = options.game;
  RemoveTrailingSeparator(state.C3Dir);
  if (!IsFolder(state.C3Dir)) return Fail(kExitFailed, "compose: game folder not found: " + options.game);
  for (const std::string* subdir : {&state.ImagesSubdir, &state.BodyDataSubdir}) {
    if (!IsFolder(state.C3Dir + *subdir)) {
      return Fail(kExitFailed, "compose: not a game folder: " + options.game + " has no \"" + subdir->substr(1) +
                                   "\" folder");
    }
  }

  StderrLog log(options.verbose ? 4 : 1, MissingFileLine);
  ConsoleServices services;
  NoLogWindow logWindow;
  SilentProgress progress;

  // The catalogue, then the drawing order of the tool files over its defaults.
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  if (!std::filesystem::is_regular_file(dataFolder / kZOrderFileName, error)) {
    return Fail(kExitFailed, std::string("compose: ") + kZOrderFileName + " not found in " + dataFolder.string());
  }
  KeptLog zOrderLog;
  Context zOrderContext{state, zOrderLog, services, logWindow, dataFolder};
  if (!LoadZOrder(zOrderContext)) {
    return Fail(kExitFailed, "compose: cannot read " + (dataFolder / kZOrderFileName).string() + " (" +
                                 zOrderLog.first + ")");
  }
  state.FatalError = false;

  // The installed breeds, as the breed search finds them, without keeping the list in a file.
  const std::string images = state.C3Dir + state.ImagesSubdir;
  for (int letter = 0; letter < kBreedLetters; ++letter) {
    for (int digit = 0; digit < kSpeciesInUse; ++digit) {
      if (BreedExists(images, 0, letter, digit)) state.BreedList.push_back(MakeBreedEntry(state, letter, digit));
    }
  }
  const int partCount = CataloguePartCount(state.BodyParts);
  for (int part = 0; part < partCount; ++part) {
    const PartSettings& settings = options.parts[part];
    const std::string key = settings.Breed + std::to_string(settings.SpeciesGender);
    bool installed = false;
    for (const BreedListEntry& entry : state.BreedList) installed = installed || entry.Tag == key;
    if (installed) continue;
    std::string list;
    for (const BreedListEntry& entry : state.BreedList) list += " " + entry.Tag;
    return Fail(kExitFailed, "compose: breed " + key + " of the " + state.BodyParts[part].Name +
                                 " is not installed in " + options.game +
                                 (list.empty() ? std::string(" (no breed is)") : " (installed:" + list + ")"));
  }

  // The attachment tables, read from every attachment file of the installed breeds.
  Context context{state, log, services, logWindow, dataFolder};
  FillATTIndex(state.ATTIndex, -1);
  LoadAllATTs(context, progress, CountHeadATTFiles(context));

  Canvas canvas;
  if (options.background && !canvas.LoadBackground(*options.background)) {
    return Fail(kExitFailed, "compose: cannot read the background picture " + *options.background);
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
  if (target.empty) {
    return Fail(kExitFailed, target.measured ? "compose: nothing to draw: the picture would be " + target.size
                                             : std::string("compose: nothing to draw: no visible part has pixels"));
  }
  const bool saved = LowerExtension(options.out) == ".png" ? canvas.SaveImage(options.out, "PNG")
                                                            : canvas.SaveBitmap(options.out);
  if (!saved) return Fail(kExitFailed, "compose: cannot write " + options.out);
  return log.errors > 0 ? kExitFailed : kExitDone;
}

int Compose(const std::vector<std::string>& args, const std::filesystem::path& programFolder) {
  ComposeOptions options;
  std::string error;
  if (!ParseComposeArgs(args, options, error)) {
    return Fail(kExitUsage, "compose: " + error + " (see kavelstrum-cli compose --help)");
  }
  if (options.help) {
    std::fputs(kComposeHelp, stdout);
    return kExitDone;
  }
  return RunCompose(options, programFolder);
}

}  // namespace kav::cli

#include "editor/startup.h"

#include "core/platform_paths.h"
#include "core/version.h"
#include "gamedata/game_folder.h"

namespace kav {

namespace {

const std::string kConfig = "Config";
const std::string kPreload = "Preload";
const std::string kBannerRule(55, '-');

}  // namespace

Startup::Startup(AppState& state, StartupHost& host, SettingsStore& store, LogSink& log,
                 PlatformServices& services, StartupOptions options)
    : state_(state), host_(host), store_(store), log_(log), services_(services), options_(std::move(options)) {}

void Startup::Load() {
  // The splash and its first phase of eight steps.
  ProgressBar& progress = host_.ShowSplash();
  progress.SetMax(8);

  host_.SelectFirstHair();
  for (int i = 0; i < 3; ++i) services_.ProcessEvents();

  if (!state_.FirstLoadDone) {
    host_.PanelOrigins(state_.InitGX, state_.InitGY, state_.InitPX, state_.InitPY);
  }

  // Stored settings.
  state_.ImagesSubdir = ImagesSubdirText();
  state_.BodyDataSubdir = BodyDataSubdirText();
  state_.C3Dir = store_.GetSetting(kConfig, "C3Dir", options_.defaultC3Dir);
  if (options_.gameDirOverride) {
    state_.C3Dir = *options_.gameDirOverride;
    options_.gameDirOverride.reset();
  }
  host_.SetAutoSet(SettingToBool(store_.GetSetting(kConfig, "AutoSet", BoolSetting01(host_.AutoSetChecked())),
                                 host_.AutoSetChecked()));
  host_.SetAutoRedraw(SettingToBool(
      store_.GetSetting(kConfig, "AutoRedraw", BoolSetting01(host_.AutoRedrawChecked())), host_.AutoRedrawChecked()));

  // The game folder: ask until a usable one is given, or the user gives up.
  while (!DetectC3(state_.C3Dir, log_)) {
    std::optional<std::string> chosen = host_.AskGameFolder(state_.C3Dir);
    if (!chosen) {
      log_.dLog(1, "Load: Can't continue without a valid C3 directory");
      state_.FatalError = true;
      host_.HideMainWindow();
      return;
    }
    state_.C3Dir = *chosen;
  }

  host_.ClearLogList();
  host_.UnloadFolderDialogs();
  host_.LoadLogSettings();
  host_.ShowGameFolder(state_.C3Dir);

  log_.dLog(0, kBannerRule);
  log_.dLog(0, ProductTitle());
  log_.dLog(0, kBannerRule);

  host_.SetUpMainWindow(ProductTitle());
  host_.ResetPanels();
  services_.ProcessEvents();

  log_.dLog(2, "General init");
  progress.Advance(1);

  InitCatalogue(state_.BodyParts, state_.SpeciesNames, state_.IsMale, state_.ZOrderTable);
  progress.Advance(1);

  host_.SelectAgeAndFace(4, 0);

  host_.GenerateTree(state_.BodyParts);
  progress.Advance(1);

  // The tool's data files.
  progress.Advance(1);
  if (state_.FatalError) {
    host_.HideMainWindow();
    return;
  }
  progress.Advance(1);
  progress.Advance(1);

  // Every part back to the defaults of the checked field groups.
  progress.Advance(1);
  const ApplyMask mask = host_.CurrentApplyMask();
  for (PartSettings& record : state_.PartSettingsTable) ResetToDefaults(record, mask);

  FillATTIndex(state_.ATTIndex, -1);
  progress.Advance(1);

  host_.UnloadSplash();
  host_.SelectFirstTreeNode();
  host_.ShowMainWindow();

  log_.dLog(0, "Init done");
  state_.InitDone = true;
  state_.FirstLoadDone = true;
}

void Startup::Rescan() {
  state_.InitDone = false;
  store_.SaveSetting(kPreload, "ImageFileCount", "-1");
  store_.SaveSetting(kPreload, "ATTFileCount", "-1");
  SaveAll();
  log_.dLog(2, "Rescan: Unloading...");
  host_.UnloadWindowsForRescan();
  log_.dLog(2, "Rescan: Restarting...");
  host_.UnloadLogWindow();
  host_.HideMainWindow();
  Load();
}

void Startup::Shutdown() {
  if (state_.FatalError) return;
  SaveAll();
  host_.UnloadWindowsForShutdown();
  log_.dLog(2, "Terminating");
  host_.UnloadLogWindow();
}

void Startup::SaveAll() {
  // Each save stands on its own: one that fails is logged by its writer and the rest still run.
  SaveSettings();
}

void Startup::SaveSettings() {
  log_.dLog(2, "Saving settings");
  store_.SaveSetting(kConfig, "C3Dir", state_.C3Dir);
  store_.SaveSetting(kConfig, "AutoSet", BoolSetting01(host_.AutoSetChecked()));
  store_.SaveSetting(kConfig, "AutoRedraw", BoolSetting01(host_.AutoRedrawChecked()));
}

}  // namespace kav

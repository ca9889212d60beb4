#include "editor/startup.h"

#include "core/file_batch.h"
#include "core/numbers.h"
#include "core/path_text.h"
#include "core/platform_paths.h"
#include "core/version.h"
#include "datafiles/breed_names_file.h"
#include "datafiles/pigment_presets_file.h"
#include "datafiles/positions_file.h"
#include "datafiles/zorder_file.h"
#include "gamedata/att_cache.h"
#include "gamedata/att_files.h"
#include "gamedata/breeds.h"
#include "gamedata/game_folder.h"
#include "gamedata/game_folders.h"
#include "gamedata/game_subfolders.h"

namespace kav {

namespace {

const std::string kConfig = "Config";
const std::string kPreload = "Preload";
const std::string kBannerRule(55, '-');

// A stored count, read as a number; -1 when absent.
double StoredCount(SettingsStore& store, const std::string& key) {
  return LeadingNumber(store.GetSetting(kPreload, key, "-1"));
}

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

  host_.ResetRenderTables();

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
  host_.SetUseCache(SettingToBool(store_.GetSetting(kConfig, "UseCache", BoolSetting01(host_.UseCacheChecked())),
                                  host_.UseCacheChecked()));

  // The game folder: ask until a usable one is given, or the user gives up.
  while (!DetectC3(state_.C3Dir, log_)) {
    // A folder with a machine.cfg keeps its files where that says: the dialog tells where.
    const std::string why = state_.C3Dir.empty() ? std::string()
                                                 : MachineCfgTestNote(PathFromUtf8(state_.C3Dir)).value_or("");
    std::optional<std::string> chosen = host_.AskGameFolder(state_.C3Dir, why);
    if (!chosen) {
      log_.dLog(1, "Load: Can't continue without a valid C3 directory");
      state_.FatalError = true;
      host_.HideMainWindow();
      return;
    }
    state_.C3Dir = *chosen;
  }

  // The subfolders as they are spelt on disk, the ones holding game files where there are several.
  ChooseGameSubfolders(state_);

  host_.ClearLogList();
  host_.UnloadFolderDialogs();
  host_.LoadLogSettings();
  host_.ShowGameFolder(state_.C3Dir);

  log_.dLog(0, kBannerRule);
  log_.dLog(0, ProductTitle());
  log_.dLog(0, kBannerRule);
  if (!options_.firstStartNote.empty()) {
    log_.dLog(2, options_.firstStartNote);
    options_.firstStartNote.clear();
  }

  host_.SetUpMainWindow(ProductTitle());
  host_.ResetPanels();
  services_.ProcessEvents();

  log_.dLog(2, "General init");
  InitBitTable(bitTable_);
  progress.Advance(1);

  InitCatalogue(state_.BodyParts, state_.SpeciesNames, state_.IsMale, state_.ZOrderTable);
  progress.Advance(1);

  host_.SelectAgeAndFace(4, 0);

  host_.GenerateTree(state_.BodyParts);
  progress.Advance(1);

  // The tool's data files: the poses, breed names and drawing order are required.
  Context context = MakeContext();
  log_.dLog(2, "Loading positions");
  LoadPositions(context);
  host_.ShowPoseList();
  host_.ShowBreedList();
  progress.Advance(1);
  log_.dLog(2, "Loading pigmenting presets");
  LoadPigmentPresets(context);
  host_.ShowPigmentPresets();
  if (state_.FatalError) {
    host_.HideMainWindow();
    return;
  }
  progress.Advance(1);
  log_.dLog(2, "Loading breeds");
  LoadBreedNames(context);
  if (state_.FatalError) {
    host_.HideMainWindow();
    return;
  }
  progress.Advance(1);
  log_.dLog(2, "Loading ZOrder");
  LoadZOrder(context);
  if (state_.FatalError) {
    host_.HideMainWindow();
    return;
  }

  // Every part back to the defaults of the checked field groups.
  progress.Advance(1);
  host_.ResetPartSettings();

  FillATTIndex(state_.ATTIndex, -1);
  progress.Advance(1);

  // A change of the game folder that a crash or a kill interrupted is finished or undone before
  // any of its files is read.
  RecoverInterruptedChange();
  DetectBreeds(progress);
  LoadAttachments(progress);

  host_.UnloadSplash();
  host_.SelectFirstTreeNode();
  host_.ShowMainWindow();

  log_.dLog(0, "Init done");
  state_.InitDone = true;
  state_.FirstLoadDone = true;
}

void Startup::RecoverInterruptedChange() {
  const FileBatchRecovery recovery = RecoverFileBatch(PathFromUtf8(state_.C3Dir));
  if (recovery.Found) log_.dLog(recovery.Complete ? 2 : 1, "Load: " + recovery.Message);
}

Context Startup::MakeContext() { return Context{state_, log_, services_, host_, options_.programFolder}; }

void Startup::DetectBreeds(ProgressBar& progress) {
  Context context = MakeContext();
  progress.SetValue(0);
  progress.SetMax(26);
  progress.SetCaption("Detecting installed breeds");
  const std::string pattern = state_.C3Dir + state_.ImagesSubdir + kPathSeparator + "????.c16";
  const int32_t imageFiles = CountFiles(pattern, 0, log_);
  if (imageFiles != StoredCount(store_, "ImageFileCount")) {
    log_.dLog(2, "Searching for breeds");
    LocateBreeds(context, progress);
  } else {
    log_.dLog(2, "Using saved breed list");
    if (LoadBreeds(context)) {
      progress.SetValue(progress.Max());
      services_.ProcessEvents();
    } else {
      log_.dLog(1, "Could not load saved breed list");
      log_.dLog(2, "Searching for breeds");
      LocateBreeds(context, progress);
    }
  }
  host_.ShowBreedList();
  store_.SaveSetting(kPreload, "ImageFileCount", std::to_string(CountFiles(pattern, 0, log_)));
}

void Startup::LoadAttachments(ProgressBar& progress) {
  Context context = MakeContext();
  progress.SetCaption("Loading ATT files");
  progress.SetValue(0);
  const int32_t headFiles = CountHeadATTFiles(context);

  const std::filesystem::path dataFolder = options_.programFolder / kATTCacheFolder;
  const std::filesystem::path indexFile = dataFolder / kATTIndexCacheFile;
  const std::filesystem::path valuesFile = dataFolder / kATTsCacheFile;
  const std::filesystem::path failuresFile = dataFolder / kATTFailuresCacheFile;
  std::vector<ATTFileFailure> failures;
  bool indexLoaded = true, valuesLoaded = true, failuresLoaded = true;
  const bool countUnchanged = headFiles == StoredCount(store_, "ATTFileCount");
  if (countUnchanged) {
    log_.dLog(2, "Using saved ATT data");
    indexLoaded = LoadArray(indexFile, state_.ATTIndex);
    valuesLoaded = LoadArray4D(valuesFile, state_.ATTs);
    // The files the read behind the cache named. A cache without them (missing, damaged, or from a
    // version that did not keep them) is read again like one that cannot be loaded, so that a
    // damaged attachment file is never passed over in silence.
    failuresLoaded = LoadATTFailures(failuresFile, failures);
    if (!indexLoaded || !valuesLoaded || !failuresLoaded) log_.dLog(1, "Could not load saved ATT data");
  }
  if (countUnchanged && indexLoaded && valuesLoaded && failuresLoaded) {
    LogATTFileFailures(log_, failures);
    return;
  }

  log_.dLog(2, "Loading ATTs");
  store_.SaveSetting(kPreload, "ATTFileCount", std::to_string(headFiles));
  failures.clear();
  LoadAllATTs(context, progress, headFiles, &failures);
  LogATTFileFailures(log_, failures);

  progress.SetCaption("Saving data");
  progress.SetValue(0);
  progress.SetMax(2);
  log_.dLog(2, "Writing ATT data");
  std::error_code ignored;
  std::filesystem::create_directory(dataFolder, ignored);
  // The failures file goes first and comes back last, after both tables were written: one that is
  // there always belongs to the tables beside it.
  std::filesystem::remove(failuresFile, ignored);
  const bool indexSaved = SaveArray(indexFile, state_.ATTIndex);
  progress.SetValue(1);
  const bool valuesSaved = SaveArray4D(valuesFile, state_.ATTs);
  const bool failuresSaved = indexSaved && valuesSaved && SaveATTFailures(failuresFile, failures);
  progress.SetValue(2);
  services_.ProcessEvents();
  if (!failuresSaved) log_.dLog(1, "Could not save ATT data");
}

void Startup::Rescan() {
  host_.FlushImageCache();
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

void Startup::ReloadAttachments(ProgressBar& progress) {
  store_.SaveSetting(kPreload, "ATTFileCount", "-1");
  FillATTIndex(state_.ATTIndex, -1);
  LoadAttachments(progress);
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
  Context context = MakeContext();
  log_.dLog(2, "Saving ZOrder");
  SaveZOrder(context);
  log_.dLog(2, "Saving breed names");
  SaveBreedNames(context);
  host_.ShowBreedList();  // the entries' texts were tidied from the names
  log_.dLog(2, "Saving breed list");
  SaveBreeds(context);
  SaveSettings();
}

void Startup::SaveSettings() {
  log_.dLog(2, "Saving settings");
  store_.SaveSetting(kConfig, "C3Dir", state_.C3Dir);
  store_.SaveSetting(kConfig, "UseCache", BoolSetting01(host_.UseCacheChecked()));
  store_.SaveSetting(kConfig, "AutoSet", BoolSetting01(host_.AutoSetChecked()));
  store_.SaveSetting(kConfig, "AutoRedraw", BoolSetting01(host_.AutoRedrawChecked()));
}

}  // namespace kav

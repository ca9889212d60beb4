// The main window's load sequence (run at start and again by "Rescan"), the rescan itself,
// the save-all and the shutdown. The stages run in a fixed order because later stages use
// tables that earlier ones fill; each stage is announced in the log. What the sequence needs
// of the windows reaches it through StartupHost.
#pragma once

#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/context.h"
#include "core/services.h"
#include "core/settings_store.h"
#include "editor/apply_settings.h"
#include "render/bit_table.h"

namespace kav {

// The windows as the load sequence sees them. The log window part (popup option, showing it) is
// what the loaders of the required files use when they fail.
class StartupHost : public LogWindowControl {
 public:
  virtual ~StartupHost() = default;

  // Loads the splash window when needed, shows it (modeless) and gives its progress bar.
  virtual ProgressBar& ShowSplash() = 0;
  virtual void UnloadSplash() = 0;

  virtual void SelectFirstHair() = 0;
  // Left and top of the first global panel and of the first part panel, in pixels.
  virtual void PanelOrigins(int32_t& globalX, int32_t& globalY, int32_t& partX, int32_t& partY) = 0;

  // The sprite index and image cache tables of the 17 part numbers back to their start state.
  virtual void ResetRenderTables() = 0;
  // The options window's "Flush".
  virtual void FlushImageCache() = 0;
  // The options window's "Use image cache"; setting it runs its click handler (the mode text).
  virtual bool UseCacheChecked() = 0;
  virtual void SetUseCache(bool checked) = 0;

  virtual bool AutoSetChecked() = 0;
  virtual void SetAutoSet(bool checked) = 0;
  virtual bool AutoRedrawChecked() = 0;
  virtual void SetAutoRedraw(bool checked) = 0;

  // Shows the "C3 Directory not found" dialog modally with `folder` in its box and `why` (what is
  // known of the folder's failure, or empty) above the search. Gives the box's text when the
  // dialog was closed with Ok, nothing when it was cancelled.
  virtual std::optional<std::string> AskGameFolder(const std::string& folder, const std::string& why) = 0;
  virtual void UnloadFolderDialogs() = 0;

  virtual void ClearLogList() = 0;
  virtual void LoadLogSettings() = 0;
  // Unloads the log window, which saves its options; its list is lost.
  virtual void UnloadLogWindow() = 0;

  virtual void ShowGameFolder(const std::string& folder) = 0;  // into the folder box, normal style
  // Canvas back to 1 x 1, the window's caption and its classic size.
  virtual void SetUpMainWindow(const std::string& caption) = 0;
  // Every panel of the two tab strips without border, only the first of each shown.
  virtual void ResetPanels() = 0;
  virtual void SelectAgeAndFace(int32_t age, int32_t face) = 0;
  virtual void GenerateTree(const BodyPartTable& bodyParts) = 0;
  // The pose list and the breed list show their models again.
  virtual void ShowPoseList() = 0;
  virtual void ShowBreedList() = 0;
  // The pigment editor (loaded if needed) shows the presets just read.
  virtual void ShowPigmentPresets() = 0;
  // Every part's record back to the defaults of the checked green boxes, through the reset of
  // the part editor, which shows each record in the panels.
  virtual void ResetPartSettings() = 0;
  // Selects the first node of the part tree and handles it as a click.
  virtual void SelectFirstTreeNode() = 0;
  virtual void ShowMainWindow() = 0;
  virtual void HideMainWindow() = 0;

  // Rescan: the game-folder dialog, the directory browser, the options window, the splash and
  // the drawing-order editor, in this order.
  virtual void UnloadWindowsForRescan() = 0;
  // Shutdown: the drawing-order editor, the options window, the game-folder dialog, the
  // directory browser and the pigment editor, in this order.
  virtual void UnloadWindowsForShutdown() = 0;
};

struct StartupOptions {
  std::string defaultC3Dir;                    // used when the store holds no game folder
  std::optional<std::string> gameDirOverride;  // a folder given on the command line, first load only
  std::filesystem::path programFolder;         // the tool's files, the caches and the log live here
  std::string firstStartNote = {};             // how the first start chose its game folder, logged
};

class Startup {
 public:
  Startup(AppState& state, StartupHost& host, SettingsStore& store, LogSink& log, PlatformServices& services,
          StartupOptions options);

  // The load sequence. Ends with the main window shown and InitDone set, or with FatalError
  // set and the main window hidden.
  void Load();
  // Saves everything, unloads the other windows and runs the load sequence again.
  void Rescan();
  // Closing the main window: saves everything (unless a fatal error stopped the program) and
  // unloads the other windows.
  void Shutdown();
  void SaveAll();
  // After attachment files were written: the attachment tables read again from every file as a
  // rescan reads them (and their cache written anew), without the rest of the load.
  void ReloadAttachments(ProgressBar& progress);

  Context MakeContext();
  const BitTable& Bits() const { return bitTable_; }

 private:
  // Finishes or undoes a change of the game folder that a crash interrupted (core/file_batch.h),
  // saying so in the log.
  void RecoverInterruptedChange();
  // Breed detection, then the attachment tables from their cache or from every attachment file.
  void DetectBreeds(ProgressBar& progress);
  void LoadAttachments(ProgressBar& progress);
  void SaveSettings();

  AppState& state_;
  StartupHost& host_;
  SettingsStore& store_;
  LogSink& log_;
  PlatformServices& services_;
  StartupOptions options_;
  BitTable bitTable_;
};

}  // namespace kav

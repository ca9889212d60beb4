// Owns the program's windows and shared state for one run and plays the windows' part in the
// load sequence: the splash, the game-folder dialog, the log window and the main window. It
// connects the main window's commands to the program's work.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/log.h"
#include "core/services.h"
#include "core/settings_store.h"
#include "editor/make_command.h"
#include "editor/picture_saves.h"
#include "editor/startup.h"
#include "render/composition.h"
#include "ui/main_canvas_target.h"

class QDialog;

namespace kav {

class frmMain;
class frmSplash;
class frmC3Dir;
class LogWindowManager;
class BreedListView;
class frmOptions;
class PartEditorController;
class PigmentController;
class CreatureController;
class GenomeController;
class ExportController;
class ExportGalleryController;
class ZoomController;
class LargeViewController;
class FileDrops;
class ZOrderController;
class SpriteMakerController;
class HelpController;
class PoseController;
class AnimationController;
class BreedsController;
class BodyDataController;

class MainController : public QObject, public StartupHost, public MakeHost {
  Q_OBJECT
 public:
  // `documents` opens the help page; without one, the system's handler opens it (QtDocumentOpener).
  MainController(const std::filesystem::path& programFolder, StartupOptions options, SettingsStore& store,
                 PlatformServices& services, DocumentOpener* documents = nullptr);
  ~MainController() override;

  // Runs the load sequence; then opens `file` (a file named on the command line) when one is given
  // and the load went through: a genome (*.gen) as File › Open genome opens it (the sex is asked
  // for), any other file as a creature file.
  void Start(const QString& file = QString());

  frmMain& MainWindow() { return *main_; }
  AppState& State() { return state_; }
  Log& GetLog() { return log_; }
  LogWindowManager& LogWindow() { return *logWindow_; }
  Startup& Sequence() { return startup_; }
  RenderTables& Tables() { return tables_; }
  MakeCommand& Make() { return make_; }
  PartEditorController& PartEditing() { return *partEditor_; }
  PigmentController& Pigments() { return *pigments_; }
  CreatureController& Creatures() { return *creatures_; }
  GenomeController& Genomes() { return *genome_; }
  ExportController& Exports() { return *exports_; }
  ExportGalleryController& ExportGallery() { return *exportGallery_; }
  ZoomController& Zooming() { return *zoom_; }
  LargeViewController& LargeView() { return *largeView_; }
  PoseController& Poses() { return *poses_; }
  AnimationController& Animation() { return *animation_; }
  // The options window, loaded on first use.
  frmOptions& Options();
  bool OptionsLoaded() const { return options_ != nullptr; }
  // The z-order editor window and the sprite maker page.
  ZOrderController& ZOrder() { return *zorder_; }
  SpriteMakerController& SpriteMaker() { return *spriteMaker_; }
  // The Help menu (the help page beside the tool files of the program folder, until told otherwise).
  HelpController& Help() { return *help_; }
  // The breed workbench ("Breeds…" beside the breed list, "File › Save as breed…").
  BreedsController& Breeds() { return *breeds_; }
  // The Body data editor (Tools › Body data editor…).
  BodyDataController& BodyData() { return *bodyData_; }
  bool SplashLoaded() const { return splash_ != nullptr; }
  // True once the program has ended its run (shutdown done, or every window unloaded).
  bool Ended() const { return ended_; }

  // Shows a dialog modally; tests replace it so that nothing waits on a user.
  std::function<void(QDialog&)> RunModal;

  // StartupHost
  ProgressBar& ShowSplash() override;
  void UnloadSplash() override;
  void SelectFirstHair() override;
  void PanelOrigins(int32_t& globalX, int32_t& globalY, int32_t& partX, int32_t& partY) override;
  void ResetRenderTables() override;
  void FlushImageCache() override;
  bool UseCacheChecked() override;
  void SetUseCache(bool checked) override;
  bool AutoSetChecked() override;
  void SetAutoSet(bool checked) override;
  bool AutoRedrawChecked() override;
  void SetAutoRedraw(bool checked) override;
  std::optional<std::string> AskGameFolder(const std::string& folder, const std::string& why) override;
  void UnloadFolderDialogs() override;
  void ClearLogList() override;
  void LoadLogSettings() override;
  void UnloadLogWindow() override;
  void ShowGameFolder(const std::string& folder) override;
  void SetUpMainWindow(const std::string& caption) override;
  void ResetPanels() override;
  void SelectAgeAndFace(int32_t age, int32_t face) override;
  void GenerateTree(const BodyPartTable& bodyParts) override;
  void ShowPoseList() override;
  void ShowBreedList() override;
  void ShowPigmentPresets() override;
  bool PopupOnErrors() override;
  void ShowLogWindow() override;
  void ResetPartSettings() override;
  void SelectFirstTreeNode() override;
  void ShowMainWindow() override;
  void HideMainWindow() override;
  void UnloadWindowsForRescan() override;
  void UnloadWindowsForShutdown() override;

  // MakeHost
  bool SpriteMakerRunning() override;
  void SetDrawCaption(const std::string& caption) override;
  void EnableDrawButtons(bool enabled) override;
  void PrepareCanvas() override;
  void Compose() override;

 private:
  void ConnectCommands();
  // After a fatal error, closing the log window unloads every window and ends the program.
  void UnloadAllWindows();
  void EndProgram();
  void txtC2Dir_LostFocus();
  void cmdBrowseC3Dir_Click();
  void MainWindowUnloading();
  void UnloadOptions();
  void ShowModeText(bool useCache);

  SettingsStore& store_;
  PlatformServices& services_;
  AppState state_;
  Log log_;
  std::unique_ptr<LogWindowManager> logWindow_;
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<frmSplash> splash_;
  std::unique_ptr<frmC3Dir> c3Dialog_;
  std::unique_ptr<BreedListView> breedList_;
  std::unique_ptr<frmOptions> options_;
  std::unique_ptr<PartEditorController> partEditor_;
  std::unique_ptr<PigmentController> pigments_;
  std::unique_ptr<CreatureController> creatures_;
  std::unique_ptr<PictureSaveFolder> pictureSaves_;
  std::unique_ptr<GenomeController> genome_;
  std::unique_ptr<ExportController> exports_;
  std::unique_ptr<ExportGalleryController> exportGallery_;
  std::unique_ptr<ZoomController> zoom_;
  std::unique_ptr<LargeViewController> largeView_;
  std::unique_ptr<PoseController> poses_;
  std::unique_ptr<AnimationController> animation_;
  std::unique_ptr<FileDrops> drops_;
  std::unique_ptr<ZOrderController> zorder_;
  std::unique_ptr<SpriteMakerController> spriteMaker_;
  std::unique_ptr<DocumentOpener> ownDocuments_;
  std::unique_ptr<HelpController> help_;
  std::unique_ptr<BreedsController> breeds_;
  std::unique_ptr<BodyDataController> bodyData_;
  RenderTables tables_;
  MainCanvasTarget canvasTarget_;
  Startup startup_;
  MakeCommand make_;
  bool ended_ = false;
};

}  // namespace kav

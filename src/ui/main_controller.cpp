/*
 * Builds the main window and its controllers, joins them with callbacks, and answers the requests
 * that the startup sequence and the make command send back through StartupHost and MakeHost. The
 * constructor only assembles; Start() runs the load and then opens a given file. The controllers
 * work on the shared state_, and Compose() draws it with tables_ on the main window's canvas. The
 * splash, the options window and the folder dialog are built on first use and can be dropped and
 * built again later. Each way of ending the run passes through EndProgram().
 */
#include "ui/animation_controller.h"
#include "ui/pose_controller.h"
#include "ui/main_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "editor/folder_list_setting.h"
#include "editor/game_folder_box.h"
#include "ui/game_search.h"
#include "ui/breeds_controller.h"
#include "ui/frm_c3dir.h"
#include "ui/frm_main.h"
#include "ui/frm_options.h"
#include "ui/frm_select_dir.h"
#include "ui/frm_splash.h"
#include "ui/log_window.h"
#include "ui/part_editor_controller.h"
#include "ui/pigment_controller.h"
#include "ui/creature_controller.h"
#include "ui/genome_controller.h"
#include "ui/export_controller.h"
#include "ui/export_gallery_controller.h"
#include "ui/zoom_controller.h"
#include "ui/file_drops.h"
#include "ui/large_view_controller.h"
#include "ui/frm_large_view.h"
#include "ui/part_lists.h"
#include "ui/sprite_maker_controller.h"
#include "ui/body_data_controller.h"
#include "ui/zorder_controller.h"
#include "ui/help_controller.h"
#include "ui/program_icon.h"
#include "ui/qt_services.h"
#include "core/installed_files.h"
#include "core/path_text.h"
#include "editor/file_drop.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include "ui_frm_main.h"

namespace kav {

namespace {

// Takes the options by value, so the constructor can set the folder inside its initializer list. A
// folder already in the options is replaced.
StartupOptions WithProgramFolder(StartupOptions options, const std::filesystem::path& programFolder) {
  options.programFolder = programFolder;
  return options;
}

}  // namespace

// Members are initialized in the order the class declares them, not in the order written here.
// main_ has to stay declared before breedList_ and canvasTarget_, which dereference it, and before
// the controllers that refer to it, since destruction runs in reverse and they must go first.
MainController::MainController(const std::filesystem::path& programFolder, StartupOptions options,
                               SettingsStore& store, PlatformServices& services, DocumentOpener* documents)
    : RunModal([](QDialog& dialog) { dialog.exec(); }),
      store_(store),
      services_(services),
      log_(services, programFolder / "kavelstrum.log"),
      logWindow_(std::make_unique<LogWindowManager>(
          log_, store, [this] { return state_.FatalError; }, [this] { UnloadAllWindows(); })),
      main_(std::make_unique<frmMain>()),
      breedList_(std::make_unique<BreedListView>(main_->ui()->lvBreed, state_.BreedList)),
      canvasTarget_(*main_),
      startup_(state_, *this, store, log_, services, WithProgramFolder(std::move(options), programFolder)),
      make_(state_, *this, services) {
  // An open genome hears of a chosen age before the part editor does (which would apply the
  // panels with "Autoset"): connected first, so that it runs first.
  connect(main_->ui()->cmbAge, &QComboBox::activated, this, [this] {
    if (genome_) genome_->AgeChoosing();
  });
  partEditor_ = std::make_unique<PartEditorController>(*main_, state_, services, *breedList_, [this] { make_.Run(); });
  // Controllers get a lambda that looks up RunModal at the time of the call, not a copy of it, so
  // replacing RunModal after construction also reaches them. The context is likewise made anew at
  // each request.
  pigments_ = std::make_unique<PigmentController>(
      *main_, state_, log_, services, *partEditor_, [this](QDialog& dialog) { RunModal(dialog); },
      [this] { return startup_.MakeContext(); });
  creatures_ = std::make_unique<CreatureController>(*main_, state_, store, *partEditor_, log_, [this] { make_.Run(); });
  // toStdString() yields UTF-8, hence PathFromUtf8: a path built straight from such a string would
  // garble names outside ASCII on Windows. The one folder object serves both the exports and the
  // animation.
  pictureSaves_ = std::make_unique<PictureSaveFolder>(
      store, PathFromUtf8(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString()),
      PathFromUtf8(QDir::homePath().toStdString()));
  genome_ = std::make_unique<GenomeController>(
      *main_, state_, *partEditor_, [this](QDialog& dialog) { RunModal(dialog); }, [this] { make_.Run(); });
  // Opening a creature ends the open genome, just as ResetPartSettings() does.
  connect(creatures_.get(), &CreatureController::opened, genome_.get(), &GenomeController::End);
  exports_ = std::make_unique<ExportController>(*main_, state_, *genome_, log_, *pictureSaves_,
                                                [this](QDialog& dialog) { RunModal(dialog); });
  // exports_ takes a reference to genome_ and so is built after it; the way back from the genome
  // to the exports therefore has to be a callback set afterwards.
  genome_->OpenExport = [this](const QString& path) { return exports_->OpenFile(path); };
  exportGallery_ = std::make_unique<ExportGalleryController>(*main_, state_, store, *exports_);
  zoom_ = std::make_unique<ZoomController>(*main_);
  largeView_ = std::make_unique<LargeViewController>(*main_, store_);
  poses_ = std::make_unique<PoseController>(*main_, state_, *partEditor_, *genome_, [this] { make_.Run(); });
  // Needs the large view, the genome and the poses, so these three must be built earlier.
  animation_ = std::make_unique<AnimationController>(*main_, *largeView_, state_, *partEditor_, *genome_, *poses_,
                                                     log_, *pictureSaves_, [this] { make_.Run(); });
  // A file dropped on the main window or the large view opens as its File menu entry opens it.
  drops_ = std::make_unique<FileDrops>();
  drops_->Bind(DropAction::OpenCreature, main_->actOpenCreature, [this](const QString& path) { creatures_->Open(path); });
  drops_->Bind(DropAction::OpenGenome, main_->actOpenGenome, [this](const QString& path) { genome_->OpenFile(path); });
  // Genomes and exports are bound to the same menu action; the DropAction decides which controller
  // opens the file.
  drops_->Bind(DropAction::OpenExport, main_->actOpenGenome, [this](const QString& path) { exports_->OpenFile(path); });
  drops_->Watch(main_.get());
  drops_->Watch(&largeView_->Window());
  zorder_ = std::make_unique<ZOrderController>(state_, services_, [this] { return startup_.MakeContext(); },
                                               main_.get());
  spriteMaker_ = std::make_unique<SpriteMakerController>(*main_, state_, log_, services_,
                                                         [this](QDialog& dialog) { RunModal(dialog); });
  // A given opener stays the caller's. The fallback is kept in ownDocuments_, which is declared
  // before help_ and so outlives it.
  if (documents == nullptr) {
    ownDocuments_ = std::make_unique<QtDocumentOpener>();
    documents = ownDocuments_.get();
  }
  help_ = std::make_unique<HelpController>(*main_, *documents, [this](QDialog& dialog) { RunModal(dialog); },
                                           programFolder / kHelpPageName);
  // Every window of the program shows its icon.
  QApplication::setWindowIcon(ProgramIcon());
  breeds_ = std::make_unique<BreedsController>(
      *main_, state_, log_, [this] { return startup_.MakeContext(); },
      [this] {
        // This is the member function, which also updates the size shown in the options window.
        // The callback reaches bodyData_ through this object, and bodyData_ is set only further
        // down, so it must not run before the constructor is done.
        FlushImageCache();
        ShowBreedList();
        // The attachment files the change wrote, as a save of the body data editor: the tables and
        // their cache read and written again, the editor's open files read again.
        startup_.ReloadAttachments(main_->DrawProgress());
        bodyData_->GameFilesChanged();
      },
      [this](QDialog& dialog) { RunModal(dialog); });
  // After the editor saved a file the attachment tables are read again as a rescan reads them.
  bodyData_ = std::make_unique<BodyDataController>(
      state_, [this] { startup_.ReloadAttachments(main_->DrawProgress()); }, main_.get());
  bodyData_->RunModal = [this](QDialog& dialog) { RunModal(dialog); };
  bodyData_->AddMenuEntry(*main_->MenuBar());
  // Attachment points edited and not saved are asked about before the program ends.
  main_->MayClose = [this] { return bodyData_->MayClose(); };
  ResetRenderTables();
  // Comes last, so that each object a command may reach exists before the first signal can arrive.
  ConnectCommands();
}

// Defined here because the header only forward-declares the window and controller types, and
// unique_ptr needs the complete type to delete its object.
MainController::~MainController() = default;

void MainController::Start(const QString& file) {
  startup_.Load();
  if (file.isEmpty()) return;
  // Only a genome is told apart here. Any other file, even one that a drop would open as an
  // export, goes to creatures_.
  if (DropActionFor({PathFromUtf8(file.toStdString())}) == DropAction::OpenGenome) {
    // The genome is opened only when the load has set InitDone. A name from the command line may
    // be relative, so it is resolved against the current directory: "a.gen" given in /tmp becomes
    // "/tmp/a.gen".
    if (state_.InitDone) genome_->OpenFile(QFileInfo(file).absoluteFilePath());
  } else {
    creatures_->OpenGiven(file);
  }
}

void MainController::ConnectCommands() {
  Ui::frmMain* ui = main_->ui();
  connect(main_.get(), &frmMain::gameFolderBoxLeft, this, &MainController::txtC2Dir_LostFocus);
  connect(main_.get(), &frmMain::unloading, this, &MainController::MainWindowUnloading);
  connect(ui->cmdBrowseC3Dir, &QPushButton::clicked, this, &MainController::cmdBrowseC3Dir_Click);
  connect(ui->cmdRescan, &QPushButton::clicked, this, [this] { startup_.Rescan(); });
  connect(ui->cmdLog, &QPushButton::clicked, this, [this] { logWindow_->Show(); });
  connect(ui->cmdMake, &QPushButton::clicked, this, [this] { make_.Run(); });
  connect(ui->cmdZOrder, &QPushButton::clicked, this, [this] { zorder_->Open(); });
  connect(ui->cmdOptions, &QPushButton::clicked, this, [this] {
    // The first click builds the window. Later clicks find it existing, perhaps behind others, and
    // raise() brings it to the front.
    Options().show();
    Options().raise();
  });
}

// A splash that still exists is used again. The returned bar comes from the splash, so it must not
// be kept past UnloadSplash() or the unloading for a rescan.
ProgressBar& MainController::ShowSplash() {
  if (!splash_) {
    splash_ = std::make_unique<frmSplash>();
    // The splash stays while the load runs; it outlives the load only when a fatal error
    // stopped it.
    splash_->LoadRunning = [this] { return !state_.FatalError; };
  }
  splash_->ShowCentred();
  return splash_->Progress();
}

void MainController::UnloadSplash() { splash_.reset(); }

void MainController::SelectFirstHair() { main_->ui()->cmbHair->setCurrentIndex(0); }

void MainController::PanelOrigins(int32_t& globalX, int32_t& globalY, int32_t& partX, int32_t& partY) {
  QPoint global = main_->GlobalPanelOrigin();
  QPoint part = main_->PartPanelOrigin();
  globalX = global.x();
  globalY = global.y();
  partX = part.x();
  partY = part.y();
}

frmOptions& MainController::Options() {
  if (!options_) {
    // Both callbacks read tables_ when the window calls them, so it works on the current cache.
    // The kav:: prefix is needed because the plain name would find the member FlushImageCache(),
    // which itself calls Options().
    options_ = std::make_unique<frmOptions>([this] { return ImageCacheSize(tables_); },
                                            [this] { kav::FlushImageCache(tables_); }, nullptr);
    connect(options_.get(), &frmOptions::useCacheChanged, this, &MainController::ShowModeText);
  }
  return *options_;
}

void MainController::UnloadOptions() {
  if (!options_) return;
  // The mark is set before close(), because close() delivers the close event at once and the
  // window has to know by then that it is being unloaded. The next Options() call builds a new
  // window.
  options_->MarkUnloading();
  options_->close();
  options_.reset();
}

void MainController::ShowModeText(bool useCache) {
  main_->SetModeText(useCache ? "MODE: Cache" : "MODE: Disk");
}

void MainController::ResetRenderTables() { kav::ResetRenderTables(tables_); }

void MainController::FlushImageCache() {
  // The options window's Flush: empties the cache and shows the new size.
  kav::FlushImageCache(tables_);
  // Options() builds the window when it is not loaded. Nothing here shows it, so a flush during a
  // load leaves a hidden window behind.
  Options().ShowSize();
}

// The setting is read from the options window's own control, so even asking for it builds the
// window, hidden, when it is not loaded.
bool MainController::UseCacheChecked() { return Options().UseCache(); }

void MainController::SetUseCache(bool checked) { Options().SetUseCache(checked); }

// There is no separate flag: a disabled cmdMakeSprites button counts as running. Disabling that
// button for another reason would make this true as well.
bool MainController::SpriteMakerRunning() { return !main_->ui()->cmdMakeSprites->isEnabled(); }

void MainController::SetDrawCaption(const std::string& caption) { main_->DrawProgress().SetCaption(caption); }

void MainController::EnableDrawButtons(bool enabled) {
  Ui::frmMain* ui = main_->ui();
  ui->cmdMake->setEnabled(enabled);
  ui->cmdSave->setEnabled(enabled);
  ui->cmdLoad->setEnabled(enabled);
}

void MainController::PrepareCanvas() {
  canvasTarget_.Erase();
  canvasTarget_.SetPersistentImage(true);
}

void MainController::Compose() {
  // The global settings and the cache choice are passed as callbacks, so they are read when the
  // composition asks for them. The environment is a local object and must not be kept after
  // DrawNorn() returns.
  CompositionEnvironment environment{log_, services_, main_->DrawProgress(),
                                     [this] { return main_->ReadGlobalSettings(); },
                                     [this] { return UseCacheChecked(); }};
  DrawNorn(state_.PartSettingsTable, state_, tables_, canvasTarget_, environment);
}

// "Autoset" is the box named chkAutosave; the part editor reads the same one. setChecked() does
// not emit clicked(), so setting it from here does not look like a user's click.
bool MainController::AutoSetChecked() { return main_->ui()->chkAutosave->isChecked(); }
void MainController::SetAutoSet(bool checked) { main_->ui()->chkAutosave->setChecked(checked); }
bool MainController::AutoRedrawChecked() { return main_->ui()->chkAutoredraw->isChecked(); }
void MainController::SetAutoRedraw(bool checked) { main_->ui()->chkAutoredraw->setChecked(checked); }

// The dialog is built once and kept for later questions until it is unloaded; only the folder and
// the reason are set each time. Any end other than the tag "OK" gives nullopt. The folder text is
// returned as typed, with no check here.
std::optional<std::string> MainController::AskGameFolder(const std::string& folder, const std::string& why) {
  if (!c3Dialog_) {
    c3Dialog_ = std::make_unique<frmC3Dir>(log_, main_.get());
    c3Dialog_->FindGames = [this] { return FindInstalledGames(ThisUsersGameSearch(store_)); };
    c3Dialog_->AddPlace = [this] {
      const QString folder = QFileDialog::getExistingDirectory(c3Dialog_.get(), "Add a place to look for games");
      // A cancelled dialog gives an empty string, and then nothing is saved.
      if (folder.isEmpty()) return false;
      // The list is read from the store again just before the new place is appended, so the
      // earlier ones stay: with two places stored, three are handed to the save, the new one last.
      std::vector<std::string> places = ReadFolderList(store_, kGameSearchGroup);
      places.push_back(folder.toStdString());
      SaveFolderList(store_, kGameSearchGroup, places);
      return true;
    };
    // Called only after both callbacks are set, since the search controls depend on them.
    c3Dialog_->ShowSearch();
  }
  c3Dialog_->SetFolderText(QString::fromStdString(folder));
  c3Dialog_->SetWhy(QString::fromStdString(why));
  RunModal(*c3Dialog_);
  if (c3Dialog_->Tag() != "OK") return std::nullopt;
  return c3Dialog_->FolderText().toStdString();
}

void MainController::UnloadFolderDialogs() { c3Dialog_.reset(); }

void MainController::ClearLogList() { logWindow_->ClearList(); }

void MainController::LoadLogSettings() {
  log_.LoadLogSettings(store_);
  // Window() would create the window, so Loaded() is asked first: loading the settings alone must
  // not bring one into being.
  if (logWindow_->Loaded()) logWindow_->Window()->Refresh();
}

void MainController::UnloadLogWindow() { logWindow_->Unload(); }

void MainController::ShowGameFolder(const std::string& folder) {
  main_->ui()->txtC2Dir->setText(QString::fromStdString(folder));
  // A folder the program shows itself replaces what the user typed, so an error mark left from
  // that text goes too.
  main_->SetGameFolderBoxError(false);
}

void MainController::SetUpMainWindow(const std::string& caption) {
  main_->GetCanvas().Resize(1, 1);
  main_->setWindowTitle(QString::fromStdString(caption));
}

void MainController::ResetPanels() { main_->ResetPanels(); }

void MainController::SelectAgeAndFace(int32_t age, int32_t face) {
  frmMain::SelectByData(main_->ui()->cmbAge, age);
  frmMain::SelectByData(main_->ui()->cmbFace, face);
}

void MainController::GenerateTree(const BodyPartTable& bodyParts) { partEditor_->GenerateTree(bodyParts); }

void MainController::ShowPoseList() { FillPoseList(main_->ui()->lvPosition, state_.PoseList); }

void MainController::ShowBreedList() { breedList_->Refill(); }

void MainController::ShowPigmentPresets() { pigments_->ShowPresets(); }

bool MainController::PopupOnErrors() { return log_.Options().PopupOnErrors; }

void MainController::ShowLogWindow() { logWindow_->Show(); }

void MainController::ResetPartSettings() {
  partEditor_->ResetAll();
  genome_->End();
}

void MainController::SelectFirstTreeNode() { partEditor_->SelectFirstNode(); }

void MainController::ShowMainWindow() {
  bodyData_->Reloaded();
  main_->show();
  largeView_->Restore();
}
void MainController::HideMainWindow() { main_->hide(); }

// Drops the windows that are built again on demand. The main window, the large view and the body
// data editor stay, and the log window has its own call, UnloadLogWindow().
void MainController::UnloadWindowsForRescan() {
  c3Dialog_.reset();
  UnloadOptions();
  splash_.reset();
  zorder_->Unload();
}

// The log window is left out here as well, and goes through UnloadLogWindow().
void MainController::UnloadWindowsForShutdown() {
  largeView_->Unload();
  bodyData_->Unload();
  zorder_->Unload();
  UnloadOptions();
  c3Dialog_.reset();
  pigments_->UnloadDialog();
}

// Unlike MainWindowUnloading(), this path does not call startup_.Shutdown(). The main window is
// only hidden, because the controllers still refer to it. Resetting an empty pointer does nothing
// and UnloadOptions() returns early, so it does not matter which of those windows were loaded.
void MainController::UnloadAllWindows() {
  splash_.reset();
  main_->hide();
  largeView_->Unload();
  bodyData_->Unload();
  zorder_->Unload();
  UnloadOptions();
  c3Dialog_.reset();
  pigments_->UnloadDialog();
  logWindow_->Unload();
  EndProgram();
}

void MainController::EndProgram() {
  // quit() has no effect while no event loop is running, for instance when the load fails inside
  // Start(). The flag is what tells the caller, through Ended(), not to enter the loop.
  ended_ = true;
  QCoreApplication::quit();
}

void MainController::MainWindowUnloading() {
  // The shutdown work runs before the event loop is asked to end.
  startup_.Shutdown();
  EndProgram();
}

void MainController::txtC2Dir_LostFocus() {
  QLineEdit* box = main_->ui()->txtC2Dir;
  GameFolderBoxResult result = GameFolderBoxLostFocus(box->text().toStdString(), state_, log_);
  // Setting even the same text would move the cursor and drop the selection and undo history.
  const QString boxText = QString::fromStdString(result.boxText);
  if (box->text() != boxText) box->setText(boxText);
  // With no change reported, the error mark stays as it was, whether on or off.
  if (result.changed) main_->SetGameFolderBoxError(result.error);
  if (result.beep) services_.Beep();
}

void MainController::cmdBrowseC3Dir_Click() {
  frmSelectDir browser(log_, main_.get());
  RunModal(browser);
  // An empty directory means nothing was chosen, and the box keeps its text. This handler does not
  // check the chosen folder; that is the work of txtC2Dir_LostFocus().
  if (!browser.sDirectory.isEmpty()) main_->ui()->txtC2Dir->setText(browser.sDirectory);
}

}  // namespace kav

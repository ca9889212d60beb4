/*
 * Fills the gallery window from a worker thread and passes the chosen file on to ExportController.
 * Refresh counts the files, starts the thread and returns; each entry read comes back as a queued
 * call to Listed, so the thread itself touches neither the window nor the counters. stop_ and
 * generation_ keep an old listing out of a new one: the flag ends the thread early, the number
 * rejects entries it had already queued. Adding or removing a folder rewrites the saved list, then
 * refreshes from it.
 */
#include "ui/export_gallery_controller.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <vector>

#include "core/path_text.h"
#include "editor/export_gallery.h"
#include "editor/folder_list_setting.h"
#include "ui/export_controller.h"
#include "ui/frm_creatures.h"
#include "ui/frm_main.h"
#include "ui_frm_creatures.h"

namespace kav {

ExportGalleryController::ExportGalleryController(frmMain& window, AppState& state, SettingsStore& store,
                                                 ExportController& exports)
    : main_(window), state_(state), store_(store), exports_(exports) {
  AskFolder = [this] {
    return QFileDialog::getExistingDirectory(window_ ? static_cast<QWidget*>(window_.get()) : &main_,
                                             "Add a folder of exported creatures");
  };
  connect(main_.actCreatures, &QAction::triggered, this, &ExportGalleryController::Open);
}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
ExportGalleryController::~ExportGalleryController() { StopListing(); }

frmCreatures& ExportGalleryController::Window() {
  if (!window_) {
    window_ = std::make_unique<frmCreatures>(&main_);
    Ui::frmCreatures* ui = window_->ui();
    connect(ui->cmdOpenExport, &QPushButton::clicked, this, &ExportGalleryController::OpenChosen);
    connect(ui->lvCreatures, &QTreeWidget::itemDoubleClicked, this, [this] { OpenChosen(); });
    connect(ui->cmdAddFolder, &QPushButton::clicked, this, &ExportGalleryController::AddFolder);
    connect(ui->cmdRemoveFolder, &QPushButton::clicked, this, &ExportGalleryController::RemoveFolder);
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &ExportGalleryController::Refresh);
  }
  return *window_;
}

QStringList ExportGalleryController::AddedFolders() const {
  QStringList folders;
  for (const std::string& folder : ReadFolderList(store_, kExportSettingsGroup)) folders << QString::fromStdString(folder);
  return folders;
}

void ExportGalleryController::SaveFolders(const QStringList& folders) {
  std::vector<std::string> list;
  for (const QString& folder : folders) list.push_back(folder.toStdString());
  SaveFolderList(store_, kExportSettingsGroup, list);
}

void ExportGalleryController::Open() {
  Refresh();
  Window().show();
  Window().raise();
  Window().activateWindow();
}

void ExportGalleryController::Refresh() {
  StopListing();
  const QStringList added = AddedFolders();
  std::vector<std::filesystem::path> addedPaths;
  for (const QString& folder : added) addedPaths.push_back(PathFromUtf8(folder.toStdString()));
  const std::vector<std::filesystem::path> folders = GalleryFolders(PathFromUtf8(state_.C3Dir), addedPaths);
  QStringList shown;
  for (const std::filesystem::path& folder : folders) shown << QString::fromStdString(Utf8FromPath(folder));
  Window().ShowFolders(shown, added);

  // The folders are listed here (that is quick); the files are read on the listing's thread, each
  // entry handed to this thread to be shown.
  std::vector<std::filesystem::path> files = GalleryFiles(folders);
  // Set before the thread starts, so that Listing() is true from the outset. With no files 0 < 0
  // is false, and no thread is made.
  listing_ = static_cast<int>(files.size());
  listed_ = 0;
  Window().StartList(listing_);
  if (files.empty()) return;
  const int generation = ++generation_;
  // Each listing gets a flag of its own, and the thread shares ownership of it through its copy of
  // the pointer.
  stop_ = std::make_shared<std::atomic<bool>>(false);
  worker_ = std::thread([this, files = std::move(files), stop = stop_, before = BeforeEachFile, generation] {
    for (const std::filesystem::path& file : files) {
      if (before) before();
      // Tested after the hook, so a stop made while the hook waits still keeps this file from
      // being read.
      if (*stop) return;
      // Shared so that the entry lives until the queued call has run, which may be after the
      // thread has ended.
      auto entry = std::make_shared<const GalleryEntry>(GalleryEntryOf(file));
      QMetaObject::invokeMethod(
          this, [this, generation, entry] { Listed(generation, *entry); }, Qt::QueuedConnection);
    }
  });
}

void ExportGalleryController::StopListing() {
  if (stop_) *stop_ = true;
  if (worker_.joinable()) worker_.join();
  // Zeroed counters make Listing() false, so Listed drops entries still queued even when no new
  // listing follows.
  listing_ = listed_ = 0;
}

void ExportGalleryController::Listed(int generation, const GalleryEntry& entry) {
  if (generation != generation_ || !Listing()) return;
  Window().AddEntry(entry);
  if (++listed_ == listing_) {
    Window().FinishList();
    // The last entry has already been queued, so the thread has nothing left to read and this join
    // hardly waits.
    if (worker_.joinable()) worker_.join();
  }
}

bool ExportGalleryController::OpenChosen() {
  const QString file = Window().ChosenFile();
  return !file.isEmpty() && exports_.OpenFile(file);
}

void ExportGalleryController::AddFolder() {
  const QString folder = AskFolder();
  if (folder.isEmpty()) return;
  QStringList folders = AddedFolders();
  if (!folders.contains(folder)) folders << folder;
  SaveFolders(folders);
  Refresh();
}

void ExportGalleryController::RemoveFolder() {
  const QListWidgetItem* item = Window().ui()->lstFolders->currentItem();
  if (item == nullptr || !item->data(Qt::UserRole).toBool()) return;
  // The text under UserRole + 1 wins over the shown one; removeAll below needs an exact match with
  // a saved entry.
  const QString folder = item->data(Qt::UserRole + 1).toString().isEmpty() ? item->text()
                                                                           : item->data(Qt::UserRole + 1).toString();
  QStringList folders = AddedFolders();
  folders.removeAll(folder);
  SaveFolders(folders);
  Refresh();
}

}  // namespace kav

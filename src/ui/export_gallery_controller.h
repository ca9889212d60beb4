// Binds the gallery of exported creatures (File › Creatures…): lists the game folder's "My
// Creatures" and the folders the user added (remembered in the settings, group
// "ExportedCreatures"), adds and removes folders, and opens the chosen creature (Open or a
// double-click) through ExportController. The listing is editor/export_gallery.h's; it reads the
// files on a thread of its own, so that the window answers while a large folder is read, and the
// list fills as the files are read.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "core/app_state.h"
#include "core/settings_store.h"

namespace kav {

class frmMain;
class frmCreatures;
class ExportController;
struct GalleryEntry;

inline constexpr const char* kExportSettingsGroup = "ExportedCreatures";

class ExportGalleryController : public QObject {
  Q_OBJECT
 public:
  ExportGalleryController(frmMain& window, AppState& state, SettingsStore& store, ExportController& exports);
  ~ExportGalleryController() override;

  // The folder dialog of "Add folder…" (an empty text when cancelled); tests replace it.
  std::function<QString()> AskFolder;
  // Called on the listing's thread before each file is read (nothing by default): a test holds
  // the listing there to see the window while it runs. Taken when a listing starts.
  std::function<void()> BeforeEachFile;

  // File › Creatures…: the window, listed afresh.
  void Open();
  // Lists the folders again: a listing still running is stopped first.
  void Refresh();
  // Whether a listing is still reading files.
  bool Listing() const { return listed_ < listing_; }
  // Opens the chosen creature; false when none is chosen or it did not open.
  bool OpenChosen();
  // The folders the user added, in order.
  QStringList AddedFolders() const;

  frmCreatures& Window();
  bool WindowLoaded() const { return window_ != nullptr; }

 private:
  void AddFolder();
  void RemoveFolder();
  void SaveFolders(const QStringList& folders);
  // Ends the listing's thread (it stops before the next file) and waits for it.
  void StopListing();
  // One file read by the listing `generation`; entries of a listing that was stopped are dropped.
  void Listed(int generation, const GalleryEntry& entry);

  frmMain& main_;
  AppState& state_;
  SettingsStore& store_;
  ExportController& exports_;
  std::unique_ptr<frmCreatures> window_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> stop_;
  int generation_ = 0;
  int listing_ = 0;  // files the listing reads
  int listed_ = 0;   // of them shown
};

}  // namespace kav

// Binds the gallery of exported creatures (File › Creatures…): lists the game folder's "My
// Creatures" and the folders the user added (remembered in the settings, group
// "ExportedCreatures"), adds and removes folders, and opens the chosen creature (Open or a
// double-click) through ExportController. The listing is editor/export_gallery.h's.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/settings_store.h"

namespace kav {

class frmMain;
class frmCreatures;
class ExportController;

inline constexpr const char* kExportSettingsGroup = "ExportedCreatures";

class ExportGalleryController : public QObject {
  Q_OBJECT
 public:
  ExportGalleryController(frmMain& window, AppState& state, SettingsStore& store, ExportController& exports);
  ~ExportGalleryController() override;

  // The folder dialog of "Add folder…" (an empty text when cancelled); tests replace it.
  std::function<QString()> AskFolder;

  // File › Creatures…: the window, listed afresh.
  void Open();
  // Lists the folders again.
  void Refresh();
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

  frmMain& main_;
  AppState& state_;
  SettingsStore& store_;
  ExportController& exports_;
  std::unique_ptr<frmCreatures> window_;
};

}  // namespace kav

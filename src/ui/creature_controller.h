// Binds the "&File" menu of the main window: opening and saving creature files (with the recent
// creatures), "Save picture…" (a transparent PNG or a bitmap) and "Quit". Opening a creature sets
// the part settings and the global panel, shows the selected part and draws once with
// "Autoredraw"; filling the controls from the file triggers no "Autoset".
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_state.h"
#include "core/services.h"
#include "core/settings_store.h"
#include "editor/creature_session.h"

namespace kav {

class frmMain;
class PartEditorController;

class CreatureController : public QObject {
  Q_OBJECT
 public:
  CreatureController(frmMain& window, AppState& state, SettingsStore& store, PartEditorController& parts,
                     LogSink& log, std::function<void()> make);

  // The file dialogs and the message box; tests replace them so that nothing waits on a user.
  // Each dialog gives the chosen path, or an empty text when the user cancelled.
  std::function<QString(const QString& folder)> AskOpenPath;
  std::function<QString(const QString& suggestion)> AskSavePath;
  std::function<QString(const QString& folder)> AskPicturePath;
  std::function<void(const QString& message)> ShowMessage;

  // Each returns whether it went through.
  bool Open(const QString& path);
  bool OpenChosen();
  bool Save();
  bool SaveAs();
  bool SavePicture();
  // A creature file named on the command line: opened once the load sequence is done (never after
  // a fatal error) as "Open creature…" opens it, then drawn. A file that cannot be read is
  // reported as in the menu, and the window stays as the load left it.
  bool OpenGiven(const QString& path);

  QString CurrentFile() const { return currentFile_; }
  const RecentCreatures& Recent() const { return recent_; }

  // The creature-wide settings as the global panel holds them, and back into the panel.
  CreatureGlobals ReadGlobals() const;
  void ShowGlobals(const CreatureGlobals& globals);

 signals:
  // A creature file was opened into the part settings.
  void opened();

 private:
  bool WriteTo(const QString& path);
  void ShowRecent();
  void Remember(const QString& path);

  frmMain& window_;
  AppState& state_;
  PartEditorController& parts_;
  LogSink& log_;
  std::function<void()> make_;
  RecentCreatures recent_;
  QString currentFile_;
};

}  // namespace kav

// The "C3 Directory not found" dialog of the load sequence: a text box for the game folder, a
// browse button that opens the directory browser, and Ok / Cancel, which set the tag ("OK" or
// "CANCEL") and hide the dialog. The close box and Escape do nothing: the user must choose.
// The dialog does not test the folder; its caller does, and may say why a folder failed (SetWhy).
// "Find installed games" lists the games the caller's search finds; a click on one puts its folder
// into the text box, a double-click takes it. "Add place…" lets the caller add a folder to search.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/services.h"
#include "gamedata/installed_games.h"

namespace Ui {
class frmC3Dir;
}

namespace kav {

class frmSelectDir;

class frmC3Dir : public QDialog {
  Q_OBJECT
 public:
  // Runs the directory browser modally; the default shows it with exec().
  using BrowserRunner = std::function<void(frmSelectDir&)>;

  explicit frmC3Dir(LogSink& log, QWidget* parent = nullptr);
  ~frmC3Dir() override;

  // "OK" or "CANCEL" after the dialog closed; empty before.
  QString Tag() const { return tag_; }
  void SetFolderText(const QString& text);
  QString FolderText() const;

  // Replaces how the browser is run (a test drives it instead of waiting on exec()).
  void SetBrowserRunner(BrowserRunner runner);
  // Why the folder in the box did not pass the test (shown above the search), or empty.
  void SetWhy(const QString& why);

  // The search behind "Find installed games", and "Add place…" (true when a place was added,
  // after which the search runs again). Without them the buttons are hidden.
  std::function<std::vector<FoundGame>()> FindGames;
  std::function<bool()> AddPlace;
  // Shows the buttons the hooks above serve.
  void ShowSearch();

  // The close box and Escape leave the dialog open.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdBrowse_Click();
  void cmdOk_Click();
  void cmdCancel_Click();
  void cmdFindGames_Click();
  void cmdAddPlace_Click();
  void ListGames(const std::vector<FoundGame>& games);

  LogSink& log_;
  std::unique_ptr<Ui::frmC3Dir> ui_;
  QString tag_;
  BrowserRunner runBrowser_;
};

}  // namespace kav

// The "C3 Directory not found" dialog of the load sequence: a text box for the game folder, a
// browse button that opens the directory browser, and Ok / Cancel, which set the tag ("OK" or
// "CANCEL") and hide the dialog. The close box and Escape do nothing: the user must choose.
// The dialog does not test the folder; its caller does.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/services.h"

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

  // The close box and Escape leave the dialog open.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdBrowse_Click();
  void cmdOk_Click();
  void cmdCancel_Click();

  LogSink& log_;
  std::unique_ptr<Ui::frmC3Dir> ui_;
  QString tag_;
  BrowserRunner runBrowser_;
};

}  // namespace kav

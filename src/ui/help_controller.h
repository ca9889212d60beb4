// The Help menu of the main window: "Kavelstrum help" (F1) opens the help page the build wrote
// from the user guide, shipped with the program, through the system (the web browser; nothing is
// fetched from the net); "About Kavelstrum" shows the About box.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/services.h"

class QDialog;

namespace kav {

class frmMain;
class frmAbout;

class HelpController : public QObject {
  Q_OBJECT
 public:
  // `runModal` shows a dialog modally; `helpPage` is the help page's file.
  HelpController(frmMain& window, DocumentOpener& opener, std::function<void(QDialog&)> runModal,
                 std::filesystem::path helpPage);
  ~HelpController() override;

  // The message box; tests replace it so that nothing waits on a user.
  std::function<void(const QString& message)> ShowMessage;

  void SetHelpPage(std::filesystem::path page) { helpPage_ = std::move(page); }
  const std::filesystem::path& HelpPage() const { return helpPage_; }

  // "Kavelstrum help": the help page opened by the system. A missing page, or one the system could
  // not open, is said in a message. Returns whether the page was handed to the system.
  bool OpenHelp();
  // "About Kavelstrum".
  void ShowAbout();
  // The About box, made on first use.
  frmAbout& AboutBox();

 private:
  frmMain& window_;
  DocumentOpener& opener_;
  std::function<void(QDialog&)> runModal_;
  std::filesystem::path helpPage_;
  std::unique_ptr<frmAbout> about_;
};

}  // namespace kav

/*
 * Hands a local help page to the system's document opener and shows an About dialog through the
 * modal runner it was given, both started by actions of the main window. The two ways opening can
 * fail are told apart by separate messages.
 */
#include "ui/help_controller.h"

#include <QAction>
#include <QMessageBox>
#include <system_error>

#include "core/path_text.h"
#include "ui/frm_about.h"
#include "ui/frm_main.h"

namespace kav {

HelpController::HelpController(frmMain& window, DocumentOpener& opener, std::function<void(QDialog&)> runModal,
                               std::filesystem::path helpPage)
    : window_(window), opener_(opener), runModal_(std::move(runModal)), helpPage_(std::move(helpPage)) {
  ShowMessage = [this](const QString& message) { QMessageBox::warning(&window_, "Kavelstrum", message); };
  connect(window_.actHelp, &QAction::triggered, this, &HelpController::OpenHelp);
  connect(window_.actAbout, &QAction::triggered, this, &HelpController::ShowAbout);
}

// Defined here, where frmAbout is a complete type that the unique_ptr can delete.
HelpController::~HelpController() = default;

bool HelpController::OpenHelp() {
  const QString shown = QString::fromStdString(Utf8FromPath(helpPage_));
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined is reported as missing.
  if (!std::filesystem::is_regular_file(helpPage_, error)) {
    ShowMessage(QString("The help page %1 is missing. The user guide is README.md of the program's sources.").arg(shown));
    return false;
  }
  // The file was found just above, so a refusal here is put down to the system.
  if (!opener_.OpenDocument(Utf8FromPath(helpPage_))) {
    ShowMessage(QString("The help page %1 could not be opened: the system has no program for web pages.").arg(shown));
    return false;
  }
  return true;
}

frmAbout& HelpController::AboutBox() {
  if (!about_) about_ = std::make_unique<frmAbout>(&window_);
  return *about_;
}

void HelpController::ShowAbout() { runModal_(AboutBox()); }

}  // namespace kav

#include "ui/frm_c3dir.h"

#include <QCloseEvent>

#include "ui/frm_select_dir.h"
#include "ui_frm_c3dir.h"

namespace kav {

frmC3Dir::frmC3Dir(LogSink& log, QWidget* parent)
    : QDialog(parent), log_(log), ui_(new Ui::frmC3Dir), runBrowser_([](frmSelectDir& browser) { browser.exec(); }) {
  ui_->setupUi(this);
  connect(ui_->cmdBrowse, &QPushButton::clicked, this, &frmC3Dir::cmdBrowse_Click);
  connect(ui_->cmdOk, &QPushButton::clicked, this, &frmC3Dir::cmdOk_Click);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &frmC3Dir::cmdCancel_Click);
}

frmC3Dir::~frmC3Dir() = default;

void frmC3Dir::SetFolderText(const QString& text) { ui_->txtC3Dir->setText(text); }

QString frmC3Dir::FolderText() const { return ui_->txtC3Dir->text(); }

void frmC3Dir::SetBrowserRunner(BrowserRunner runner) { runBrowser_ = std::move(runner); }

void frmC3Dir::reject() {}

void frmC3Dir::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmC3Dir::cmdBrowse_Click() {
  // A fresh browser each time, unloaded when done, so sDirectory starts empty.
  auto browser = std::make_unique<frmSelectDir>(log_, this);
  runBrowser_(*browser);
  if (!browser->sDirectory.isEmpty()) ui_->txtC3Dir->setText(browser->sDirectory);
}

void frmC3Dir::cmdOk_Click() {
  tag_ = "OK";
  done(QDialog::Accepted);
}

void frmC3Dir::cmdCancel_Click() {
  tag_ = "CANCEL";
  done(QDialog::Rejected);
}

}  // namespace kav

/*
 * Lets the user name the game folder by typing it, browsing for it or picking it from a list of
 * found games. Each way ends in txtC3Dir, which the caller reads through FolderText once Ok or
 * Cancel has set the tag and closed the dialog. For the search, the caller assigns FindGames and
 * AddPlace and then calls ShowSearch: the buttons start hidden, and their visibility is worked out
 * from the hooks at that moment.
 */
#include "ui/frm_c3dir.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include "core/path_text.h"

#include "ui/frm_select_dir.h"
#include "ui_frm_c3dir.h"

namespace kav {

frmC3Dir::frmC3Dir(LogSink& log, QWidget* parent)
    : QDialog(parent), log_(log), ui_(new Ui::frmC3Dir), runBrowser_([](frmSelectDir& browser) { browser.exec(); }) {
  ui_->setupUi(this);
  connect(ui_->cmdBrowse, &QPushButton::clicked, this, &frmC3Dir::cmdBrowse_Click);
  connect(ui_->cmdOk, &QPushButton::clicked, this, &frmC3Dir::cmdOk_Click);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &frmC3Dir::cmdCancel_Click);
  connect(ui_->cmdFindGames, &QPushButton::clicked, this, &frmC3Dir::cmdFindGames_Click);
  connect(ui_->cmdAddPlace, &QPushButton::clicked, this, &frmC3Dir::cmdAddPlace_Click);
  connect(ui_->lvGames, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ui_->txtC3Dir->setText(item->data(0, Qt::UserRole).toString()); });
  // Activating a row fills the box before cmdOk_Click closes the dialog, because the caller takes
  // the folder from the box.
  connect(ui_->lvGames, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    ui_->txtC3Dir->setText(item->data(0, Qt::UserRole).toString());
    cmdOk_Click();
  });
  ui_->lvGames->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->lblWhy->hide();
  ui_->lvGames->hide();
  ui_->cmdFindGames->hide();
  ui_->cmdAddPlace->hide();
}

void frmC3Dir::SetWhy(const QString& why) {
  ui_->lblWhy->setText(why);
  ui_->lblWhy->setVisible(!why.isEmpty());
}

void frmC3Dir::ShowSearch() {
  ui_->cmdFindGames->setVisible(static_cast<bool>(FindGames));
  // Adding a place only leads to a new search, so its button needs both hooks.
  ui_->cmdAddPlace->setVisible(static_cast<bool>(FindGames) && static_cast<bool>(AddPlace));
}

void frmC3Dir::cmdFindGames_Click() {
  if (!FindGames) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<FoundGame> games = FindGames();
  QApplication::restoreOverrideCursor();
  ListGames(games);
}

void frmC3Dir::cmdAddPlace_Click() {
  if (AddPlace && AddPlace()) cmdFindGames_Click();
}

void frmC3Dir::ListGames(const std::vector<FoundGame>& games) {
  QTreeWidget* list = ui_->lvGames;
  list->clear();
  for (const FoundGame& game : games) {
    const QString folder = QString::fromStdString(Utf8FromPath(game.Folder));
    auto* row = new QTreeWidgetItem(list, {QString::fromStdString(game.Game) + (game.Docked ? " (docked)" : ""), folder,
                                           QString::number(game.Breeds), QString::fromStdString(game.FoundBy)});
    // Column 0 shows the game's name, so the folder is kept as its data for the click handlers to
    // read.
    row->setData(0, Qt::UserRole, folder);
    row->setToolTip(1, folder);
  }
  if (games.empty()) {
    auto* row = new QTreeWidgetItem(list, {"No installed game was found", QString(), QString(), QString()});
    row->setFlags(Qt::NoItemFlags);
  }
  list->show();
  // This only marks the row; the box keeps its text until a row is clicked or activated.
  if (!games.empty()) list->setCurrentItem(list->topLevelItem(0));
  // Wide enough for a folder of a Wine prefix and the place it was found in.
  resize(std::max(width(), 760), std::max(height(), sizeHint().height()));
}

frmC3Dir::~frmC3Dir() = default;

void frmC3Dir::SetFolderText(const QString& text) { ui_->txtC3Dir->setText(text); }

QString frmC3Dir::FolderText() const { return ui_->txtC3Dir->text(); }

void frmC3Dir::SetBrowserRunner(BrowserRunner runner) { runBrowser_ = std::move(runner); }

// The Ok and Cancel handlers call done() directly and so still close the dialog; calling reject()
// there would do nothing.
void frmC3Dir::reject() {}

void frmC3Dir::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmC3Dir::cmdBrowse_Click() {
  // A fresh browser each time, unloaded when done, so sDirectory starts empty.
  auto browser = std::make_unique<frmSelectDir>(log_, this);
  runBrowser_(*browser);
  // An empty sDirectory leaves the text in the box as it was.
  if (!browser->sDirectory.isEmpty()) ui_->txtC3Dir->setText(browser->sDirectory);
}

void frmC3Dir::cmdOk_Click() {
  // Set before done(), which ends a modal exec(), so that the caller finds the tag filled.
  tag_ = "OK";
  done(QDialog::Accepted);
}

void frmC3Dir::cmdCancel_Click() {
  tag_ = "CANCEL";
  done(QDialog::Rejected);
}

}  // namespace kav

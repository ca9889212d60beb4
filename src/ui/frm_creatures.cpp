/*
 * Runs a listing in three steps: StartList empties the list and sets the bar's range, AddEntry
 * appends one row and moves the bar on by one, and FinishList hides the bar and counts the rows
 * present. A row's full path sits in hidden data on column 0, where ChosenFile reads it back.
 * ShowFolders rebuilds the folder list on its own, apart from any listing.
 */
#include "ui/frm_creatures.h"

#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include "core/path_text.h"
#include "output/photo_files.h"
#include "ui_frm_creatures.h"

namespace kav {

namespace {

constexpr int kThumbWidth = 60, kThumbHeight = 70;

}  // namespace

frmCreatures::frmCreatures(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmCreatures>()) {
  ui_->setupUi(this);
  ui_->lvCreatures->setIconSize(QSize(kThumbWidth, kThumbHeight));
  ui_->lvCreatures->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->prgListing->setVisible(false);
}

frmCreatures::~frmCreatures() = default;

void frmCreatures::StartList(int total) {
  ui_->lvCreatures->clear();
  ui_->lblCount->clear();
  ui_->prgListing->setRange(0, total);
  ui_->prgListing->setValue(0);
  ui_->prgListing->setVisible(total > 0);
  // With no files to add, the listing closes at once and the label reads "0 creatures".
  if (total == 0) FinishList();
}

void frmCreatures::AddEntry(const GalleryEntry& entry) {
  const QString file = QString::fromStdString(Utf8FromPath(entry.File));
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(entry.Name), QString::fromStdString(entry.Sex),
                                               QString::fromStdString(entry.LifeStage),
                                               QString::fromStdString(entry.Genus),
                                               QString::fromStdString(Utf8FromPath(entry.File.filename()))});
  // The last column shows the bare file name, so the path needed to open the file is kept here.
  item->setData(0, Qt::UserRole, file);
  if (entry.Thumbnail) {
    const QImage photo = PhotoImage(*entry.Thumbnail);
    item->setIcon(0, QIcon(QPixmap::fromImage(
                         photo.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
  } else {
    // A creature without photos keeps its name in line with the others'.
    QPixmap blank(kThumbWidth, kThumbHeight);
    blank.fill(Qt::transparent);
    item->setIcon(0, QIcon(blank));
  }
  item->setToolTip(0, entry.Error.empty() ? file : QString::fromStdString(entry.Error));
  // A failed entry shows its error in the sex column, and the tool tip gives the error in place of
  // the path.
  if (!entry.Error.empty()) item->setText(1, QString::fromStdString(entry.Error));
  ui_->lvCreatures->addTopLevelItem(item);
  ui_->prgListing->setValue(ui_->prgListing->value() + 1);
}

void frmCreatures::FinishList() {
  ui_->prgListing->setVisible(false);
  const int count = ui_->lvCreatures->topLevelItemCount();
  ui_->lblCount->setText(count == 1 ? QString("1 creature") : QString("%1 creatures").arg(count));
}

void frmCreatures::ShowFolders(const QStringList& folders, const QStringList& added) {
  ui_->lstFolders->clear();
  for (const QString& folder : folders) {
    auto* item = new QListWidgetItem(folder);
    // True for a folder the user added, false for one listed on other grounds.
    item->setData(Qt::UserRole, added.contains(folder));
    ui_->lstFolders->addItem(item);
  }
  for (const QString& folder : added) {
    if (!folders.contains(folder)) {
      auto* item = new QListWidgetItem(folder + " (missing)");
      item->setData(Qt::UserRole, true);
      // The visible text ends in " (missing)", so the plain path is kept under the next role.
      item->setData(Qt::UserRole + 1, folder);
      ui_->lstFolders->addItem(item);
    }
  }
}

QString frmCreatures::ChosenFile() const {
  const QTreeWidgetItem* item = ui_->lvCreatures->currentItem();
  return item ? item->data(0, Qt::UserRole).toString() : QString();
}

}  // namespace kav

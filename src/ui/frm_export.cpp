/*
 * Lays out one exported creature in a window that can be filled again and again. Show rebuilds it
 * from top to bottom: title, facts, photos, problems and history, hiding the parts that have
 * nothing to say. The fact labels are kept in two vectors that run in step, which Fact searches.
 * Each photo item carries its index in the creature's photos, which ChosenPhoto returns.
 */
#include "ui/frm_export.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "editor/export_view.h"
#include "output/photo_files.h"
#include "ui/qt_text.h"
#include "ui_frm_export.h"

namespace kav {

namespace {

// Photos are shown at twice their size, as the game's 119 x 139 pictures are small on today's screens.
constexpr int kPhotoScale = 2;


}  // namespace

frmExport::frmExport(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmExport>()) {
  ui_->setupUi(this);
  QFont title = ui_->lblTitle->font();
  title.setPointSizeF(title.pointSizeF() * 1.5);
  title.setBold(true);
  ui_->lblTitle->setFont(title);
  ui_->lstPhotos->setIconSize(QSize(119 * kPhotoScale, 139 * kPhotoScale));
  // Room under each photo for its caption on two or three lines.
  ui_->lstPhotos->setGridSize(QSize(119 * kPhotoScale + 24, 139 * kPhotoScale + 64));
  ui_->lstPhotos->setMinimumHeight(139 * kPhotoScale + 60);
  ui_->lstPhotos->setMinimumWidth(119 * kPhotoScale + 40);
  ui_->lvHistory->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->cmdSavePhoto->setEnabled(false);
  // The row is -1 when nothing is chosen, as after the list is cleared, and then there is no photo
  // to save.
  connect(ui_->lstPhotos, &QListWidget::currentRowChanged, this,
          [this](int row) { ui_->cmdSavePhoto->setEnabled(row >= 0); });
  // Escape and Ctrl+W close the window, as a dialog of facts closes.
  auto* close = new QAction("Close", this);
  close->setObjectName("actCloseExport");
  close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)});
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
}

frmExport::~frmExport() = default;

// Compares with the colon that Show appends, so Fact("Sex") finds the label "Sex:" and returns the
// value at the same index. The pointer holds until the next Show, which deletes the labels.
QLabel* frmExport::Fact(const QString& label) const {
  for (size_t i = 0; i < factLabels_.size(); ++i) {
    if (factLabels_[i]->text() == label + ":") return factValues_[i];
  }
  return nullptr;
}

int frmExport::ChosenPhoto() const {
  const QListWidgetItem* item = ui_->lstPhotos->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void frmExport::Show(const ExportedCreature& creature, const QString& fileName) {
  setWindowTitle("Exported creature \u2014 " + fileName);
  ui_->lblTitle->setText(Text(ExportStatusText(creature.Facts)));

  QFormLayout* facts = ui_->layoutFacts;
  while (facts->rowCount() > 0) facts->removeRow(0);
  // removeRow has deleted the label widgets, so the old pointers must go too before the vectors
  // are filled again in step.
  factLabels_.clear();
  factValues_.clear();
  const auto lines = ExportSummary(creature);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto* label = new QLabel(Text(lines[i].first) + ":");
    auto* value = new QLabel(Text(lines[i].second));
    // Names run lblFact_0, lblFact_1 and so on, in the order of the summary lines.
    value->setObjectName(QString("lblFact_%1").arg(i));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    facts->addRow(label, value);
    factLabels_.push_back(label);
    factValues_.push_back(value);
  }

  ui_->lstPhotos->clear();
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    // Decoded one at a time as it is shown, and never drawn larger than the list's room for it.
    const std::optional<S16Photo> picture = PhotoPicture(photo);
    // A photo that gives no picture gets no item, so rows and photo indexes can drift apart.
    if (!picture) continue;
    QImage shown = PhotoImage(*picture, kPhotoScale);
    // A 119 x 139 photo doubled is 238 x 278, exactly the icon size, and stays as it is. One of
    // 200 x 139 would be 400 wide, so it is scaled from its original size down to 238 x 165.
    if (shown.width() > ui_->lstPhotos->iconSize().width() || shown.height() > ui_->lstPhotos->iconSize().height()) {
      shown = PhotoImage(*picture).scaled(ui_->lstPhotos->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(shown)), Text(PhotoCaption(creature, photo)));
    // Stores the photo's index, not the row: if photo 0 was skipped, row 0 holds 1.
    item->setData(Qt::UserRole, static_cast<int>(i));
    item->setToolTip(Text(photo.BlockName));
    ui_->lstPhotos->addItem(item);
  }
  const bool photos = ui_->lstPhotos->count() > 0;
  ui_->lstPhotos->setVisible(photos);
  ui_->lblNoPhotos->setVisible(!photos);
  if (photos) ui_->lstPhotos->setCurrentRow(0);
  ui_->cmdSavePhoto->setEnabled(photos);

  std::string problems;
  // Notes, mismatches and problems are joined in that order, with a line break between lines but
  // none before the first.
  for (const std::string& line : creature.Notes) problems += (problems.empty() ? "" : "\n") + line;
  for (const std::string& line : creature.Mismatches) problems += (problems.empty() ? "" : "\n") + line;
  for (const std::string& line : creature.Problems) problems += (problems.empty() ? "" : "\n") + line;
  ui_->lblProblems->setText(Text(problems));
  ui_->lblProblems->setVisible(!problems.empty());

  ui_->lvHistory->clear();
  if (creature.History) {
    // All rows at once: the list lays itself out once, not once a row.
    QList<QTreeWidgetItem*> rows;
    for (const HistoryRow& row : ExportHistoryRows(*creature.History)) {
      rows.append(new QTreeWidgetItem(QStringList{QString::number(row.Index), Text(row.Event), Text(row.Date),
                                                  Text(row.LifeStage), Text(row.World), Text(row.Creatures),
                                                  Text(row.Note)}));
    }
    // A text about events not read becomes a last row with an empty index column.
    if (const std::string more = EventsNotReadText(*creature.History); !more.empty()) {
      rows.append(new QTreeWidgetItem(QStringList{QString(), Text(more)}));
    }
    ui_->lvHistory->addTopLevelItems(rows);
  }
  // A history that is present but has no rows still shows the empty list; a creature without one
  // hides it.
  ui_->lvHistory->setVisible(creature.History.has_value());
}

}  // namespace kav

/*
 * Lets the user pick a folder and reports whether the game is found there. The drive list moves
 * the folder tree, and the tree's change of current item leads to dirDir_Change, the one place
 * that updates currentFolder_ after construction and runs the folder test. A test sets the text,
 * the Ok button and a full intensity; the timer then fades the text colour step by step. Ok copies
 * currentFolder_ to sDirectory.
 */
#include "ui/frm_select_dir.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <string>

#include "gamedata/game_folder.h"
#include "ui_frm_select_dir.h"

namespace kav {

namespace {
constexpr int kEffectFound = 1;
constexpr int kEffectNotFound = 2;
constexpr int kFullIntensity = 255;
constexpr int kFadeStep = 10;
constexpr int kEffectIntervalMs = 50;
const char* const kFoundText = "Creatures 3 found!";
const char* const kNotFoundText = "Creatures 3 doesn't seem to be installed here";
}  // namespace

frmSelectDir::frmSelectDir(LogSink& log, QWidget* parent) : QDialog(parent), log_(log), ui_(new Ui::frmSelectDir) {
  ui_->setupUi(this);
  SetStatusColour(Qt::black);

  model_ = new QFileSystemModel(this);
  // Hidden folders too: the game often lives below ~/.wine.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
  model_->setRootPath(QDir::rootPath());
  ui_->dirDir->setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) ui_->dirDir->hideColumn(column);

  // Start in the current folder without treating that as the user's move.
  currentFolder_ = QDir::currentPath();
  QModelIndex start = model_->index(currentFolder_);
  if (start.isValid()) {
    ui_->dirDir->setCurrentIndex(start);
    ui_->dirDir->scrollTo(start);
  }
  // Connected after the start folder is set, so construction runs no folder test. The caller can
  // set bDontDetectC3 only after construction, so a test here would come before that choice.
  connect(ui_->dirDir->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { dirDir_Change(current); });

  FillDrives();
  connect(ui_->drvDrive, &QComboBox::currentIndexChanged, this, &frmSelectDir::drvDrive_Change);

  connect(ui_->cmdOk, &QPushButton::clicked, this, &frmSelectDir::cmdOk_Click);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  tmrEffect_ = new QTimer(this);
  tmrEffect_->setObjectName("tmrEffect");
  tmrEffect_->setInterval(kEffectIntervalMs);
  connect(tmrEffect_, &QTimer::timeout, this, &frmSelectDir::EffectTick);
  tmrEffect_->start();
}

frmSelectDir::~frmSelectDir() = default;

// The roots of the file systems this machine has mounted, "/" first; the list stands on the
// one that holds the current folder.
void frmSelectDir::FillDrives() {
  QStringList roots{QDir::rootPath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
  }
  // Sorting starts at the second entry to keep the root folder first.
  std::sort(roots.begin() + 1, roots.end());

  QSignalBlocker block(ui_->drvDrive);
  ui_->drvDrive->clear();
  int best = 0;
  for (int i = 0; i < roots.size(); ++i) {
    ui_->drvDrive->addItem(roots[i], roots[i]);
    const QString& root = roots[i];
    // The added slash makes the match end at a folder name: /mnt/data does not hold /mnt/data2. A
    // root that already ends in a slash, such as /, is used as it is.
    bool holds = currentFolder_ == root || currentFolder_.startsWith(root.endsWith('/') ? root : root + '/');
    // The longest matching root wins: for /home/user, both / and /home match, and /home is chosen.
    if (holds && root.size() > roots[best].size()) best = i;
  }
  ui_->drvDrive->setCurrentIndex(best);
}

void frmSelectDir::drvDrive_Change(int index) {
  // A combo box reports -1 when no line is current.
  if (index < 0) return;
  SetCurrentFolder(ui_->drvDrive->itemData(index).toString());
}

void frmSelectDir::SetCurrentFolder(const QString& path) {
  QModelIndex index = model_->index(QDir::cleanPath(path));
  // A path the model can't find leaves the tree and currentFolder_ as they were.
  if (!index.isValid()) return;
  ui_->dirDir->setCurrentIndex(index);
  ui_->dirDir->scrollTo(index);
}

QString frmSelectDir::CurrentFolder() const { return currentFolder_; }

void frmSelectDir::dirDir_Change(const QModelIndex& current) {
  if (!current.isValid()) return;
  currentFolder_ = model_->filePath(current);
  if (bDontDetectC3) {
    ui_->cmdOk->setEnabled(true);
    ui_->lblStatus->clear();
    return;
  }
  std::string folder = currentFolder_.toStdString();
  if (DetectC3(folder, log_)) {
    effectKind_ = kEffectFound;
    // Restarts the fade even if the last one is still running. The colour itself changes at the
    // next tick, which shows 245.
    intensity_ = kFullIntensity;
    ui_->cmdOk->setEnabled(true);
    ui_->lblStatus->setText(kFoundText);
  } else {
    effectKind_ = kEffectNotFound;
    intensity_ = kFullIntensity;
    ui_->cmdOk->setEnabled(false);
    ui_->lblStatus->setText(kNotFoundText);
  }
}

void frmSelectDir::EffectTick() {
  // The timer keeps running after the fade, so a finished fade returns here without touching the
  // palette again.
  if (intensity_ <= 0) return;
  // From 255 the steps give 245, 235 and so on to 5; the 26th would give -5 and is held at 0,
  // because a colour part can't be negative. At 50 ms a tick the fade takes about 1.3 seconds.
  intensity_ = std::max(0, intensity_ - kFadeStep);
  if (effectKind_ == kEffectFound)
    SetStatusColour(QColor(0, intensity_, 0));
  else if (effectKind_ == kEffectNotFound)
    SetStatusColour(QColor(intensity_, 0, 0));
  else
    SetStatusColour(Qt::black);
}

QColor frmSelectDir::StatusColour() const { return ui_->lblStatus->palette().color(QPalette::WindowText); }

void frmSelectDir::SetStatusColour(const QColor& colour) {
  QPalette palette = ui_->lblStatus->palette();
  palette.setColor(QPalette::WindowText, colour);
  ui_->lblStatus->setPalette(palette);
}

void frmSelectDir::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done on showing, because the constructor ran before the caller could set the flag, and no
  // folder change may follow to enable Ok.
  if (bDontDetectC3) {
    ui_->lblStatus->clear();
    ui_->cmdOk->setEnabled(true);
  }
}

void frmSelectDir::cmdOk_Click() {
  // Stored before accept, which closes the dialog and lets the caller go on to read it.
  sDirectory = currentFolder_;
  accept();
}

}  // namespace kav

/*
 * Builds the pose page and lets a pose string, typed or picked from the genome's list, set the
 * part records. Both ways end in the Typed call of rules_, which works on the part settings table;
 * only when it returns true does Posed refresh the panels and perhaps redraw. The list is rebuilt
 * when the genome or the chosen age changes.
 */
#include "ui/pose_controller.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/frm_main.h"
#include "ui/genome_controller.h"
#include "ui/part_editor_controller.h"
#include "ui_frm_main.h"

namespace kav {

// The widgets are handed to the page or its layouts, so Qt's parent chain frees them and the
// pointers kept here own nothing. The signals are connected once all the widgets exist, and the
// closing FillList sets the first state of list and hint.
PoseController::PoseController(frmMain& window, AppState& state, PartEditorController& parts,
                               GenomeController& genomes, std::function<void()> make)
    : window_(window), state_(state), parts_(parts), genomes_(genomes), make_(std::move(make)) {
  // A page of its own beside the part tree: "Poses".
  QTabWidget* strip = window_.ui()->TabStrip;
  auto* page = new QWidget(strip);
  page->setObjectName("picPoses");
  page->setProperty("tag", "POSES");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  auto* row = new QHBoxLayout();
  row->setSpacing(4);
  auto* label = new QLabel("Pose string:", page);
  label->setObjectName("lblPoseString");
  box_ = new QLineEdit(page);
  box_->setObjectName("txtPoseString");
  box_->setMaxLength(static_cast<int>(kPoseStringLength));
  box_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box_->setPlaceholderText("??2201122011100X");
  box_->setToolTip(
      "A pose string as in the game's genomes poses every part at once: the direction (0 away, 1 toward you, "
      "2 right, 3 left, ? the facing beside, ! its opposite), then Head, Body, Left thigh, shin, foot, Right "
      "thigh, shin, foot, Left humerus, radius, Right humerus, radius, Tail root, tip: 0..3 the angle, 4 toward "
      "you, X keeps the pose");
  box_->setAccessibleName("Pose string");
  label->setBuddy(box_);
  facing_ = new QComboBox(page);
  facing_->setObjectName("cmbPoseFacing");
  facing_->addItems({"Right", "Left", "Viewer", "Away"});
  facing_->setToolTip("Where '?' turns the creature");
  facing_->setAccessibleName("Facing for ?");
  row->addWidget(label);
  row->addWidget(box_, 1);
  row->addWidget(facing_);
  list_ = new QTreeWidget(page);
  list_->setObjectName("lvPoseGenes");
  list_->setAccessibleName("Pose genes");
  list_->setColumnCount(2);
  list_->setHeaderLabels({"Pose", "Pose string"});
  list_->setRootIsDecorated(false);
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->setToolTip("The genome's pose genes at this age: click one to pose the creature");
  list_->setVisible(false);
  // As tall as the part tree's least, so that several poses show at once.
  list_->setMinimumHeight(window_.ui()->tvParts->minimumHeight() - box_->sizeHint().height());
  hint_ = new QLabel("Open a genome (File \u203a Open genome\u2026) to list its pose genes here.", page);
  hint_->setObjectName("lblPoseGenesHint");
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addLayout(row);
  layout->addWidget(list_, 1);
  layout->addWidget(hint_, 1);
  const int tab = strip->addTab(page, "Poses");
  strip->setTabToolTip(tab, "Poses the creature by a pose string, or by a pose gene of the genome in force");
  strip->tabBar()->setTabData(tab, page->property("tag"));

  // textEdited, unlike textChanged, is not emitted by setText, so the text Picked puts in the box
  // does not come back through Typed.
  connect(box_, &QLineEdit::textEdited, this, &PoseController::Typed);
  connect(box_, &QLineEdit::editingFinished, this, [this] { rules_.EditingEnded(); });
  connect(list_, &QTreeWidget::itemClicked, this, &PoseController::Picked);
  // Activation also lets the keyboard pick a line.
  connect(list_, &QTreeWidget::itemActivated, this, &PoseController::Picked);
  connect(&genomes_, &GenomeController::changed, this, &PoseController::FillList);
  connect(window_.ui()->cmbAge, &QComboBox::currentIndexChanged, this, &PoseController::FillList);
  FillList();
}

// A combo box without a choice reports -1, which becomes 0, the first facing.
int PoseController::Facing() const { return std::max(0, facing_->currentIndex()); }

// The age is read from the window's controls at each call, while sex and variant come from the
// choice held with the genome.
PoseGenes PoseController::Genes() const {
  const Genome* genome = genomes_.Link().InForceGenome();
  if (!genome) return {};
  const GenomeChoice& choice = genomes_.Link().Choice();
  return PoseGenesOf(*genome, choice.sex, window_.ReadGlobalSettings().Age, choice.variant);
}

void PoseController::Typed(const QString& text) {
  if (!rules_.Typed(text.toLatin1().toStdString(), Facing(), state_.PartSettingsTable)) return;
  Posed();
}

// Ending the edit before and after makes the picked string an edit of its own, apart from typing
// before or after it. The box shows the string even if the rules then turn it down.
void PoseController::Picked(QTreeWidgetItem* item) {
  // A gene the box refuses says why on its line and is not taken.
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
  // The string comes from the item's data, not its visible text, which is made for reading and may
  // carry a problem note.
  const std::string poseString = item->data(1, Qt::UserRole).toByteArray().toStdString();
  rules_.EditingEnded();
  // Latin-1 maps each byte to one character, and the explicit size keeps a zero byte from cutting
  // the string short.
  box_->setText(QString::fromLatin1(poseString.data(), static_cast<int>(poseString.size())));
  if (!rules_.Typed(poseString, Facing(), state_.PartSettingsTable)) return;
  rules_.EditingEnded();
  Posed();
}

void PoseController::Posed() {
  // The pose changed the records beneath the panels. They are shown again before the redraw, since
  // ReadControls takes the controls as they stand and old values there could overwrite the pose.
  parts_.ShowSelectedPart();
  if (parts_.AutoRedrawChecked()) make_();
}

void PoseController::FillList() {
  const PoseGenes genes = Genes();
  list_->clear();
  for (const PoseListLine& line : PoseListLines(genes)) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, QString::number(line.Number));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(1, QString::fromStdString(line.Text));
    // Kept as a byte array so that Picked gets the gene's bytes back unchanged.
    item->setData(1, Qt::UserRole, QByteArray::fromStdString(line.PoseString));
    if (!line.Problem.empty()) {
      // Listed as the genome holds it, but it cannot pose the creature: say why, and it cannot be picked.
      const QString why = "Cannot pose the creature: " + QString::fromStdString(line.Problem);
      item->setText(1, item->text(1) + "  (" + QString::fromStdString(line.Problem) + ")");
      item->setToolTip(0, why);
      item->setToolTip(1, why);
      // Picked tests this same flag, so a disabled line is turned away there too.
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
  }
  // List and hint take turns on one test. A genome in force without pose genes therefore shows an
  // empty list, not the hint.
  list_->setVisible(genomes_.Link().InForce());
  hint_->setVisible(!genomes_.Link().InForce());
}

}  // namespace kav

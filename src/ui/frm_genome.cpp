/*
 * Collects a sex and a variant in a reusable dialog: Prepare readies it, Ok or Cancel sets the
 * result, and Choice reads the controls.
 */
#include "ui/frm_genome.h"

#include <QPushButton>
#include <QToolButton>

#include "ui_frm_genome.h"

namespace kav {

frmGenome::frmGenome(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(new Ui::frmGenome) {
  ui_->setupUi(this);
  connect(ui_->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->cmdVariant, &QToolButton::toggled, this, &frmGenome::ShowVariant);
  // Folds the variant away by hand, as toggled fires on a change and not for the starting state.
  ShowVariant(false);
}

frmGenome::~frmGenome() = default;

void frmGenome::Prepare(const QString& fileName) {
  ui_->lblGenomeFile->setText(fileName);
  // Clears the result of an earlier opening, or Accepted() could still be true from it.
  setResult(QDialog::Rejected);
}

GenomeChoice frmGenome::Choice() const {
  return GenomeChoice{ui_->optMale->isChecked() ? Sex::Male : Sex::Female, ui_->spnVariant->value()};
}

void frmGenome::ShowVariant(bool shown) {
  ui_->cmdVariant->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
  ui_->fraVariant->setVisible(shown);
  adjustSize();
}

}  // namespace kav

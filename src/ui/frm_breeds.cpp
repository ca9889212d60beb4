/*
 * Loads the breed workbench's controls from its form and fixes the report's first two column
 * widths; the last column stretches.
 */
#include "ui/frm_breeds.h"

#include "ui_frm_breeds.h"

namespace kav {

frmBreeds::frmBreeds(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmBreeds>()) {
  ui_->setupUi(this);
  setObjectName("frmBreeds");
  ui_->tvReport->header()->setStretchLastSection(true);
  ui_->tvReport->setColumnWidth(0, 230);
  ui_->tvReport->setColumnWidth(1, 250);
}

frmBreeds::~frmBreeds() = default;

}  // namespace kav

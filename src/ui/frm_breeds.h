// The breed workbench window: the report on the game folder's breed slots, copying or moving a
// breed to another slot, and saving the creature on screen as a new breed. It only holds its
// controls; BreedsController binds them to the rules (editor/breed_slots.h, editor/breed_change.h).
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmBreeds;
}

namespace kav {

class frmBreeds : public QDialog {
  Q_OBJECT
 public:
  explicit frmBreeds(QWidget* parent = nullptr);
  ~frmBreeds() override;
  Ui::frmBreeds* ui() { return ui_.get(); }

 private:
  std::unique_ptr<Ui::frmBreeds> ui_;
};

}  // namespace kav

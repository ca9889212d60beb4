// The z-order editor window ("Z-Order editor"): sixteen tabs, one per view of the drawing order,
// the list lvZ of the chosen view's 33 slots, and the buttons Up, Down, Copy from previous and
// Close. It does not block the main window; its close box only hides it. What the buttons do is
// the editor's (editor/zorder_editor.h), bound to the window by ZOrderController.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmZOrder;
}

namespace kav {

class frmZOrder : public QWidget {
  Q_OBJECT
 public:
  explicit frmZOrder(QWidget* parent = nullptr);
  ~frmZOrder() override;

  Ui::frmZOrder* ui() { return ui_.get(); }

 private:
  std::unique_ptr<Ui::frmZOrder> ui_;
};

}  // namespace kav

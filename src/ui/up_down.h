// An up-down control beside a text box: its two arrows step the number in the box by 1 between
// 0 and 255, starting from the number the box holds (clamped to that range). Typing in the box is
// not limited.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kav {

class UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(QWidget* parent = nullptr);
  // The box whose number the arrows step; the arrows are named after it ("Amount up").
  void SetBuddy(QLineEdit* buddy);
  QLineEdit* Buddy() const { return buddy_; }
  // One step up (+1) or down (-1), as a click on an arrow does.
  void Step(int step);

 private:
  QLineEdit* buddy_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace kav

// The Body data editor window ("Body data editor"): the choice of the attachment file (breed, sex,
// life stage, part) and pose, the sprite image with its points as handles, the points' list with
// their coordinates, the helpers, the reference breed and its ghost, the live creature and the
// checks; File (Save, Save as…, Revert, Close) and Edit (Undo, Redo) menus. BodyDataController
// binds it to the editor's rules.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

namespace Ui {
class frmBodyData;
}

namespace kav {

class frmBodyData : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmBodyData(QWidget* parent = nullptr);
  ~frmBodyData() override;

  Ui::frmBodyData* ui() { return ui_.get(); }
  // Asked when the user closes the window; false keeps it open.
  std::function<bool()> MayClose;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmBodyData> ui_;
};

}  // namespace kav

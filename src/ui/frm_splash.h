// The splash window shown while the program loads: the product name in large letters, the
// version and the progress bar pbProgress that the load sequence drives. It has no close box.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "ui/caption_progress_bar.h"

namespace Ui {
class frmSplash;
}

namespace kav {

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  CaptionProgressBar& Progress();
  // Centres the window on the screen and shows it, modeless.
  void ShowCentred();

  // Whether the load sequence is running; while it is, the window cannot be closed (it has no
  // close box, and Alt+F4 is ignored too). Unset: always running.
  std::function<bool()> LoadRunning;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmSplash> ui_;
};

}  // namespace kav

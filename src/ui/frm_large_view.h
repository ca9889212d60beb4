// The large view window ("Large view"): the canvas of the main window shown big in a resizable
// window of its own, scrolled when it is larger than the window, with a status line that tells the
// picture's size and the factor. It does not block the main window, and closing it only hides it.
// LargeViewController binds it to the canvas and to the zoom.
#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QLabel;

namespace Ui {
class frmLargeView;
}

namespace kav {

class frmLargeView : public QWidget {
  Q_OBJECT
 public:
  explicit frmLargeView(QWidget* parent = nullptr);
  ~frmLargeView() override;

  Ui::frmLargeView* ui() { return ui_.get(); }
  QLabel* StatusLine() const { return status_; }
  // The zoom commands of the window (also its context menu): Ctrl++, Ctrl+- and Ctrl+0.
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QAction* actZoomFit = nullptr;

 signals:
  // The user closes the window.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmLargeView> ui_;
  QLabel* status_;
};

}  // namespace kav

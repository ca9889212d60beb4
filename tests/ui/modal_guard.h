// No dialog in a widget test waits for a user. A test answers the dialogs it opens itself (through
// MainController::RunModal, the controllers' file-dialog and message hooks, or a timer that
// presses a button once the dialog runs); any other dialog fails the test with its title and is
// closed, so that the test goes on instead of hanging until CTest's timeout.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace kavtest {

inline std::string DialogName(const QDialog& dialog) {
  return "\"" + dialog.windowTitle().toStdString() + "\" (" + dialog.objectName().toStdString() + ")";
}

// The stand-in for MainController::RunModal that a test has not replaced: the dialog is not shown,
// and the test fails naming it. The dialog ends as its caller finds it, unanswered.
inline void FailOnModal(QDialog& dialog) {
  ADD_FAILURE() << "The dialog " << DialogName(dialog) << " was shown modally, and no answer was set up for it";
}

// Watches every dialog of the test program: one that runs modally (its exec(), as QMessageBox,
// QFileDialog and QInputDialog do) and is still showing once its own event loop runs, where a
// user would now be awaited, fails the test and is rejected. A test that answers such a dialog
// from a timer started before the dialog ran answers it first.
class ModalDialogWatch : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(object);
    if (dialog == nullptr || !dialog->isWindow() || !dialog->testAttribute(Qt::WA_ShowModal)) return false;
    QTimer::singleShot(0, this, [shown = QPointer<QDialog>(dialog)] {
      if (shown.isNull() || !shown->isVisible()) return;
      ADD_FAILURE() << "The dialog " << DialogName(*shown) << " waits for a user; the test did not answer it";
      shown->reject();
    });
    return false;
  }
};

}  // namespace kavtest

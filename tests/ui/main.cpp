// Widget tests run the real windows on Qt's offscreen platform. Their output is unbuffered, so
// that a test that hangs until CTest's timeout has shown everything up to there, and no dialog
// waits for a user (modal_guard.h).
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

#include "ui/modal_guard.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QApplication::setOrganizationName("KavelstrumTests");
  QApplication::setApplicationName("KavelstrumTests");
  kavtest::ModalDialogWatch modalDialogs;
  app.installEventFilter(&modalDialogs);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Pictures of the real windows for looking at them: when the environment names a folder in
// KAVELSTRUM_SCREENS, a test can save what a widget shows there as a PNG. Without it nothing is
// written.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace kavtest {

inline void SaveScreen(QWidget& widget, const char* name) {
  const char* folder = std::getenv("KAVELSTRUM_SCREENS");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

}  // namespace kavtest

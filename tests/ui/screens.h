// Pictures of the real windows for looking at them: when the environment names a folder in
// KAVELSTRUM_SCREENS, a test can save what a widget shows there as a PNG. Without it nothing is
// written.
#pragma once

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace kavtest {

// Saves `picture` as `name` in the folder KAVELSTRUM_SCREENS names, if it names one.
inline void SavePicture(const QPixmap& picture, const char* name) {
  const char* folder = std::getenv("KAVELSTRUM_SCREENS");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

inline void SaveScreen(QWidget& widget, const char* name) { SavePicture(widget.grab(), name); }

// The same with a pop-up (a tool tip, a menu) painted over the window where it stands on the screen.
inline void SaveScreen(QWidget& window, QWidget& popup, const char* name) {
  const QRect both = window.geometry().united(popup.geometry());
  QPixmap picture(both.size());
  picture.fill(Qt::darkGray);
  QPainter painter(&picture);
  painter.drawPixmap(window.geometry().topLeft() - both.topLeft(), window.grab());
  painter.drawPixmap(popup.geometry().topLeft() - both.topLeft(), popup.grab());
  painter.end();
  SavePicture(picture, name);
}

}  // namespace kavtest

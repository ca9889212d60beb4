// The save dialog of the program's pictures: the file types to choose from, each with the
// extension a name typed without one is given (the type chosen in the dialog decides), starting
// in a given folder or at a given file name.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace kav {

// How long a status line shows "Saved PATH".
inline constexpr int kSavedShownMs = 10000;

struct SaveFileType {
  QString filter;  // "Animated GIF (*.gif)"
  QString suffix;  // "gif"
};

// The chosen file, or an empty text when the dialog was cancelled.
QString AskSaveFile(QWidget* parent, const QString& caption, const QString& start,
                    const std::vector<SaveFileType>& types);

}  // namespace kav

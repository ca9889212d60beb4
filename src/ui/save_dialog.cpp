/*
 * Asks for a file name to save under, keeping the extension added to a bare name in step with the
 * file type chosen in the dialog.
 */
#include "ui/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace kav {

QString AskSaveFile(QWidget* parent, const QString& caption, const QString& start,
                    const std::vector<SaveFileType>& types) {
  QStringList filters;
  for (const SaveFileType& type : types) filters << type.filter;
  QFileDialog dialog(parent, caption, start, filters.join(";;"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // filterSelected comes only once a type is picked, so the first type's suffix is set beforehand.
  if (!types.empty()) dialog.setDefaultSuffix(types.front().suffix);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &types](const QString& filter) {
    for (const SaveFileType& type : types) {
      if (type.filter == filter) dialog.setDefaultSuffix(type.suffix);
    }
  });
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace kav

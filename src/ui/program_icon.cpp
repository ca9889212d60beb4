/*
 * Gathers the PNG resource of each listed size into one QIcon.
 */
#include "ui/program_icon.h"

namespace kav {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kProgramIconSizes) icon.addFile(QString(":/icons/kavelstrum-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace kav

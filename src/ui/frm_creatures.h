// The gallery of exported creatures (File › Creatures…): one line per file with its first photo
// as a thumbnail, the name, sex, life stage, genus and file; the folders it lists, with "Add
// folder…", "Remove folder" and "Refresh"; "Open" (or a double-click) opens the chosen creature.
// The window shows; ExportGalleryController fills it and binds its buttons.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "editor/export_gallery.h"

namespace Ui {
class frmCreatures;
}

namespace kav {

class frmCreatures : public QWidget {
  Q_OBJECT
 public:
  explicit frmCreatures(QWidget* parent = nullptr);
  ~frmCreatures() override;

  Ui::frmCreatures* ui() { return ui_.get(); }

  // The list of `entries` and the folders they come from; `added` says which folders the user added
  // (only those can be removed).
  void Show(const std::vector<GalleryEntry>& entries, const QStringList& folders, const QStringList& added);
  // The file of the chosen line, or an empty text.
  QString ChosenFile() const;

 private:
  std::unique_ptr<Ui::frmCreatures> ui_;
};

}  // namespace kav

// The gallery of exported creatures (File › Creatures…): one line per file with its first photo
// as a thumbnail, the name, sex, life stage, genus and file; the folders it lists, with "Add
// folder…", "Remove folder" and "Refresh"; "Open" (or a double-click) opens the chosen creature.
// While the files are read, a progress bar says how far it got and the list fills as it goes. The
// window shows; ExportGalleryController fills it and binds its buttons.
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

  // The folders listed; `added` says which folders the user added (only those can be removed).
  void ShowFolders(const QStringList& folders, const QStringList& added);
  // A listing of `total` files begins: the list is emptied and the progress bar shows.
  void StartList(int total);
  // One more creature, at the end of the list; the progress bar moves on.
  void AddEntry(const GalleryEntry& entry);
  // The listing is over: the progress bar goes and the count is said.
  void FinishList();
  // The file of the chosen line, or an empty text.
  QString ChosenFile() const;

 private:
  std::unique_ptr<Ui::frmCreatures> ui_;
};

}  // namespace kav

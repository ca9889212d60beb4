// The directory browser: a drive list and a folder tree. Unless told not to (bDontDetectC3), it
// tests every folder the user passes through with the game folder test and says so in a status
// line that flashes green ("Creatures 3 found!") or red and fades to black; Ok is only enabled
// on a folder that passed. Callers read sDirectory after it closes and then delete it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <memory>

#include "core/services.h"

class QFileSystemModel;
class QModelIndex;
class QTimer;

namespace Ui {
class frmSelectDir;
}

namespace kav {

class frmSelectDir : public QDialog {
  Q_OBJECT
 public:
  explicit frmSelectDir(LogSink& log, QWidget* parent = nullptr);
  ~frmSelectDir() override;

  // The chosen folder; empty until Ok is pressed.
  QString sDirectory;
  // When true, folders are not tested: Ok is always enabled and the status line is empty.
  bool bDontDetectC3 = false;

  // Moves the folder tree to `path` (an existing folder), as if the user had gone there.
  void SetCurrentFolder(const QString& path);
  // The folder the tree stands on.
  QString CurrentFolder() const;

  // One step of the status line's fade (the timer tmrEffect runs it every 50 ms).
  void EffectTick();
  QColor StatusColour() const;
  int Intensity() const { return intensity_; }
  int EffectKind() const { return effectKind_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillDrives();
  void drvDrive_Change(int index);
  void dirDir_Change(const QModelIndex& current);
  void cmdOk_Click();
  void SetStatusColour(const QColor& colour);

  LogSink& log_;
  std::unique_ptr<Ui::frmSelectDir> ui_;
  QFileSystemModel* model_ = nullptr;
  QTimer* tmrEffect_ = nullptr;
  QString currentFolder_;
  int effectKind_ = 0;  // 1 found, 2 not found
  int intensity_ = 0;   // 255 after a test, down to 0 as the text fades
};

}  // namespace kav

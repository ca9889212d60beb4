// Binds the Body data editor window to its rules (editor/body_data.h): Tools › "Body data editor…"
// opens it; the choice of breed, sex, stage, part and pose opens that attachment file; dragging a
// handle, the arrow keys and the X / Y boxes move points; every change redraws the live creature
// (composed from the points in memory) and the checks; Save, Save as…, Revert, Undo and Redo work on
// the file shown, and closing with unsaved changes asks. After a save the program's attachment
// tables are read again as a rescan reads them, so that "Make" draws the new numbers at once.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/services.h"
#include "editor/body_data.h"
#include "output/canvas.h"
#include "render/composition.h"

class QDialog;
class QMenuBar;

namespace kav {

class frmBodyData;

class BodyDataController : public QObject {
  Q_OBJECT
 public:
  // `reloadAttachments` reads the program's attachment tables again (as a rescan does).
  BodyDataController(AppState& state, std::function<void()> reloadAttachments, QWidget* parent);
  ~BodyDataController() override;

  // Shows a dialog modally; the main controller's hook, which tests replace.
  std::function<void(QDialog&)> RunModal;
  // A question with the given buttons; gives the button pressed.
  std::function<QMessageBox::StandardButton(const QString& text, QMessageBox::StandardButtons buttons)> Ask;
  // "Save as…": the breed slot and stage to write to, or nothing when cancelled.
  std::function<std::optional<BodyDataChoice>(const BodyDataChoice& current)> AskSaveAsSlot;
  // A message to the user (a file that could not be written).
  std::function<void(const QString& text)> ShowMessage;

  // Adds "Body data editor…" to the menu bar's "&Tools" menu (made when missing).
  void AddMenuEntry(QMenuBar& menuBar);
  // Opens the window on the first breed (or as it was left).
  void Open();
  bool IsOpen() const;
  frmBodyData& Window();
  BodyDataEditor& Editor() { return *editor_; }
  // The live creature as last drawn, and where the Body's origin lies in it.
  const Canvas& LiveCanvas() const { return live_; }
  // After a rescan: the editor takes the program's tables again; open files stay.
  void Reloaded();
  // After another window (the Breeds window) wrote into the game folder: the editor takes the
  // program's tables again, every open file without unsaved edits is read again, one with unsaved
  // edits is marked "changed on disk" (its next save asks).
  void GameFilesChanged();
  // Unsaved changes are saved, dropped or kept as the user answers; false when the user keeps
  // them (the editor, or the program, stays open then).
  bool MayClose();
  // The program ends: hides the window without asking.
  void Unload();

 private:
  void Create();
  void FillChoices();
  BodyDataChoice ChoiceOfControls() const;
  BodyDataChoice ReferenceOfControls() const;
  void ShowChoice(const BodyDataChoice& choice);
  void Choose();
  // What is shown: the file line, the sprite image, the points, the creature and ghost, the checks.
  void ShowAll();
  void ShowSprite();
  void ShowPoints();
  void ShowCreature();
  void ShowGhost();
  void ShowChecks();
  void ShowState();
  // After any change of the points.
  void Changed(bool checks = true);
  void SelectPoint(int point);
  void Nudge(int point, int dx, int dy);
  void TypedCoordinate();
  bool Save();
  bool SaveAs();
  void Revert();
  void ConvertLineEnds();
  void OpenAnother();
  // Saves one open file, asking what its save needs (make a borrowed file, a file changed on the
  // disk, a read-only file); `wrote` becomes true when it was written.
  bool SaveFile(const BodyDataKey& key, bool& wrote);
  // The questions every save may need: the file changed on the disk since it was read (Reload,
  // Overwrite or Cancel), the file is read-only. True with the consent given when the save may go
  // on; a Reload reads the file `key` again.
  bool AskToGoOn(BodyDataEditor::SaveOutcome outcome, const QString& name, const BodyDataKey& key,
                 BodyDataEditor::SaveConsent& consent);
  // After any file was written (also when a later one failed): the program's attachment tables
  // and their cache read and written again as a rescan does, the open files read again.
  void AfterSave(const QString& message);
  // The line over the sprite image: why a file cannot be edited, or that it changed on the disk.
  void ShowNotice();
  std::optional<BodyDataChoice> DefaultSaveAsSlot(const BodyDataChoice& current);
  // The sprite image of a part and pose (ARGB, transparent where the image is), read once per file.
  QImage SpriteImage(int32_t cataloguePart, int32_t pose);
  // Composes a creature on `canvas`; gives where the Body's origin lies in it.
  QPoint Compose(const AppState& state, const BodyDataChoice& choice, RenderTables& tables, Canvas& canvas);

  AppState& state_;
  std::function<void()> reloadAttachments_;
  QWidget* parent_;
  std::unique_ptr<frmBodyData> window_;
  std::unique_ptr<BodyDataEditor> editor_;
  RenderTables liveTables_, ghostTables_;
  Canvas live_, ghost_;
  bool updating_ = false;
  int selected_ = 0;
  struct SpriteFile {
    std::vector<uint8_t> bytes;
    SpriteHeader header;
    SpriteIndex index;
  };
  std::map<std::string, SpriteFile> sprites_;
};

}  // namespace kav

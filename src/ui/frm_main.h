// The main window: the canvas with its buttons, the global settings, image and sprite maker
// panels on the left; the part tree, the part panels, the apply frame and the drawing progress
// bar on the right; the status bar along the bottom. The window owns its controls and the few
// rules that belong to them alone (the global settings read-out, the part tree build, the
// Reset, "Set all" and "Set none" buttons, the game folder box's error look); the owner wires
// the remaining buttons to the program's work through ui().
#pragma once

#include <QList>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/catalogue.h"
#include "core/errors.h"
#include "core/part_settings.h"
#include "output/size_mode.h"
#include "ui/caption_progress_bar.h"

class QTreeWidgetItem;
class QLabel;
class QSize;
class QAction;
class QMenu;
class QMenuBar;
class QComboBox;

namespace Ui {
class frmMain;
}

namespace kav {

class Canvas;

class frmMain : public QWidget {
  Q_OBJECT
 public:
  // Item data roles of the part tree's nodes: the tag (catalogue index as decimal text) and
  // the key (the part's name).
  static constexpr int kNodeTagRole = Qt::UserRole;
  static constexpr int kNodeKeyRole = Qt::UserRole + 1;

  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  Ui::frmMain* ui() { return ui_.get(); }

  // Chooses the line of a list whose item data is `value`; a value no line has changes nothing.
  static void SelectByData(QComboBox* list, int value);

  // The creature-wide settings as the global settings panel holds them.
  GlobalSettings ReadGlobalSettings() const;

  // Rebuilds the part tree from the catalogue: the root part(s) first, then passes in
  // catalogue order adding each part under its parent's node until a pass adds nothing.
  void GenerateTree(const BodyPartTable& bodyParts);
  // The tree's nodes in the order they were added (catalogue order for the shipped catalogue).
  QList<QTreeWidgetItem*> NodesInAddOrder() const;
  bool NodeExists(const QString& key) const;

  // Every panel of the two panel strips without a border, the first panel of each shown.
  void ResetPanels();
  // Places of the first global panel and of the first part panel, in window coordinates.
  QPoint GlobalPanelOrigin() const;
  QPoint PartPanelOrigin() const;

  // Third status bar panel: the image cache mode.
  void SetModeText(const QString& text);
  QLabel* StatusPanel(int index) const;

  CaptionProgressBar& DrawProgress();

  // The menu bar above the classic layout: "&File" (creature files, the recent creatures,
  // "Open genome…", "Save picture…", "Quit") and "&View" (the zoom of the canvas view, the large view).
  QMenuBar* MenuBar() const { return menuBar_; }
  QAction* actOpenCreature = nullptr;
  QAction* actSaveCreature = nullptr;
  QAction* actSaveCreatureAs = nullptr;
  QMenu* menuRecentCreatures = nullptr;
  QAction* actOpenGenome = nullptr;
  // The gallery of exported creatures.
  QAction* actCreatures = nullptr;
  QAction* actSavePicture = nullptr;
  QAction* actSaveAnimation = nullptr;
  QAction* actQuit = nullptr;
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QAction* actZoomReset = nullptr;
  // Opens and closes the large view (F11); checked while it is open.
  QAction* actLargeView = nullptr;
  // "&Help": the user guide (F1) and the About box.
  QAction* actHelp = nullptr;
  QAction* actAbout = nullptr;
  // Shows the canvas at `factor` (1 to 8), placed by the scroll bars' values in canvas pixels.
  void SetZoom(int factor);

  // The game folder box in bright red and bold while its folder is unusable, else normal.
  void SetGameFolderBoxError(bool error);

  // The canvas picImage, the Image page and the Load, Save and Clear buttons
  // (defined in ui/image_page.cpp).
  Canvas& GetCanvas();
  // Size of the background picture in pixels; both 0 while there is none.
  int32_t bgXSize = 0;
  int32_t bgYSize = 0;
  // The picture size the scroll bars' maxima were last set for, in canvas pixels.
  double scrollWidth = 0;
  double scrollHeight = 0;
  // Asked when the user closes the window; false keeps it (and the program) open.
  std::function<bool()> MayClose;
  // The file dialogs dlgLoad and dlgSave: each returns the chosen path, or an empty text when
  // the user cancelled. Tests replace them so that nothing waits on a user.
  std::function<QString()> AskLoadPath;
  std::function<QString()> AskSavePath;
  SizeMode CurrentSizeMode() const;
  // Inner size of the viewport picBlank in pixels.
  QSize ViewportInnerSize() const;
  // Sets the scroll bars' maxima for a picture `width` x `height` canvas pixels (what the last
  // composition, Load or Clear gave them) at the view's zoom, and keeps that size for a change of
  // the zoom. At 1x the maxima are the size less the viewport; zoomed, every canvas pixel can be
  // scrolled into view.
  void SetScrollMaxima(double width, double height);
  // The size mode rule of a composition for the creature's extent: the canvas's size, tool tip
  // and the scroll maxima. Gives the error when the canvas refuses the size; lenient, the tool
  // tip and maxima are set all the same, strict, nothing changes.
  std::optional<ErrorCode> ApplySizeMode(const CanvasExtent& extent, bool lenient);
  void cmdLoad_Click();
  void cmdSave_Click();
  void cmdClear_Click();
  void hscX_Change(int value);
  void hscY_Change(int value);

 signals:
  // The game folder box txtC2Dir lost the focus to another control of the window (not to its
  // context menu, nor to another window or program).
  void gameFolderBoxLeft();
  // The window is being closed; the owner runs the shutdown from here.
  void unloading();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillGlobalLists();
  void SetUpCanvas();
  void SetUpImagePage();
  void SetUpStatusBar();
  void SetUpMenuBar();
  void SetUpGreenBoxes();
  void TagTabs();
  void SetApplyMask(bool checked);
  void FixSizeAndCentre();

  std::unique_ptr<Ui::frmMain> ui_;
  QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
  QMenuBar* menuBar_ = nullptr;
  QPalette gameFolderNormalPalette_;
};

}  // namespace kav

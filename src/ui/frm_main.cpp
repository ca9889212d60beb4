/*
 * Builds the main window's controls and offers small services on them; the commands themselves are
 * bound from outside. The constructor fills the lists, sets up canvas, status bar and menus, and
 * fixes the window's size last, once everything that takes room is in place. GenerateTree turns
 * the body part table into a tree whose items carry a key, a table index and an order number,
 * which NodeExists and NodesInAddOrder read back. Closing and leaving the game folder box are
 * passed on as signals.
 */
#include "ui/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "core/numbers.h"
#include "core/version.h"
#include "ui/list_fit.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

// The order in which GenerateTree added a node, so passes over the nodes can follow it.
constexpr int kNodeOrderRole = Qt::UserRole + 2;

// The classic size of the window, in pixels; the window grows past it only when its
// controls need more room.
constexpr int kClassicWidth = 644;
constexpr int kClassicHeight = 595;

const QColor kGreenBoxColour(0, 128, 0);
const QColor kFolderErrorColour(255, 0, 0);

// Each item keeps its position in the array as data, which ReadGlobalSettings reads back as the
// setting's value.
template <size_t N>
void FillList(QComboBox* list, const std::array<std::string_view, N>& names) {
  list->clear();
  for (size_t i = 0; i < N; ++i) {
    list->addItem(QString::fromUtf8(names[i].data(), static_cast<qsizetype>(names[i].size())),
                  static_cast<int>(i));
  }
}

double NumberOf(const QLineEdit* box) { return LeadingNumber(box->text().toStdString()); }

void SetColumnWidths(QTreeWidget* list, std::initializer_list<int> widths) {
  // The header does not let a column be narrower than its minimum, so this comes before the
  // widths, some of which are as small as 36.
  list->header()->setMinimumSectionSize(24);
  int column = 0;
  for (int width : widths) list->setColumnWidth(column++, width);
}

// All three settings are needed: the palette holds the colour, the role picks it, and auto fill
// makes the widget paint it.
void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setBackgroundRole(QPalette::Window);
  widget->setAutoFillBackground(true);
}

}  // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::frmMain) {
  ui_->setupUi(this);
  setWindowTitle(QString::fromStdString(ProductTitle()));

  FillGlobalLists();
  SetUpCanvas();
  SetUpImagePage();
  SetUpStatusBar();
  // The drawing bar rests as the status line does until the first drawing names its work.
  ui_->pbDraw->SetCaption("Idle");
  SetUpMenuBar();
  SetUpGreenBoxes();
  TagTabs();
  ui_->lvBreed->header()->setSectionsClickable(true);
  SetColumnWidths(ui_->lvBreed, {100, 55, 55});
  SetColumnWidths(ui_->lvPosition, {60, 36});
  // The breed and pose lists size their columns to the texts, and show cut texts whole as tool tips.
  new ListFit(ui_->lvBreed);
  new ListFit(ui_->lvPosition);
  SetColumnWidths(ui_->lvPigment, {90, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36});
  ui_->tvParts->setColumnCount(1);

  // Kept before any error colouring, so that SetGameFolderBoxError can return to it.
  gameFolderNormalPalette_ = ui_->txtC2Dir->palette();
  // Sends the box's events through eventFilter, which watches for the focus leaving it.
  ui_->txtC2Dir->installEventFilter(this);

  connect(ui_->cmdResetGlobalOffset, &QPushButton::clicked, this, [this] {
    // Setting the text sends textChanged when it differs, so listeners learn of the reset as they
    // do of typing.
    ui_->txtGXOffset->setText("0");
    ui_->txtGYOffset->setText("0");
  });
  connect(ui_->cmdResetOffset, &QPushButton::clicked, this, [this] {
    ui_->txtXOffset->setText("0");
    ui_->txtYOffset->setText("0");
  });
  connect(ui_->cmdSetAll, &QPushButton::clicked, this, [this] { SetApplyMask(true); });
  connect(ui_->cmdSetNone, &QPushButton::clicked, this, [this] { SetApplyMask(false); });

  ResetPanels();
  // Comes last because it measures the finished layout, menu bar included.
  FixSizeAndCentre();
}

frmMain::~frmMain() = default;

void frmMain::FillGlobalLists() {
  FillList(ui_->cmbAge, AgeNames);
  FillList(ui_->cmbFace, FaceNames);
  FillList(ui_->cmbHair, HairNames);
  // The starting choices come from the defaults of GlobalSettings. They can serve as list indexes
  // because FillList adds the names in array order, so index and data are equal.
  const GlobalSettings start;
  ui_->cmbAge->setCurrentIndex(start.Age);
  ui_->cmbFace->setCurrentIndex(start.Face);
  ui_->cmbHair->setCurrentIndex(start.Hair);
}

void frmMain::SetUpCanvas() {
  // The viewport is a fixed dark grey window; the canvas sits in its top left corner,
  // black and without a border, and is moved and sized by its own code, not by a layout.
  SetBackground(ui_->picBlank, QColor(64, 64, 64));
  SetBackground(ui_->picImage, QColor(0, 0, 0));
  // Starts at one pixel until other code gives the canvas its size.
  ui_->picImage->setGeometry(0, 0, 1, 1);
}

void frmMain::SetUpStatusBar() {
  auto* idle = new QLabel("Idle", ui_->sbStatus);
  idle->setObjectName("Idle");
  auto* second = new QLabel(QString(), ui_->sbStatus);
  second->setObjectName("sbPanel_1");
  auto* mode = new QLabel("MODE: Disk", ui_->sbStatus);
  mode->setObjectName("sbPanel_2");
  mode->setToolTip("The images are loaded from the hard disk");
  // The first two panels share the free width equally; the permanent one stays at the right and is
  // not covered by temporary messages.
  ui_->sbStatus->addWidget(idle, 1);
  ui_->sbStatus->addWidget(second, 1);
  ui_->sbStatus->addPermanentWidget(mode);
  // These positions are what StatusPanel takes as its index, and SetModeText relies on the mode
  // label being number 2.
  statusPanels_[0] = idle;
  statusPanels_[1] = second;
  statusPanels_[2] = mode;
}

void frmMain::SetUpMenuBar() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("menuBar");
  // Creates a menu action with an object name and any number of shortcuts; an empty list leaves it
  // with none.
  auto add = [this](QMenu* menu, const char* name, const QString& text, QList<QKeySequence> keys) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    return action;
  };
  QMenu* file = menuBar_->addMenu("&File");
  file->setObjectName("menuFile");
  actOpenCreature = add(file, "actOpenCreature", QString::fromUtf8("Open creature\u2026"), {QKeySequence("Ctrl+O")});
  actSaveCreature = add(file, "actSaveCreature", "Save creature", {QKeySequence("Ctrl+S")});
  actSaveCreatureAs =
      add(file, "actSaveCreatureAs", QString::fromUtf8("Save creature as\u2026"), {QKeySequence("Ctrl+Shift+S")});
  menuRecentCreatures = file->addMenu("Recent creatures");
  menuRecentCreatures->setObjectName("menuRecentCreatures");
  file->addSeparator();
  actOpenGenome = add(file, "actOpenGenome", QString::fromUtf8("Open genome\u2026"), {QKeySequence("Ctrl+G")});
  actCreatures = add(file, "actCreatures", QString::fromUtf8("Creatures\u2026"), {QKeySequence("Ctrl+Shift+G")});
  file->addSeparator();
  actSavePicture = add(file, "actSavePicture", QString::fromUtf8("Save picture\u2026"), {});
  actSaveAnimation = add(file, "actSaveAnimation", QString::fromUtf8("Save animation\u2026"), {});
  file->addSeparator();
  actQuit = add(file, "actQuit", "Quit", {QKeySequence("Ctrl+Q")});
  QMenu* view = menuBar_->addMenu("&View");
  view->setObjectName("menuView");
  // Ctrl+= is there for keyboards where plus is the shifted = key, so that zooming in works
  // without Shift.
  actZoomIn = add(view, "actZoomIn", "Zoom in", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  actZoomOut = add(view, "actZoomOut", "Zoom out", {QKeySequence("Ctrl+-")});
  actZoomReset = add(view, "actZoomReset", "Actual size", {QKeySequence("Ctrl+0")});
  view->addSeparator();
  actLargeView = add(view, "actLargeView", "Large view", {QKeySequence(Qt::Key_F11)});
  actLargeView->setCheckable(true);
  QMenu* help = menuBar_->addMenu("&Help");
  help->setObjectName("menuHelp");
  actHelp = add(help, "actHelp", "Kavelstrum help", {QKeySequence(QKeySequence::HelpContents)});
  help->addSeparator();
  actAbout = add(help, "actAbout", "About Kavelstrum", {});
  // On macOS this role moves the entry to the application menu.
  actAbout->setMenuRole(QAction::AboutRole);
  // The window is a plain QWidget, so its layout has to hold the menu bar and keep room for it
  // above the other controls.
  layout()->setMenuBar(menuBar_);
}

void frmMain::SetUpGreenBoxes() {
  for (QCheckBox* box : {ui_->chkSetBreed, ui_->chkSetVisible, ui_->chkSetPosition, ui_->chkSetXOffset,
                         ui_->chkSetYOffset, ui_->chkSetPigment}) {
    QPalette palette = box->palette();
    // The caption colour is set under both roles, so it does not matter which of them the style
    // draws the text with.
    palette.setColor(QPalette::WindowText, kGreenBoxColour);
    palette.setColor(QPalette::ButtonText, kGreenBoxColour);
    box->setPalette(palette);
    box->setChecked(true);
  }
}

void frmMain::TagTabs() {
  // Each panel carries the tag of its tab; the tab bars carry the same tag as tab data.
  for (QTabWidget* strip : {ui_->TabStripSettings, ui_->tsPart, ui_->TabStrip}) {
    // Copies the page's "tag" property to its tab, so code that has just the tab bar can tell
    // which panel a tab stands for, whatever its position.
    for (int i = 0; i < strip->count(); ++i) strip->tabBar()->setTabData(i, strip->widget(i)->property("tag"));
  }
}

void frmMain::SetApplyMask(bool checked) {
  for (QCheckBox* box : {ui_->chkSetBreed, ui_->chkSetVisible, ui_->chkSetPosition, ui_->chkSetXOffset,
                         ui_->chkSetYOffset, ui_->chkSetPigment}) {
    box->setChecked(checked);
  }
}

void frmMain::FixSizeAndCentre() {
  // Buttons may shrink below the style's preferred width, never below their caption.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    // A caption 40 pixels wide asks for 56. With a size hint of 75 the minimum becomes 56; with a
    // hint of 50 it stays 50, as the smaller of the two is taken.
    const int captionWidth = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setMinimumWidth(std::min(captionWidth, button->sizeHint().width()));
  }
  // Never clip a control: when the controls need more than the classic size, take what
  // they need. The window is then not resizable.
  layout()->activate();
  // Width and height are compared separately: a layout that needs 700 x 500 gives a window of 700
  // x 595.
  QSize size = QSize(kClassicWidth, kClassicHeight).expandedTo(layout()->minimumSize());
  setFixedSize(size);
  layout()->activate();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The available area leaves out taskbars and docks, and its centre also counts the area's own
    // offset on the screen.
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
}

// Chooses the item whose data equals the value. A value the list does not have gives -1 from
// findData, and the current choice then stays.
void frmMain::SelectByData(QComboBox* list, int value) {
  const int index = list->findData(value);
  if (index >= 0) list->setCurrentIndex(index);
}

// Gathers the controls into a fresh GlobalSettings. A list with nothing chosen has index -1 and
// leaves that field at its default.
GlobalSettings frmMain::ReadGlobalSettings() const {
  GlobalSettings global;
  if (ui_->cmbAge->currentIndex() >= 0) global.Age = ui_->cmbAge->currentData().toInt();
  if (ui_->cmbFace->currentIndex() >= 0) global.Face = ui_->cmbFace->currentData().toInt();
  if (ui_->cmbHair->currentIndex() >= 0) global.Hair = ui_->cmbHair->currentData().toInt();
  global.EyesClosed = ui_->chkEyesClosed->isChecked();
  global.Pregnancy = NumberOf(ui_->txtPregnancy);
  global.GlobalXOffset = NumberOf(ui_->txtGXOffset);
  global.GlobalYOffset = NumberOf(ui_->txtGYOffset);
  return global;
}

// Builds the tree in two stages, roots first and then children in repeated passes, because a part
// may stand in the table before its parent. With part 0 a root, part 1 under part 2 and part 2
// under part 0, the first pass skips 1 and adds 2, the second adds 1, and the third adds nothing
// and ends the build.
void frmMain::GenerateTree(const BodyPartTable& bodyParts) {
  QTreeWidget* tree = ui_->tvParts;
  tree->clear();
  QHash<QString, QTreeWidgetItem*> byKey;
  // Numbers the nodes as they are added, across both stages, for NodesInAddOrder.
  int added = 0;
  auto addNode = [&](QTreeWidgetItem* item, int index) {
    const QString key = QString::fromStdString(bodyParts[index].Name);
    item->setText(0, key);
    item->setData(0, kNodeKeyRole, key);
    // The table index is stored as text, not as a number.
    item->setData(0, kNodeTagRole, QString::number(index));
    item->setData(0, kNodeOrderRole, added++);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    byKey.insert(key, item);
  };

  const int count = CataloguePartCount(bodyParts);
  bool rootsAdded = true;
  for (int i = 0; i < count; ++i) {
    // A parent of -1 marks a root; the other parts wait for the passes below.
    if (bodyParts[i].Parent != -1) continue;
    // A second root with a key already in the tree is refused; the tree stays as far as it got.
    if (byKey.contains(QString::fromStdString(bodyParts[i].Name))) {
      // Also keeps the passes below from starting, so a refused root leaves a tree of just the
      // roots before it.
      rootsAdded = false;
      break;
    }
    addNode(new QTreeWidgetItem(tree), i);
  }

  // Each pass adds at least one node or ends the build, so there are at most `count` passes.
  for (bool addedInPass = rootsAdded; addedInPass;) {
    addedInPass = false;
    for (int i = 0; i < count; ++i) {
      const int parent = bodyParts[i].Parent;
      // A parent outside the catalogued parts cannot be looked up in the table, so such a part
      // gets no node.
      if (parent < 0 || parent >= count) continue;
      QTreeWidgetItem* parentNode = byKey.value(QString::fromStdString(bodyParts[parent].Name));
      // Parents are found by name, so the key must be unique in the tree. A part whose name is
      // already there is passed over, which covers both parts added earlier and duplicates. Parts
      // that name each other as parents find no parent node and stay out.
      if (parentNode == nullptr || byKey.contains(QString::fromStdString(bodyParts[i].Name))) continue;
      addNode(new QTreeWidgetItem(parentNode), i);
      addedInPass = true;
    }
  }
  tree->expandAll();
}

// The iterator walks the tree depth first, which is not the order of adding. If roots A and B were
// added before C, a child of A, the walk gives A, C, B and the sort by order number gives A, B, C.
QList<QTreeWidgetItem*> frmMain::NodesInAddOrder() const {
  std::vector<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(ui_->tvParts); *it; ++it) nodes.push_back(*it);
  std::stable_sort(nodes.begin(), nodes.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return a->data(0, kNodeOrderRole).toInt() < b->data(0, kNodeOrderRole).toInt();
  });
  return QList<QTreeWidgetItem*>(nodes.begin(), nodes.end());
}

// Compares the stored key, not the shown text, and matches it exactly, including case.
bool frmMain::NodeExists(const QString& key) const {
  for (QTreeWidgetItemIterator it(ui_->tvParts); *it; ++it) {
    if ((*it)->data(0, kNodeKeyRole).toString() == key) return true;
  }
  return false;
}

// Takes the frames off the pages of two of the tab strips and returns both to their first tab; the
// third, TabStrip, is left as it is. Pages that are not a QFrame are passed over.
void frmMain::ResetPanels() {
  for (QTabWidget* strip : {ui_->TabStripSettings, ui_->tsPart}) {
    for (int i = 0; i < strip->count(); ++i) {
      if (auto* panel = qobject_cast<QFrame*>(strip->widget(i))) panel->setFrameShape(QFrame::NoFrame);
    }
    strip->setCurrentIndex(0);
  }
}

// The panel's top left corner in the window's coordinates, whatever widgets lie between them.
QPoint frmMain::GlobalPanelOrigin() const { return ui_->picGTabs_0->mapTo(this, QPoint(0, 0)); }

QPoint frmMain::PartPanelOrigin() const { return ui_->picPart_0->mapTo(this, QPoint(0, 0)); }

void frmMain::SetModeText(const QString& text) { statusPanels_[2]->setText(text); }

// Answers nullptr for an index outside 0..2, so a caller must test the result.
QLabel* frmMain::StatusPanel(int index) const {
  return index >= 0 && index < 3 ? statusPanels_[index] : nullptr;
}

CaptionProgressBar& frmMain::DrawProgress() { return *ui_->pbDraw; }

void frmMain::SetGameFolderBoxError(bool error) {
  QLineEdit* box = ui_->txtC2Dir;
  // Starts from the saved normal palette each time, so calling with false removes the red without
  // having to know the old colour.
  QPalette palette = gameFolderNormalPalette_;
  if (error) palette.setColor(QPalette::Text, kFolderErrorColour);
  box->setPalette(palette);
  QFont font = box->font();
  font.setBold(error);
  box->setFont(font);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // With no MayClose set, the window closes without asking. A refusal returns before the signal,
  // so listeners of unloading hear just of closes that go ahead.
  if (MayClose && !MayClose()) {
    event->ignore();
    return;
  }
  emit unloading();
  event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->txtC2Dir && event->type() == QEvent::FocusOut) {
    // The box loses the focus only to another control: its own context menu and the window
    // losing activation take the focus for a while and give it back.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Null when no widget of the program has the focus, in which case the box has not been left
    // for another control.
    const QWidget* now = QApplication::focusWidget();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && now != nullptr &&
        now != ui_->txtC2Dir) {
      emit gameFolderBoxLeft();
    }
  }
  // The event is passed on in every case, so the box still handles its own loss of focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace kav

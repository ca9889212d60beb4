#include "ui/frm_body_data.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "ui_frm_body_data.h"

namespace kav {

namespace {

// Leaves Undo and Redo's keys to the window while a number box has the focus: a spin box's text
// would otherwise take them for its own typing, and Ctrl+Z in the X box would not take back the
// file's last change as Edit › Undo does.
class DocumentUndoKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
        event->ignore();  // not the box's: the window's shortcut runs
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

frmBodyData::frmBodyData(QWidget* parent) : QMainWindow(parent, Qt::Window), ui_(new Ui::frmBodyData) {
  ui_->setupUi(this);
  ui_->actSave->setShortcut(QKeySequence::Save);
  ui_->actSaveAs->setShortcut(QKeySequence::SaveAs);
  ui_->actClose->setShortcut(QKeySequence::Close);
  ui_->actUndo->setShortcuts(QKeySequence::Undo);
  ui_->actRedo->setShortcuts(QKeySequence::Redo);
  auto* undoKeys = new DocumentUndoKeys(this);
  for (QWidget* box : {static_cast<QWidget*>(ui_->spnX), static_cast<QWidget*>(ui_->spnY)}) {
    box->installEventFilter(undoKeys);
    for (QLineEdit* text : box->findChildren<QLineEdit*>()) text->installEventFilter(undoKeys);
  }
  // Names a screen reader says: the pictures and lists have no caption of their own.
  ui_->picSprite->setAccessibleName("Sprite image with the attachment points");
  ui_->picSprite->setAccessibleDescription("Drag a point, or move the selected one with the arrow keys");
  ui_->picCreature->setAccessibleName("Creature drawn from the points in memory");
  ui_->lvPoints->setAccessibleName("Points");
  ui_->lstChecks->setAccessibleName("Checks");
  const std::pair<QWidget*, const char*> named[] = {
      {ui_->cmbBreed, "Breed"},          {ui_->cmbSex, "Sex"},
      {ui_->cmbAge, "Life stage"},       {ui_->cmbPart, "Part"},
      {ui_->cmbPose, "Pose"},            {ui_->cmbCopyTo, "Copy this pose's points to"},
      {ui_->cmbRefBreed, "Reference breed"}, {ui_->cmbRefSex, "Reference sex"},
      {ui_->cmbRefAge, "Reference life stage"}, {ui_->spnX, "X"},
      {ui_->spnY, "Y"},                  {ui_->spnZoom, "Zoom"},
      {ui_->lblNotice, "Notice"},
  };
  for (const auto& [widget, name] : named) widget->setAccessibleName(name);
  // Around the pictures the dark grey of the main window's viewport.
  for (QWidget* viewport : {ui_->scrSprite->viewport(), ui_->scrCreature->viewport()}) {
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 64));
    viewport->setPalette(palette);
    viewport->setBackgroundRole(QPalette::Window);
    viewport->setAutoFillBackground(true);
  }
}

frmBodyData::~frmBodyData() = default;

void frmBodyData::closeEvent(QCloseEvent* event) {
  if (MayClose && !MayClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace kav

#include "ui/frm_body_data.h"

#include <QCloseEvent>
#include <QKeySequence>

#include "ui_frm_body_data.h"

namespace kav {

frmBodyData::frmBodyData(QWidget* parent) : QMainWindow(parent, Qt::Window), ui_(new Ui::frmBodyData) {
  ui_->setupUi(this);
  ui_->actSave->setShortcut(QKeySequence::Save);
  ui_->actSaveAs->setShortcut(QKeySequence::SaveAs);
  ui_->actClose->setShortcut(QKeySequence::Close);
  ui_->actUndo->setShortcut(QKeySequence::Undo);
  ui_->actRedo->setShortcut(QKeySequence::Redo);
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

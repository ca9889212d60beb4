// Every control a user can type into, choose in or press has a name a screen reader can say,
// and no two text boxes of one window share a name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QTabBar>

#include "support/fakes.h"
#include "ui/body_data_controller.h"
#include "ui/frm_body_data.h"
#include "ui_frm_body_data.h"
#include "ui/frm_c3dir.h"
#include "ui/frm_genome.h"
#include "ui/frm_log.h"
#include "ui/frm_options.h"
#include "ui/frm_pigment.h"
#include "ui/frm_select_dir.h"
#include "ui/frm_zorder.h"
#include "ui/log_window.h"
#include "ui/pigment_controller.h"
#include "ui/sample_program.h"
#include "ui/up_down.h"

namespace kav {
namespace {

bool IsInputControl(const QWidget* widget) {
  // A control of our own windows: named in its form, or an arrow of an up-down control. The parts
  // Qt builds inside a list or a combo box belong to that control.
  const bool ours = (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_")) ||
                    qobject_cast<const UpDown*>(widget->parentWidget()) != nullptr;
  // The scroll arrows of a tab bar are Qt's own.
  if (!ours || qobject_cast<const QTabBar*>(widget->parentWidget()) != nullptr) return false;
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractButton*>(widget);
}

QString SpokenName(QWidget* widget) {
  // A combo box and a tab bar report their current line or tab as their name: theirs is the
  // name given to the control.
  if (qobject_cast<QComboBox*>(widget) || qobject_cast<QTabBar*>(widget)) return widget->accessibleName();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

void ExpectEveryControlNamed(QWidget& window, const char* title) {
  SCOPED_TRACE(title);
  QMap<QString, QString> boxes;  // spoken name -> control
  int controls = 0;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!IsInputControl(widget)) continue;
    ++controls;
    const QString name = SpokenName(widget).trimmed();
    const QString control = widget->objectName().isEmpty() ? widget->parentWidget()->objectName() + " arrow"
                                                           : widget->objectName();
    EXPECT_TRUE(name.contains(QRegularExpression("[A-Za-z]"))) << control.toStdString() << ": \"" << name.toStdString() << "\"";
    if (qobject_cast<QLineEdit*>(widget)) {
      if (boxes.contains(name)) {
        ADD_FAILURE() << control.toStdString() << " and " << boxes[name].toStdString() << " are both \"" << name.toStdString() << "\"";
      }
      boxes[name] = control;
    }
  }
  EXPECT_GT(controls, 0);
}

TEST(AccessibleNamesTest, EveryInputControlOfEveryWindowHasItsOwnName) {
  kavtest::SampleProgram program;
  kavtest::RecordingLog log;
  ExpectEveryControlNamed(program.Main(), "main window");
  ExpectEveryControlNamed(program.controller->Pigments().Dialog(), "pigment editor");
  ExpectEveryControlNamed(program.controller->Options(), "options");
  ASSERT_NE(program.controller->LogWindow().Window(), nullptr);
  ExpectEveryControlNamed(*program.controller->LogWindow().Window(), "log");
  frmC3Dir c3(log);
  ExpectEveryControlNamed(c3, "game folder prompt");
  frmSelectDir select(log);
  ExpectEveryControlNamed(select, "folder chooser");
  frmZOrder zorder;
  ExpectEveryControlNamed(zorder, "drawing order editor");
  frmGenome genome;
  ExpectEveryControlNamed(genome, "genome choice");
  frmBodyData& bodyData = program.controller->BodyData().Window();
  ExpectEveryControlNamed(bodyData, "body data editor");
  // Its pictures are no input controls, but a screen reader names them too.
  for (QWidget* picture : {static_cast<QWidget*>(bodyData.ui()->picSprite), static_cast<QWidget*>(bodyData.ui()->picCreature)}) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << picture->objectName().toStdString();
  }
}

}  // namespace
}  // namespace kav

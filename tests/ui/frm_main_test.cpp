// The main window's shell: every control in place with its class, caption and tool tip, the
// tab strips and their panels, the list columns, the global settings read-out, the part tree,
// the Reset / Set all / Set none buttons, the game folder box, the status bar and unloading.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/version.h"
#include "ui/frm_main.h"

namespace {

using kav::frmMain;

// Looks a control up by object name at any depth below the window. The result is nullptr when the
// name is missing or the control isn't a T. Many callers use the pointer unchecked, so a renamed
// control crashes those tests instead of failing them cleanly.
template <typename T = QWidget>
T* Find(const frmMain& w, const char* name) {
  return w.findChild<T*>(QString::fromUtf8(name));
}

// Reads the caption through the Qt property system, so labels, buttons and line edits share one
// path. A group box keeps its caption under "title", and asking it for "text" would give an empty
// string. A widget with neither also gives an empty string.
QString Caption(const QWidget* widget) {
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return widget->property("text").toString();
}

// InitCatalogue fills four tables at once. The tests here need the parts alone, so the other three
// are dropped on return.
kav::BodyPartTable ShippedCatalogue() {
  kav::BodyPartTable parts;
  kav::SpeciesNameTable species;
  kav::IsMaleTable isMale;
  kav::ZOrderTableType zOrder;
  kav::InitCatalogue(parts, species, isMale, zOrder);
  return parts;
}

// Lists the direct children in tree order, without going deeper. Callers check a deeper level by
// calling it again on a child.
QStringList Texts(const QTreeWidgetItem* parent) {
  QStringList texts;
  for (int i = 0; i < parent->childCount(); ++i) texts << parent->child(i)->text(0);
  return texts;
}

// Reads the header captions by column index, so repeated captions such as the two "IR" columns of
// lvPigment are all kept.
QStringList HeaderTexts(const QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
  return texts;
}

// One row of the control table. Each string is UTF-8 and is decoded with fromUtf8 before it is
// used, which the arrow captions depend on.
struct ControlCase {
  const char* name;
  // Compared through QObject::inherits, so a subclass of the named class passes too. A class in a
  // namespace needs its full name, as with kav::CaptionProgressBar.
  const char* className;
  // An empty string is still compared: txtC2Dir with "" must start out empty, while picBlank with
  // nullptr is skipped.
  const char* caption;  // nullptr: the control has no caption to check
  // Compared for every row, so "" demands that the control has no tool tip.
  const char* toolTip;
};

// A control added to the window is not noticed here until it gets a row. The text must match to
// the character, down to the double space in the tip of optSelected.
const ControlCase kControls[] = {
    // Canvas and its buttons.
    {"picBlank", "QFrame", nullptr, ""},
    {"picImage", "QWidget", nullptr, ""},
    {"cmdMake", "QPushButton", "Make", ""},
    {"cmdSave", "QPushButton", "Save", "Save the image as a BMP"},
    {"cmdLoad", "QPushButton", "Load", "Load an image to use it as a background"},
    {"cmdClear", "QPushButton", "Clear", "Clear all, including the background image"},
    // Global settings.
    {"cmbAge", "QComboBox", nullptr, ""},
    {"cmbFace", "QComboBox", nullptr, ""},
    {"cmbHair", "QComboBox", nullptr, ""},
    {"txtGXOffset", "QLineEdit", "0", ""},
    {"txtGYOffset", "QLineEdit", "0", ""},
    {"cmdResetGlobalOffset", "QPushButton", "Reset", ""},
    {"txtPregnancy", "QLineEdit", "0", ""},
    {"chkEyesClosed", "QCheckBox", "Eyes closed", ""},
    {"txtC2Dir", "QLineEdit", "", ""},
    {"cmdBrowseC3Dir", "QPushButton", "...", ""},
    // Image.
    {"fraImageSize", "QGroupBox", "Image size", ""},
    {"optISAuto", "QRadioButton", "Automatic", ""},
    {"optISBackground", "QRadioButton", "Background (0x0)", ""},
    {"optISCustom", "QRadioButton", "Custom:", ""},
    {"txtISXSize", "QLineEdit", "128", ""},
    {"txtISYSize", "QLineEdit", "128", ""},
    {"fraScroll", "QGroupBox", "Scroll", ""},
    {"hscX", "QScrollBar", nullptr, ""},
    {"hscY", "QScrollBar", nullptr, ""},
    {"lblX", "QLabel", "x: 0", ""},
    {"lblY", "QLabel", "y: 0", ""},
    // Sprite maker.
    {"chkDontRotate", "QCheckBox", "Do not rotate body parts", ""},
    {"chkNoSave", "QCheckBox", "Don't save (preview)", ""},
    {"Label4", "QLabel", "Path", ""},
    {"txtGenPath", "QLineEdit", "", ""},
    {"cmdBrowse", "QPushButton", "...", ""},
    {"cmdMakeSprites", "QPushButton", "Make", ""},
    // Bottom row.
    {"cmdRescan", "QPushButton", "Rescan", "This will reload all the atts and repeat the search for new breeds"},
    {"cmdZOrder", "QPushButton", "Z-Order",
     "The Z-Order editor lets you define the order in which norn parts are drawn"},
    {"cmdLog", "QPushButton", "Log", ""},
    {"cmdOptions", "QPushButton", "Options", ""},
    // Part tree and part panels.
    {"tvParts", "QTreeWidget", nullptr, ""},
    {"chkVisible", "QCheckBox", "Visible", ""},
    {"txtXOffset", "QLineEdit", "0", ""},
    {"txtYOffset", "QLineEdit", "0", ""},
    {"cmdResetOffset", "QPushButton", "Reset", ""},
    {"lvBreed", "QTreeWidget", nullptr, ""},
    {"lvPosition", "QTreeWidget", nullptr, ""},
    {"chkSetBreed", "QCheckBox", "↓", ""},
    {"chkSetVisible", "QCheckBox", "→", ""},
    {"chkSetPosition", "QCheckBox", "→", ""},
    {"chkSetXOffset", "QCheckBox", "→", ""},
    {"chkSetYOffset", "QCheckBox", "→", ""},
    {"lvPigment", "QTreeWidget", nullptr, ""},
    {"cmdAddPigment", "QPushButton", "Add", ""},
    {"cmdDelPigment", "QPushButton", "Delete", ""},
    {"cmdPigmentUp", "QPushButton", "Up", ""},
    {"cmdPigmentDown", "QPushButton", "Down", ""},
    {"chkSetPigment", "QCheckBox", "↑", ""},
    // Apply frame.
    {"Frame2", "QGroupBox", nullptr, ""},
    {"optAll", "QRadioButton", "All", "Apply settings to all the body parts"},
    {"optSelected", "QRadioButton", "Selected", "Apply settings to the checked  body parts"},
    {"optSubparts", "QRadioButton", "Sub-parts", "Apply settings to sub-parts"},
    {"optSymmetric", "QRadioButton", "Symmetric", "Apply settings to left and right parts"},
    {"optSymSubparts", "QRadioButton", "Symmetric with subparts",
     "Apply settings to left and right parts and their subparts"},
    {"cmdSet", "QPushButton", "Set", ""},
    {"cmdDefault", "QPushButton", "Default", ""},
    {"cmdSetAll", "QPushButton", "Set all", ""},
    {"cmdSetNone", "QPushButton", "Set none", ""},
    {"chkAutosave", "QCheckBox", "Autoset", "Automatically save settings without needing to press the set button"},
    {"chkAutoredraw", "QCheckBox", "Autoredraw", "Redraw automatically when a setting is changed"},
    {"pbDraw", "kav::CaptionProgressBar", nullptr, ""},
    {"sbStatus", "QStatusBar", nullptr, ""},
};

// The six boxes that Set all and Set none switch together. A seventh box of this kind belongs here
// as well as in kControls.
const char* const kGreenBoxes[] = {"chkSetBreed",   "chkSetVisible", "chkSetPosition",
                                   "chkSetXOffset", "chkSetYOffset", "chkSetPigment"};

// Walks the table against one fresh window, so each expected caption is the start value of its
// control.
TEST(FrmMainControls, EveryControlIsThereOnceWithItsClassCaptionAndToolTip) {
  frmMain w;
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    // findChildren collects all matches, where findChild would stop at the first and hide a
    // duplicate name.
    const QList<QWidget*> found = w.findChildren<QWidget*>(QString::fromUtf8(c.name));
    // A failed ASSERT ends the whole test, not just this row. It has to come before front(), which
    // must not be called on an empty list.
    ASSERT_EQ(found.size(), 1);
    QWidget* widget = found.front();
    EXPECT_TRUE(widget->inherits(c.className)) << widget->metaObject()->className();
    if (c.caption != nullptr) {
      // A line edit has its content checked here, since its "text" property is what the user would
      // see in the box.
      EXPECT_EQ(Caption(widget), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.toolTip));
  }
}

// Pins which options can be used and which are chosen before the user has done anything.
TEST(FrmMainControls, StartStatesOfOptionsBoxesAndScrollBars) {
  frmMain w;
  struct StateCase {
    const char* name;
    bool enabled;
    bool checked;
  };
  // Each row gives enabled, then checked. In the image size group Automatic is chosen and
  // Background is disabled, and in the apply group Selected is chosen while the three sub-part and
  // symmetry choices are disabled.
  const StateCase buttons[] = {
      {"optISAuto", true, true},       {"optISBackground", false, false}, {"optISCustom", true, false},
      {"optAll", true, false},         {"optSelected", true, true},       {"optSubparts", false, false},
      {"optSymmetric", false, false},  {"optSymSubparts", false, false},   {"chkAutosave", true, false},
      {"chkAutoredraw", true, false},  {"chkEyesClosed", true, false},    {"chkDontRotate", true, false},
      {"chkNoSave", true, false},
  };
  for (const StateCase& c : buttons) {
    SCOPED_TRACE(c.name);
    // QAbstractButton is the common base of radio buttons and check boxes, so one loop can serve
    // both.
    auto* button = Find<QAbstractButton>(w, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(button->isChecked(), c.checked);
  }

  auto* genPath = Find<QLineEdit>(w, "txtGenPath");
  EXPECT_FALSE(genPath->isEnabled());
  // Read-only is tested apart from disabled: enabling the box later must not by itself let the
  // user type a path.
  EXPECT_TRUE(genPath->isReadOnly());

  for (const char* name : {"hscX", "hscY"}) {
    SCOPED_TRACE(name);
    auto* bar = Find<QScrollBar>(w, name);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->minimum(), 0);
    // A range of 0 to 0 leaves nothing to scroll at the start. The step sizes below must be set
    // all the same, ready for when the range grows.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->singleStep(), 5);
    EXPECT_EQ(bar->pageStep(), 20);
  }

  for (const char* name : {"cmbAge", "cmbFace", "cmbHair"}) EXPECT_FALSE(Find<QComboBox>(w, name)->isEditable());
}

// Covers the start state first and then both buttons, each from a mixed state.
TEST(FrmMainControls, GreenBoxesStartCheckedInGreenAndSetAllSetNoneSwitchAllSix) {
  frmMain w;
  for (const char* name : kGreenBoxes) {
    SCOPED_TRACE(name);
    auto* box = Find<QCheckBox>(w, name);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  }

  // One box is unchecked beforehand so that Set none meets a mixture. A button that merely toggled
  // would turn chkSetPosition back on and fail below.
  Find<QCheckBox>(w, "chkSetPosition")->setChecked(false);
  Find<QPushButton>(w, "cmdSetNone")->click();
  for (const char* name : kGreenBoxes) EXPECT_FALSE(Find<QCheckBox>(w, name)->isChecked()) << name;

  // The same idea the other way round: with one box already checked, a toggling Set all would
  // leave chkSetPigment off.
  Find<QCheckBox>(w, "chkSetPigment")->setChecked(true);
  Find<QPushButton>(w, "cmdSetAll")->click();
  for (const char* name : kGreenBoxes) EXPECT_TRUE(Find<QCheckBox>(w, name)->isChecked()) << name;
  // The buttons touch the six boxes only.
  EXPECT_FALSE(Find<QCheckBox>(w, "chkVisible")->isChecked());
  // Both boxes outside the group started unchecked, so a Set all that reached too far would show
  // here.
  EXPECT_FALSE(Find<QCheckBox>(w, "chkAutosave")->isChecked());
}

// Fills both pairs of offset boxes, then presses one Reset button after the other to show that the
// first leaves the other pair alone.
TEST(FrmMainControls, ResetButtonsZeroTheirOwnOffsetBoxes) {
  frmMain w;
  auto* gx = Find<QLineEdit>(w, "txtGXOffset");
  auto* gy = Find<QLineEdit>(w, "txtGYOffset");
  auto* x = Find<QLineEdit>(w, "txtXOffset");
  auto* y = Find<QLineEdit>(w, "txtYOffset");
  gx->setText("12");
  gy->setText("-7.5");
  x->setText("3");
  // Text that is no number must be overwritten as well, so Reset can't depend on parsing the old
  // content.
  y->setText("abc");

  Find<QPushButton>(w, "cmdResetGlobalOffset")->click();
  EXPECT_EQ(gx->text(), "0");
  EXPECT_EQ(gy->text(), "0");
  // The part offsets still hold "3" and "abc" after the global Reset, which proves the two buttons
  // aren't wired to the same boxes.
  EXPECT_EQ(x->text(), "3");
  EXPECT_EQ(y->text(), "abc");

  Find<QPushButton>(w, "cmdResetOffset")->click();
  EXPECT_EQ(x->text(), "0");
  EXPECT_EQ(y->text(), "0");
}

// Checks each strip tab by tab for title, page and tag, in that order of position.
TEST(FrmMainTabs, StripsHoldTheirTaggedPanelsInOrder) {
  frmMain w;
  struct TabCase {
    const char* strip;
    // Parallel lists indexed by tab position. All three must have the same length, because only
    // the titles are measured against the strip.
    std::vector<std::string> titles, pages, tags;
  };
  const TabCase cases[] = {
      {"TabStripSettings",
       {"Global settings", "Image", "Sprite maker"},
       {"picGTabs_0", "picGTabs_1", "picGTabs_2"},
       {"GLOBAL", "IMAGE", "SPRITE"}},
      {"tsPart", {"Body part", "Pigments"}, {"picPart_0", "picPart_1"}, {"BODY", "PIGMENTS"}},
      {"TabStrip", {"Tree"}, {"picTree"}, {"TREE"}},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.strip);
    auto* strip = Find<QTabWidget>(w, c.strip);
    ASSERT_NE(strip, nullptr);
    // The loop below indexes the lists by the strip's own count, so a differing count has to stop
    // the test before it reads past their end.
    ASSERT_EQ(strip->count(), static_cast<int>(c.titles.size()));
    EXPECT_EQ(strip->currentIndex(), 0);
    for (int i = 0; i < strip->count(); ++i) {
      const QString tag = QString::fromStdString(c.tags[i]);
      EXPECT_EQ(strip->tabText(i).toStdString(), c.titles[i]);
      EXPECT_EQ(strip->widget(i)->objectName().toStdString(), c.pages[i]);
      EXPECT_EQ(strip->widget(i)->property("tag").toString(), tag);
      // The tag is stored twice, as a property of the page and as data of the tab. Both copies
      // must agree, for instance "IMAGE" on picGTabs_1 and on tab 1.
      EXPECT_EQ(strip->tabBar()->tabData(i).toString(), tag);
    }
  }
  auto* tree = Find<QTabWidget>(w, "TabStrip");
  EXPECT_EQ(tree->tabToolTip(0), "Shows a tree view of the body parts");
  // The tree has to sit directly on its page, not in some container between them.
  EXPECT_EQ(Find<QTreeWidget>(w, "tvParts")->parentWidget(), Find(w, "picTree"));
}

// Moves both strips off their first page and gives two panels a border, so that ResetPanels has
// something to undo.
TEST(FrmMainTabs, ResetPanelsShowsTheFirstPanelOfBothStripsWithoutBorder) {
  frmMain w;
  auto* settings = Find<QTabWidget>(w, "TabStripSettings");
  auto* part = Find<QTabWidget>(w, "tsPart");
  settings->setCurrentIndex(2);
  part->setCurrentIndex(1);
  // The framed panels are ones that ResetPanels does not bring to the front, so clearing the
  // border of the shown page alone would not pass.
  Find<QFrame>(w, "picGTabs_1")->setFrameShape(QFrame::Box);
  Find<QFrame>(w, "picPart_1")->setFrameShape(QFrame::Panel);

  w.ResetPanels();

  EXPECT_EQ(settings->currentWidget()->objectName(), "picGTabs_0");
  EXPECT_EQ(part->currentWidget()->objectName(), "picPart_0");
  for (const char* name : {"picGTabs_0", "picGTabs_1", "picGTabs_2", "picPart_0", "picPart_1"}) {
    EXPECT_EQ(Find<QFrame>(w, name)->frameShape(), QFrame::NoFrame) << name;
  }
}

// Checks the two origin methods against the real geometry of their strips.
TEST(FrmMainTabs, PanelOriginsLieInsideTheirStripsBelowTheTabBar) {
  frmMain w;
  // Layouts give widgets their final positions when the window is shown; before that the
  // rectangles below would mean little.
  w.show();
  struct OriginCase {
    QPoint origin;
    const char* strip;
  };
  for (const OriginCase& c : {OriginCase{w.GlobalPanelOrigin(), "TabStripSettings"},
                              OriginCase{w.PartPanelOrigin(), "tsPart"}}) {
    SCOPED_TRACE(c.strip);
    auto* strip = Find<QTabWidget>(w, c.strip);
    // Both sides must be in window coordinates. The strip's own geometry is relative to its
    // parent, so it is mapped to the window first.
    const QRect area(strip->mapTo(&w, QPoint(0, 0)), strip->size());
    EXPECT_TRUE(area.contains(c.origin)) << c.origin.x() << "," << c.origin.y();
    // With a strip at y 100 and a tab bar 25 high, an origin above y 125 would lie under the tabs
    // and fail.
    EXPECT_GE(c.origin.y(), area.top() + strip->tabBar()->height());
  }
}

// Compares the whole header row of each list, so a missing, extra or swapped column fails.
TEST(FrmMainLists, ColumnsOfTheReportLists) {
  frmMain w;
  struct ListCase {
    const char* name;
    QStringList columns;
  };
  // The pigment list repeats its IR to FB captions, so its columns can be told apart only by
  // position, from 1 to 6 and from 7 to 12.
  const ListCase cases[] = {
      {"lvBreed", {"Name", "Gender", "Specie"}},
      {"lvPosition", {"Pose", "Num"}},
      {"lvPigment", {"Effect", "IR", "IG", "IB", "FR", "FG", "FB", "IR", "IG", "IB", "FR", "FG", "FB"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* list = Find<QTreeWidget>(w, c.name);
    EXPECT_EQ(HeaderTexts(list), c.columns);
    // Without root decoration the rows have no expander space in front, which makes a tree widget
    // look like a flat list.
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->topLevelItemCount(), 0);
  }
  EXPECT_TRUE(Find<QTreeWidget>(w, "lvBreed")->header()->sectionsClickable());
}

// Checks the three combo boxes and then what ReadGlobalSettings makes of an untouched window.
TEST(FrmMainGlobalSettings, ListsHoldTheirTextsWithPositionsAsItemData) {
  frmMain w;
  struct ListCase {
    const char* name;
    QStringList texts;
  };
  const ListCase cases[] = {
      {"cmbAge", {"Baby", "Child", "Adolescent", "Youth", "Adult", "Old", "Senile"}},
      {"cmbFace", {"Normal", "Happy", "Sad", "Angry", "Scared", "Tired"}},
      {"cmbHair", {"Clean", "Dirty", "Very dirty"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* list = Find<QComboBox>(w, c.name);
    ASSERT_EQ(list->count(), c.texts.size());
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->itemText(i), c.texts[i]);
      // Item data is compared apart from the visible text. An entry without data would convert to
      // 0, which goes unnoticed at position 0 but fails from position 1 on.
      EXPECT_EQ(list->itemData(i).toInt(), i);
    }
  }
  // The start values of the creature-wide settings.
  const kav::GlobalSettings start = w.ReadGlobalSettings();
  // Position 4 of cmbAge is "Adult", the fifth entry.
  EXPECT_EQ(start.Age, 4);
  EXPECT_EQ(start.Face, 0);
  EXPECT_EQ(start.Hair, 0);
  EXPECT_FALSE(start.EyesClosed);
  EXPECT_EQ(start.Pregnancy, 0);
  EXPECT_EQ(start.GlobalXOffset, 0);
  EXPECT_EQ(start.GlobalYOffset, 0);
}

// Sets every input and reads the whole struct back, with number texts that carry spaces, signs or
// trailing letters.
TEST(FrmMainGlobalSettings, ReadGlobalSettingsTakesItemDataAndLeadingNumbers) {
  struct ReadCase {
    int age, face, hair;
    bool eyesClosed;
    // Texts as a user might leave them. A number at the front counts and the rest is ignored, so
    // "12px" reads as 12 and "+4x" as 4; "" and "abc" have no number and read as 0.
    const char *pregnancy, *gx, *gy;
    // Filled by position, so its values must follow the member order of GlobalSettings.
    kav::GlobalSettings expected;
  };
  const ReadCase cases[] = {
      {0, 5, 2, true, "1.5", "12px", "-3", {0, 5, 2, true, 1.5, 12, -3}},
      {6, 3, 1, false, "", "abc", "  7.25 ", {6, 3, 1, false, 0, 0, 7.25}},
      {2, 0, 0, false, "0.53", ".5", "+4x", {2, 0, 0, false, 0.53, 0.5, 4}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.pregnancy);
    // Each case gets its own window, so no setting can carry over from the case before.
    frmMain w;
    Find<QComboBox>(w, "cmbAge")->setCurrentIndex(c.age);
    Find<QComboBox>(w, "cmbFace")->setCurrentIndex(c.face);
    Find<QComboBox>(w, "cmbHair")->setCurrentIndex(c.hair);
    Find<QCheckBox>(w, "chkEyesClosed")->setChecked(c.eyesClosed);
    Find<QLineEdit>(w, "txtPregnancy")->setText(c.pregnancy);
    Find<QLineEdit>(w, "txtGXOffset")->setText(c.gx);
    Find<QLineEdit>(w, "txtGYOffset")->setText(c.gy);

    const kav::GlobalSettings got = w.ReadGlobalSettings();
    EXPECT_EQ(got.Age, c.expected.Age);
    EXPECT_EQ(got.Face, c.expected.Face);
    EXPECT_EQ(got.Hair, c.expected.Hair);
    EXPECT_EQ(got.EyesClosed, c.expected.EyesClosed);
    EXPECT_EQ(got.Pregnancy, c.expected.Pregnancy);
    EXPECT_EQ(got.GlobalXOffset, c.expected.GlobalXOffset);
    EXPECT_EQ(got.GlobalYOffset, c.expected.GlobalYOffset);
  }
}

// Types each number key by key, then follows it through ReadGlobalSettings into FrameOffset for
// the first catalogue part, which is the body.
TEST(FrmMainGlobalSettings, TypedNumbersAreExactAndPickTheBodysFrame) {
  // Sixteen frames per unit of pregnancy: 0.15625 is frame 2.5, which goes to the even 2. A
  // value read a hair too high would pick frame 3.
  struct TypedCase {
    const char* typed;
    double pregnancy;
    // Sixteen times the value, with halves going to the even frame: 0.65625 gives 10.5 and frame
    // 10, 1.78125 gives 28.5 and frame 28, and 0.53 gives 8.48 and frame 8.
    int32_t bodyFrame;
  };
  const TypedCase cases[] = {
      {"0.15625", 0.15625, 2}, {"0.65625", 0.65625, 10}, {"1.15625", 1.15625, 18},
      {"1.78125", 1.78125, 28}, {"0.53", 0.53, 8},        {" 2.5kg", 2.5, 40},
  };
  const kav::BodyPartTable parts = ShippedCatalogue();
  frmMain w;
  w.show();
  auto* pregnancy = Find<QLineEdit>(w, "txtPregnancy");
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // The box starts with "0" and keeps the text of the previous case, so it must be emptied or
    // the keys would add to what is there.
    pregnancy->clear();
    QTest::keyClicks(pregnancy, c.typed);
    // Makes sure the box accepted every key, including the space and the letters of " 2.5kg".
    // Otherwise a wrong reading could come from lost keys.
    ASSERT_EQ(pregnancy->text(), c.typed);
    const kav::GlobalSettings got = w.ReadGlobalSettings();
    // An exact comparison of doubles with no tolerance, since one unit in the last place is enough
    // to tip a half to the next frame.
    EXPECT_EQ(got.Pregnancy, c.pregnancy);
    EXPECT_EQ(kav::FrameOffset(parts[0], got), c.bodyFrame);
  }

  auto* offsetX = Find<QLineEdit>(w, "txtGXOffset");
  auto* offsetY = Find<QLineEdit>(w, "txtGYOffset");
  offsetX->clear();
  offsetY->clear();
  QTest::keyClicks(offsetX, "0.3");
  QTest::keyClicks(offsetY, "-2.675");
  // Neither 0.3 nor -2.675 has an exact binary form. The reading must still give the same nearest
  // double as the compiler does for the literal, so digit-by-digit summing that drifts would fail.
  EXPECT_EQ(w.ReadGlobalSettings().GlobalXOffset, 0.3);
  EXPECT_EQ(w.ReadGlobalSettings().GlobalYOffset, -2.675);
}

// Builds the tree from the shipped catalogue and checks its shape first, then the data on every
// node.
TEST(FrmMainTree, GenerateTreeBuildsTheCatalogueTree) {
  frmMain w;
  const kav::BodyPartTable parts = ShippedCatalogue();
  w.GenerateTree(parts);
  auto* tree = Find<QTreeWidget>(w, "tvParts");

  // Exactly one root is required before topLevelItem(0) is used, as that call gives nullptr on an
  // empty tree.
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* body = tree->topLevelItem(0);
  EXPECT_EQ(body->text(0), "Body");
  EXPECT_EQ(Texts(body), QStringList({"Head", "Left thigh", "Right thigh", "Left humerus", "Right humerus",
                                      "Tail root"}));
  EXPECT_EQ(Texts(body->child(0)), QStringList({"Left ear", "Right ear", "Hair"}));
  EXPECT_EQ(Texts(body->child(1)), QStringList({"Left shin"}));
  EXPECT_EQ(Texts(body->child(1)->child(0)), QStringList({"Left foot"}));

  const QList<QTreeWidgetItem*> nodes = w.NodesInAddOrder();
  // Stops here if the count is wrong, because the loop below indexes nodes up to kPartCount.
  ASSERT_EQ(nodes.size(), kav::kPartCount);
  for (int i = 0; i < kav::kPartCount; ++i) {
    SCOPED_TRACE(i);
    const QString name = QString::fromStdString(parts[i].Name);
    // Node i being part i means the shipped table lists every parent before its children. A
    // reordered table could break this although the tree itself stays right.
    EXPECT_EQ(nodes[i]->text(0), name);
    EXPECT_EQ(nodes[i]->data(0, frmMain::kNodeKeyRole).toString(), name);
    // The tag holds the catalogue index as decimal text, which leads from a node back to its part.
    EXPECT_EQ(nodes[i]->data(0, frmMain::kNodeTagRole).toString(), QString::number(i));
    EXPECT_TRUE(nodes[i]->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(nodes[i]->checkState(0), Qt::Unchecked);
    // Leaves are left out, since being expanded matters only for a node with children.
    if (nodes[i]->childCount() > 0) {
      EXPECT_TRUE(nodes[i]->isExpanded());
    }
    EXPECT_TRUE(w.NodeExists(name));
  }
  // "Tail root" is in the tree, so this shows that a key must match in full and not just at its
  // start.
  EXPECT_FALSE(w.NodeExists("Tail"));
  EXPECT_FALSE(w.NodeExists(""));

  // A second build replaces the first.
  w.GenerateTree(parts);
  EXPECT_EQ(w.NodesInAddOrder().size(), kav::kPartCount);
  EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// Uses a small made-up catalogue with awkward parent links to pin how repeated passes behave.
TEST(FrmMainTree, PassesAddPartsWhoseParentComesLaterAndSkipOrphans) {
  // Index order puts "Paw" before its parent "Leg"; the second pass adds it. "Ghost" hangs
  // on an entry beyond the catalogue's end and "Loop" on itself: neither is ever added.
  kav::BodyPartTable parts{};
  // Writes one entry. The entries after index 5 keep their defaults, and the expected lists below
  // show that no nodes come from them.
  auto set = [&parts](int i, const char* name, int parent) {
    parts[i].Name = name;
    parts[i].FilePart = i;
    parts[i].Parent = parent;
  };
  set(0, "Paw", 2);
  set(1, "Trunk", -1);
  set(2, "Leg", 1);
  set(3, "Ghost", 40);
  set(4, "Loop", 4);
  set(5, "Tip", 0);

  frmMain w;
  w.GenerateTree(parts);

  QStringList order;
  QStringList tags;
  for (QTreeWidgetItem* node : w.NodesInAddOrder()) {
    order << node->text(0);
    tags << node->data(0, frmMain::kNodeTagRole).toString();
  }
  // Pass one adds Trunk and Leg but skips Paw and Tip, whose parents aren't there yet. Pass two
  // adds Paw at index 0 and reaches Tip at index 5 with its parent now in place.
  EXPECT_EQ(order, QStringList({"Trunk", "Leg", "Paw", "Tip"}));
  // Tags stay the catalogue indices even where the add order differs, so Paw is third in the list
  // but tagged 0.
  EXPECT_EQ(tags, QStringList({"1", "2", "0", "5"}));
  auto* tree = Find<QTreeWidget>(w, "tvParts");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  // Walks down Trunk, Leg, Paw to Tip, which proves the late parts were hung under their parents
  // and not just appended.
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->child(0)->text(0), "Tip");
  EXPECT_FALSE(w.NodeExists("Ghost"));
  EXPECT_FALSE(w.NodeExists("Loop"));
}

// Tells a real departure from the folder box from a passing loss of focus, then checks the error
// look.
TEST(FrmMainGameFolderBox, LeavingTheBoxSignalsAndErrorLookSwitches) {
  frmMain w;
  w.show();
  w.activateWindow();
  // Qt gives keyboard focus only within the active window. Without activation the focus steps
  // below would do nothing, so the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto* box = Find<QLineEdit>(w, "txtC2Dir");
  auto* other = Find<QLineEdit>(w, "txtGXOffset");
  QSignalSpy left(&w, &frmMain::gameFolderBoxLeft);
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(box->hasFocus());

  // The box's context menu and the window losing activation take the focus for a while only.
  for (Qt::FocusReason passing : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
    // The event is sent straight to the box, so its handler runs while the real focus stays put.
    // That is why the later move to another control still counts as the first departure.
    QFocusEvent boxOut(QEvent::FocusOut, passing);
    QCoreApplication::sendEvent(box, &boxOut);
  }
  EXPECT_EQ(left.count(), 0);

  // The focus moving on to another control of the window is a lost focus; leaving another box
  // is not.
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(left.count(), 1);
  box->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(left.count(), 1);
  Find(w, "txtPregnancy")->setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(left.count(), 2);
  other->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(left.count(), 2);

  const QColor normal = box->palette().color(QPalette::Text);
  // If the normal colour were already red, the check after switching the error off would prove
  // nothing.
  ASSERT_NE(normal, QColor(255, 0, 0));
  w.SetGameFolderBoxError(true);
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_TRUE(box->font().bold());
  w.SetGameFolderBoxError(false);
  // The colour must return to what it was before the error, not to some fixed colour.
  EXPECT_EQ(box->palette().color(QPalette::Text), normal);
  EXPECT_FALSE(box->font().bold());
}

// close() returns true only when the close event is accepted, so this covers the signal, its
// single emission and the window going away.
TEST(FrmMainWindow, ClosingEmitsUnloadingAndAccepts) {
  frmMain w;
  QSignalSpy unloading(&w, &frmMain::unloading);
  w.show();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(unloading.count(), 1);
  EXPECT_FALSE(w.isVisible());
}

// Reads the three status panels by index and then changes the mode text.
TEST(FrmMainWindow, StatusBarPanelsAndModeText) {
  frmMain w;
  auto* status = Find<QStatusBar>(w, "sbStatus");
  ASSERT_EQ(w.StatusPanel(0)->parentWidget(), status);
  EXPECT_EQ(w.StatusPanel(0)->objectName(), "Idle");
  EXPECT_EQ(w.StatusPanel(0)->text(), "Idle");
  EXPECT_EQ(w.StatusPanel(1)->text(), "");
  EXPECT_EQ(w.StatusPanel(2)->text(), "MODE: Disk");
  EXPECT_EQ(w.StatusPanel(2)->toolTip(), "The images are loaded from the hard disk");
  // An index past the last panel gives nullptr, so callers have to keep to 0 to 2 or check the
  // result.
  EXPECT_EQ(w.StatusPanel(3), nullptr);

  w.SetModeText("MODE: Cache");
  EXPECT_EQ(w.StatusPanel(2)->text(), "MODE: Cache");
  // Changing the mode must leave the first panel as it was.
  EXPECT_EQ(w.StatusPanel(0)->text(), "Idle");
}

// Covers the drawing area, the progress bar and the fixed outer size of the window.
TEST(FrmMainWindow, CanvasProgressBarAndFixedWindow) {
  frmMain w;
  w.show();
  auto* viewport = Find(w, "picBlank");
  auto* canvas = Find(w, "picImage");
  EXPECT_EQ(canvas->parentWidget(), viewport);
  // The canvas starts as a single pixel in the corner of its viewport, so the grey around it is
  // what shows at first.
  EXPECT_EQ(canvas->geometry(), QRect(0, 0, 1, 1));
  // A plain child widget paints its palette background only with this flag on. The colour check
  // alone would pass even if nothing were drawn.
  EXPECT_TRUE(viewport->autoFillBackground());
  EXPECT_EQ(viewport->palette().color(viewport->backgroundRole()), QColor(64, 64, 64));
  EXPECT_TRUE(canvas->autoFillBackground());
  EXPECT_EQ(canvas->palette().color(canvas->backgroundRole()), QColor(0, 0, 0));
  // Equal minimum and maximum sizes are how a widget is held at a fixed size.
  EXPECT_EQ(viewport->minimumSize(), viewport->maximumSize());

  // Compares addresses: DrawProgress must hand out the very bar in the window, not another one.
  EXPECT_EQ(&w.DrawProgress(), Find<kav::CaptionProgressBar>(w, "pbDraw"));
  // At rest the bar says what the status line says, not "Initializing".
  EXPECT_EQ(w.DrawProgress().text(), "Idle");
  EXPECT_EQ(Find<QLabel>(w, "Idle")->text(), "Idle");

  EXPECT_EQ(w.windowTitle().toStdString(), kav::ProductTitle());
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  // No control is squeezed below what it needs.
  EXPECT_GE(w.width(), w.layout()->minimumSize().width());
  EXPECT_GE(w.height(), w.layout()->minimumSize().height());
  EXPECT_GE(w.width(), 644);
  EXPECT_GE(w.height(), 595);
}

// Checks the arrangement by order and edges and not by exact pixels, so fonts and styles may
// differ between machines.
TEST(FrmMainWindow, ColumnsRunTopToBottomAsLaidOut) {
  frmMain w;
  w.show();
  // The controls have different parents, so each position is mapped to the window before it is
  // compared.
  auto top = [&w](const char* name) { return Find(w, name)->mapTo(&w, QPoint(0, 0)).y(); };
  auto rect = [&w](const char* name) {
    QWidget* widget = Find(w, name);
    return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
  };
  const std::vector<const char*> left = {"picBlank", "cmdMake", "TabStripSettings", "cmdRescan"};
  const std::vector<const char*> right = {"TabStrip", "tsPart", "Frame2", "pbDraw"};
  for (const auto* column : {&left, &right}) {
    for (size_t i = 1; i < column->size(); ++i) {
      // Comparing neighbours is enough to order the whole column. The names must therefore be
      // listed from top to bottom.
      EXPECT_LT(top((*column)[i - 1]), top((*column)[i])) << (*column)[i];
    }
  }
  for (const char* l : left) {
    // Every left control must end before every right one begins, whatever their heights.
    for (const char* r : right) EXPECT_LT(rect(l).right(), rect(r).left()) << l << " / " << r;
  }
  // Each button row stays on one line; the status bar runs along the bottom edge.
  for (const char* name : {"cmdSave", "cmdLoad", "cmdClear"}) EXPECT_EQ(top(name), top("cmdMake"));
  for (const char* name : {"cmdZOrder", "cmdLog", "cmdOptions"}) EXPECT_EQ(top(name), top("cmdRescan"));
  const QRect status = rect("sbStatus");
  // QRect::bottom() is top plus height minus 1, so in a window 600 high a bar touching the edge
  // has its bottom at 599.
  EXPECT_EQ(status.bottom(), w.height() - 1);
  EXPECT_GT(status.top(), rect("cmdRescan").bottom());
  EXPECT_GT(status.top(), rect("pbDraw").bottom());
}

}  // namespace

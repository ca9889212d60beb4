/*
 * Drives the part editor through the controls of a sample program and compares the stored part
 * records, the panels and the drawn picture with what a user should get. The usual path is a click
 * on a tree node, which fills the panels from that node's record, then a change in the panels,
 * then "Set" or an automatic apply that writes the panels to the parts chosen by the mode. That
 * order matters, because a later node click shows the stored record again and drops unapplied
 * edits. Steps within a test build on each other, while tests share no program. Where real
 * keyboard focus counts, the window is shown and activated first.
 */
#include "ui/part_editor_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <set>

#include "output/canvas.h"
#include "ui/creature_controller.h"
#include "ui/frm_main.h"
#include "ui/main_controller.h"
#include "ui/part_lists.h"
#include "ui/sample_program.h"
#include "ui/tree_check_box.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::ComposedByTheConsole;

// Tells which parts an apply has reached, by using a pose as a marker. The marker must differ from
// the pose the parts had before, so 0, the pose of a fresh record, would also count untouched
// parts.
std::set<int> PartsWithPose(SampleProgram& program, int pose) {
  std::set<int> parts;
  for (int i = 0; i < 17; ++i) {
    if (program.Record(i).Pose == pose) parts.insert(i);
  }
  return parts;
}

TEST(PartEditorWindowTest, StartUpShowsTheBodyAndEnablesTheMultiPartModes) {
  SampleProgram program;
  ASSERT_TRUE(program.State().InitDone);
  QTreeWidget* tree = program.Control<QTreeWidget>("tvParts");
  ASSERT_EQ(tree->currentItem(), program.Node(0));
  EXPECT_TRUE(program.Node(0)->isSelected());

  // The node collection is in catalogue order, the screen shows the tree.
  const QList<QTreeWidgetItem*> nodes = program.Main().NodesInAddOrder();
  // Each node's tag holds its catalogue index as text, so the tag at position i has to be i
  // whatever place the node has in the tree.
  for (int i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->data(0, frmMain::kNodeTagRole).toString(), QString::number(i));
  QStringList bodyChildren, headChildren;
  for (int i = 0; i < program.Node(0)->childCount(); ++i) bodyChildren << program.Node(0)->child(i)->text(0);
  for (int i = 0; i < program.Node(1)->childCount(); ++i) headChildren << program.Node(1)->child(i)->text(0);
  EXPECT_EQ(bodyChildren, QStringList({"Head", "Left thigh", "Right thigh", "Left humerus", "Right humerus", "Tail root"}));
  EXPECT_EQ(headChildren, QStringList({"Left ear", "Right ear", "Hair"}));

  EXPECT_TRUE(program.Control<QCheckBox>("chkVisible")->isChecked()) << "the Body is visible";
  QTreeWidget* breeds = program.Control<QTreeWidget>("lvBreed");
  ASSERT_NE(breeds->currentItem(), nullptr);
  EXPECT_EQ(breeds->currentItem()->data(0, kListTagRole).toString(), "A0");
  QTreeWidget* poses = program.Control<QTreeWidget>("lvPosition");
  ASSERT_NE(poses->currentItem(), nullptr);
  EXPECT_EQ(poses->indexOfTopLevelItem(poses->currentItem()), 0);
  EXPECT_EQ(program.Control<QLineEdit>("txtXOffset")->text(), "0");
  EXPECT_EQ(program.Control<QTreeWidget>("lvPigment")->topLevelItemCount(), 0);
  for (const char* mode : {"optSubparts", "optSymmetric", "optSymSubparts"}) {
    EXPECT_TRUE(program.Control<QRadioButton>(mode)->isEnabled()) << mode;
  }
  EXPECT_TRUE(program.Control<QRadioButton>("optSelected")->isChecked());

  // A rescan resets the records through the green boxes as the user left them and selects the
  // Body again.
  program.ClickNode(2);
  program.Record(2).Visible = false;
  program.Record(2).Pose = 6;
  // With this box off the rescan leaves Visible alone, while the pose is still reset: the record
  // goes in with false and 6 and comes out with false and 0.
  program.Control<QCheckBox>("chkSetVisible")->setChecked(false);
  program.Click("cmdRescan");
  ASSERT_TRUE(program.State().InitDone);
  EXPECT_FALSE(program.Record(2).Visible);
  EXPECT_EQ(program.Record(2).Pose, 0);
  EXPECT_EQ(program.Control<QTreeWidget>("tvParts")->currentItem(), program.Node(0));
  EXPECT_EQ(program.Control<QTreeWidget>("lvBreed")->currentItem()->data(0, kListTagRole).toString(), "A0");
}

TEST(PartEditorWindowTest, ApplyModesOnMarkedNodes) {
  // One apply: the mode, the node clicked, further nodes to check, the parts that must end up with
  // the marker pose, and the number of beeps expected.
  struct Case {
    const char* mode;
    int selected;
    std::vector<int> checked;
    std::set<int> expected;
    int beeps;
  };
  std::set<int> all;
  for (int i = 0; i < 17; ++i) all.insert(i);
  // From node 2 the subparts mode reaches 2, 7 and 11, and the symmetric variant adds 3, 8 and 12.
  // Node 10 pairs with 9, but node 1 has no counterpart, so the symmetric mode sets just node 1
  // and beeps once. In the second case the selected node 1 joins the checked 14 and 8.
  const Case cases[] = {
      {"optSelected", 1, {}, {1}, 0},
      {"optSelected", 1, {14, 8}, {1, 8, 14}, 0},
      {"optAll", 4, {}, all, 0},
      {"optSubparts", 2, {}, {2, 7, 11}, 0},
      {"optSymSubparts", 2, {}, {2, 3, 7, 8, 11, 12}, 0},
      {"optSubparts", 0, {}, all, 0},
      {"optSymSubparts", 0, {}, all, 0},
      {"optSymmetric", 10, {}, {9, 10}, 0},
      {"optSymmetric", 1, {}, {1}, 1},
  };
  SampleProgram program;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " on node " + std::to_string(c.selected));
    // Puts all poses back to 0, so that pose 9 from the case before is not counted again. It comes
    // before the node click, which fills the panels from the cleared record.
    program.State().PartSettingsTable = {};
    program.ClickNode(c.selected);
    program.ChooseMode(c.mode);
    for (int node : c.checked) program.CheckNode(node, true);
    program.services.beeps = 0;
    // The pose is picked after the node click, which would otherwise replace it with the stored
    // pose. List entry 9 stands for pose 9.
    program.ClickItem(program.Control<QTreeWidget>("lvPosition"),
                      program.Control<QTreeWidget>("lvPosition")->topLevelItem(9));
    program.Click("cmdSet");
    EXPECT_EQ(PartsWithPose(program, 9), c.expected);
    EXPECT_EQ(program.services.beeps, c.beeps);
    // Checks left behind would count as marked nodes in the next case and disable the modes that
    // work from a single node.
    for (int node : c.checked) program.CheckNode(node, false);
  }
}

TEST(PartEditorWindowTest, TwoMarkedNodesDisableTheMultiPartModes) {
  SampleProgram program;
  program.ClickNode(2);
  program.ChooseMode("optSymmetric");
  program.CheckNode(2, true);  // the selected node checked too: still one marked
  EXPECT_TRUE(program.Control<QRadioButton>("optSymmetric")->isEnabled());

  // The selected node 2 and the checked node 5 now make two marked nodes, and the modes that start
  // from one node no longer apply.
  program.CheckNode(5, true);
  for (const char* mode : {"optSubparts", "optSymmetric", "optSymSubparts"}) {
    EXPECT_FALSE(program.Control<QRadioButton>(mode)->isEnabled()) << mode;
  }
  EXPECT_TRUE(program.Control<QRadioButton>("optSelected")->isChecked()) << "the chosen mode fell back";

  // Back to one marked node, the modes are enabled again, but the earlier choice does not return:
  // the symmetric mode stays unchosen until the user picks it.
  program.CheckNode(5, false);
  EXPECT_TRUE(program.Control<QRadioButton>("optSymmetric")->isEnabled());
  EXPECT_TRUE(program.Control<QRadioButton>("optSelected")->isChecked());
}

TEST(PartEditorWindowTest, SetAndDefaultThroughThePanels) {
  SampleProgram program;
  program.ClickNode(3);
  program.Click("cmdSetNone");
  program.Control<QLineEdit>("txtXOffset")->setText("9");
  program.Click("cmdSet");
  EXPECT_EQ(program.Record(3), PartSettings{}) << "all green boxes cleared: nothing changes";
  program.Click("cmdSetAll");

  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -7.5 gives -8. Text that is
  // no number counts as 0.
  const std::pair<const char*, int> offsets[] = {{"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"-7.5", -8}};
  for (const auto& [text, expected] : offsets) {
    program.Control<QLineEdit>("txtXOffset")->setText(text);
    program.Control<QLineEdit>("txtYOffset")->setText(text);
    program.Click("cmdSet");
    EXPECT_EQ(program.Record(3).XOffset, expected) << text;
    EXPECT_EQ(program.Record(3).YOffset, expected) << text;
  }
  // "Set" has left this signature in the record, so it would differ from a fresh PartSettings even
  // with all visible values at their defaults. The comparison after "Default" relies on that.
  EXPECT_EQ(program.Record(3).Pigments[0].Signature, "$");

  program.Control<QCheckBox>("chkVisible")->setChecked(false);
  program.Control<QLineEdit>("txtXOffset")->setText("5");
  program.Click("cmdSet");
  EXPECT_FALSE(program.Record(3).Visible);
  program.Click("cmdDefault");
  EXPECT_EQ(program.Record(3), PartSettings{}) << "Default empties the signature too";
  EXPECT_TRUE(program.Control<QCheckBox>("chkVisible")->isChecked()) << "and shows the record";
  EXPECT_EQ(program.Control<QLineEdit>("txtXOffset")->text(), "0");

  // Before start-up is done "Set" does nothing; "Default" does not wait.
  program.State().InitDone = false;
  program.Control<QLineEdit>("txtXOffset")->setText("6");
  program.Click("cmdSet");
  EXPECT_EQ(program.Record(3).XOffset, 0);
  // Written straight into the record, since "Set" is blocked here; without a value other than 0
  // the check after "Default" would prove nothing.
  program.Record(3).XOffset = 4;
  program.Click("cmdDefault");
  EXPECT_EQ(program.Record(3).XOffset, 0);
}

TEST(PartEditorWindowTest, AutosetFollowsUserChangesOnly) {
  SampleProgram program;
  program.Control<QCheckBox>("chkAutosave")->setChecked(true);
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  // The caption shows whether a drawing took place: drawing writes over the text "untouched", so
  // finding it unchanged means nothing was drawn.
  CaptionProgressBar& caption = program.Main().DrawProgress();
  program.ClickNode(1);
  caption.SetCaption("untouched");

  // Filling the panels from records is no user action.
  program.Record(14).Visible = false;
  program.Record(14).Pose = 3;
  program.ClickNode(14);
  program.ClickNode(1);
  EXPECT_EQ(caption.Caption(), "untouched");

  // Leaving an offset box with its text unchanged, or through its context menu, applies nothing.
  QLineEdit* x = program.Control<QLineEdit>("txtXOffset");
  program.Focus(x, QEvent::FocusIn);
  program.Focus(x, QEvent::FocusOut);
  EXPECT_EQ(caption.Caption(), "untouched");
  program.Focus(x, QEvent::FocusIn);
  x->setText("4");
  program.Focus(x, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_EQ(program.Record(1).XOffset, 0);
  // Coming back from the context menu must not take "4" as the box's starting text. If it did, the
  // next focus-out would see no change and the offset would stay 0.
  program.Focus(x, QEvent::FocusIn, Qt::PopupFocusReason);
  program.Focus(x, QEvent::FocusOut);
  EXPECT_EQ(program.Record(1).XOffset, 4) << "leaving it for another control with a new text applies";
  EXPECT_NE(caption.Caption(), "untouched") << "and draws";

  // Each user action applies: a click on a pose entry, "Visible", the global lists, the
  // pregnancy box and the Reset buttons.
  struct Action {
    const char* name;
    std::function<void()> act;
  };
  const Action actions[] = {
      {"pose entry", [&] { program.ClickItem(program.Control<QTreeWidget>("lvPosition"),
                                             program.Control<QTreeWidget>("lvPosition")->topLevelItem(2)); }},
      {"Visible", [&] { QTest::mouseClick(program.Control<QCheckBox>("chkVisible"), Qt::LeftButton); }},
      {"Age", [&] {
         QComboBox* age = program.Control<QComboBox>("cmbAge");
         // QComboBox emits activated() for a user's choice even if the entry stays the same, so
         // sending it with the current index stands for picking that entry again.
         emit age->activated(age->currentIndex());
       }},
      {"Eyes closed", [&] { program.Control<QCheckBox>("chkEyesClosed")->click(); }},
      {"Pregnancy", [&] { QTest::keyClick(program.Control<QLineEdit>("txtPregnancy"), Qt::Key_0); }},
      {"Reset", [&] { program.Click("cmdResetOffset"); }},
      {"global Reset", [&] { program.Click("cmdResetGlobalOffset"); }},
  };
  for (const Action& action : actions) {
    program.Record(1) = PartSettings{};
    // The 99 is written behind the panels' back, so no panel shows it. An apply writes the offset
    // from the panel over it, and a 99 that survives means the action applied nothing.
    program.Record(1).XOffset = 99;
    caption.SetCaption("untouched");
    action.act();
    EXPECT_NE(caption.Caption(), "untouched") << action.name;
    EXPECT_NE(program.Record(1).XOffset, 99) << action.name;
  }
  // The record was made fresh before the last action, so its pose 2 can only come from the panel,
  // where the first action's choice still stands.
  EXPECT_EQ(program.Record(1).Pose, 2);
}

// The main window shown and active, so that a click puts the keyboard focus into a box.
void ShowActive(SampleProgram& program) {
  program.Main().show();
  // Activation takes effect through the event loop, so the helper waits for it; without an active
  // window a clicked box would not get the keyboard focus.
  QApplication::setActiveWindow(&program.Main());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
}

// Clicks into a box and types a new text over the old one.
void TypeInto(QLineEdit* box, const char* text) {
  QTest::mouseClick(box, Qt::LeftButton);
  box->selectAll();
  // Key events edit the box as a user does, unlike setText(), and they replace the old text
  // because it is selected.
  QTest::keyClicks(box, text);
}

TEST(PartEditorWindowTest, ThePlainTreeTogglesTheBoxWhereTheGuardLooks) {
  // A bare tree with none of the program's handlers, so the check state changes only where Qt
  // itself sees the box. This ties CheckBoxRect to Qt's own hit area, for a top-level item and for
  // an indented child.
  QTreeWidget tree;
  auto* parent = new QTreeWidgetItem(&tree, QStringList("Body"));
  auto* child = new QTreeWidgetItem(parent, QStringList("Head"));
  for (QTreeWidgetItem* item : {parent, child}) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  // The child has a row to click only while its parent is expanded, and the tree needs its size
  // and layout before the rectangles are asked for.
  tree.expandAll();
  tree.resize(200, 120);
  tree.show();
  for (QTreeWidgetItem* item : {parent, child}) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxRect(&tree, item).center());
    EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
  }
}

TEST(PartEditorWindowTest, AClickOnACheckBoxOnlyChecksTheNode) {
  SampleProgram program;
  ShowActive(program);
  QTreeWidget* tree = program.Control<QTreeWidget>("tvParts");
  program.ClickNode(3);
  ASSERT_EQ(program.Node(3)->text(0), "Right thigh");
  QLineEdit* x = program.Control<QLineEdit>("txtXOffset");
  // The 7 and the cleared "Visible" stay in the panels without a "Set". They serve as marks:
  // showing a record again would turn them back into 0 and a tick.
  TypeInto(x, "7");
  QTest::mouseClick(program.Control<QCheckBox>("chkVisible"), Qt::LeftButton);
  ASSERT_FALSE(program.Control<QCheckBox>("chkVisible")->isChecked());

  // The selected node's own box, then another node's: checks, and the unapplied edits stay.
  for (int node : {3, 5}) {
    SCOPED_TRACE(node);
    program.CheckNode(node, true);
    EXPECT_EQ(program.Node(node)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->currentItem(), program.Node(3));
    EXPECT_EQ(x->text(), "7");
    EXPECT_FALSE(program.Control<QCheckBox>("chkVisible")->isChecked());
  }
  EXPECT_FALSE(program.Control<QRadioButton>("optSymmetric")->isEnabled()) << "two marked nodes";
  EXPECT_EQ(program.Record(3).XOffset, 0) << "nothing was applied";

  // A click on the text is a node click that shows the stored record again.
  program.ClickNode(3);
  EXPECT_EQ(x->text(), "0");
  EXPECT_TRUE(program.Control<QCheckBox>("chkVisible")->isChecked());
}

TEST(PartEditorWindowTest, TextTheProgramPutsIntoAFocusedOffsetBoxIsNoUserChange) {
  kavtest::TempDir dir;
  const QString file = QString::fromStdString((dir.path() / "made.kavcreature").string());
  // The table is copied out because the program that made the file is gone at the end of the
  // block; the folder outlives both programs.
  PartSettingsTableType made;
  {
    SampleProgram maker;
    // Four parts differ from the defaults, each in another field, so a stray apply to all parts
    // would wipe out at least some of it.
    maker.Record(1).XOffset = 5;
    maker.Record(3).Pose = 6;
    maker.Record(6).Visible = false;
    maker.Record(14).Breed = "B";
    maker.controller->Creatures().AskSavePath = [&](const QString&) { return file; };
    maker.Main().actSaveCreatureAs->trigger();
    made = maker.State().PartSettingsTable;
  }

  SampleProgram program;
  QStringList messages;
  program.controller->Creatures().AskOpenPath = [&](const QString&) { return file; };
  // Collecting messages keeps a failed load from opening a box, and the assertion below can print
  // the text.
  program.controller->Creatures().ShowMessage = [&](const QString& message) { messages << message; };
  ShowActive(program);
  program.Control<QCheckBox>("chkAutosave")->click();  // on another page of the window
  ASSERT_TRUE(program.Control<QCheckBox>("chkAutosave")->isChecked());
  // In this mode one stray apply would write the Head's panel to all 17 parts, which the
  // comparison with the file's table cannot miss.
  program.ChooseMode("optAll");
  program.ClickNode(1);
  QLineEdit* x = program.Control<QLineEdit>("txtXOffset");
  QTest::mouseClick(x, Qt::LeftButton);
  ASSERT_TRUE(x->hasFocus());

  // Ctrl+O with the cursor in the box opens the file and shows the Head's offset there.
  QTest::keyClick(x, Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  EXPECT_EQ(x->text(), "5");
  ASSERT_TRUE(x->hasFocus());
  // Leaving the box for another control applies nothing: every part stays as in the file.
  QTest::mouseClick(program.Control<QLineEdit>("txtYOffset"), Qt::LeftButton);
  ASSERT_FALSE(x->hasFocus());
  for (int k = 0; k < 17; ++k) EXPECT_EQ(program.Record(k), made[k]) << "part " << k;

  // What the user types still applies when the box is left.
  TypeInto(x, "8");
  ASSERT_EQ(x->text(), "8");
  QTest::mouseClick(program.Control<QLineEdit>("txtYOffset"), Qt::LeftButton);
  // The mode still covers all parts, so the 8 typed over the Head's 5 reaches every record.
  for (int k = 0; k < 17; ++k) EXPECT_EQ(program.Record(k).XOffset, 8) << "part " << k;
}

TEST(PartEditorWindowTest, ChoosingABreedAndAPoseDrawsWhatTheConsoleComposes) {
  SampleProgram program;
  program.Control<QCheckBox>("chkAutoredraw")->setChecked(true);
  program.ChooseMode("optAll");
  QTreeWidgetItem* ember = program.EntryWithTag("lvBreed", "B0");
  ASSERT_NE(ember, nullptr);
  // rfind() with position 0 can match only at the start, so this checks the beginning of the
  // entry's text and leaves the rest open.
  EXPECT_EQ(ember->text(0).toStdString().rfind("[B] Ember norn", 0), 0u) << ember->text(0).toStdString();
  program.ClickItem(program.Control<QTreeWidget>("lvBreed"), ember);
  program.Click("cmdSet");
  const QImage ember0 = program.Picture();
  // The console composes the same settings on its own path, so equal images show that the window
  // passed on the breed for all parts.
  EXPECT_EQ(ember0, ComposedByTheConsole(program, {"all:breed=B0"}));

  program.ClickNode(1);
  // Without going back to the single-part mode the pose would be set on all parts, not on the Head
  // alone.
  program.ChooseMode("optSelected");
  program.ClickItem(program.Control<QTreeWidget>("lvPosition"),
                    program.Control<QTreeWidget>("lvPosition")->topLevelItem(9));
  program.Click("cmdSet");
  EXPECT_EQ(PartsWithPose(program, 9), std::set<int>{1});
  const QImage headTurned = program.Picture();
  // If the pose made no visible difference, the comparison with the console's picture could pass
  // without the window having redrawn.
  EXPECT_NE(headTurned, ember0);
  EXPECT_EQ(headTurned, ComposedByTheConsole(program, {"all:breed=B0", "Head:pose=9"}));
}

}  // namespace
}  // namespace kav

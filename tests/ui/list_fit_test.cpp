#include "ui/list_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>

#include "ui/sample_program.h"
#include "ui/screens.h"

namespace kav {
namespace {

using kavtest::SampleProgram;

// Runs what the lists left for later: sizing the columns, then their scroll bars.
void Settle() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// The tool tip the list shows when the mouse rests on a cell; empty when it shows none. A tip
// shown before is gone first, as it goes after a while on its own.
QString TipOver(QTreeWidget* list, int row, int column) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->inherits("QTipLabel")) window->hide();
  }
  const QPoint at = list->visualRect(list->model()->index(row, column)).center();
  QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &rest);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

int TextWidth(QTreeWidget* list, int row, int column) {
  return list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(column));
}

TEST(ListFitWindowTest, TheBreedAndPoseListsShowCutTextsWholeAsToolTips) {
  SampleProgram program;
  Settle();
  struct Case {
    const char* list;
    int row, column;
    const char* text;
    bool cut;
  };
  const Case cases[] = {
      {"lvBreed", 0, 0, "[A] Meadow norn", true},
      {"lvBreed", 3, 1, "Female", false},
      {"lvBreed", 2, 2, "Norn", false},
      {"lvPosition", 1, 0, "Facing right, level / looking ahead", true},
      {"lvPosition", 15, 1, "15", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* list = program.Control<QTreeWidget>(c.list);
    ASSERT_EQ(list->topLevelItem(c.row)->text(c.column).trimmed(), c.text);
    list->scrollToItem(list->topLevelItem(c.row));
    if (c.cut) {
      ASSERT_GT(TextWidth(list, c.row, c.column), list->header()->sectionSize(c.column)) << "the cell cuts its text";
      EXPECT_EQ(TipOver(list, c.row, c.column).toStdString(), list->topLevelItem(c.row)->text(c.column).toStdString());
    } else {
      EXPECT_EQ(TipOver(list, c.row, c.column).toStdString(), "");
    }
  }
  auto* breeds = program.Control<QTreeWidget>("lvBreed");
  breeds->scrollToTop();
  TipOver(breeds, 1, 0);
  for (QWidget* tip : QApplication::topLevelWidgets()) {
    if (tip->inherits("QTipLabel") && tip->isVisible()) kavtest::SaveScreen(program.Main(), *tip, "main-tool-tip.png");
  }
}

TEST(ListFitWindowTest, NarrowColumnsShowTheirTextsWholeAndNothingScrollsSideways) {
  SampleProgram program;
  Settle();
  // The name columns want the most; every other column and its caption are whole.
  for (const char* name : {"lvBreed", "lvPosition"}) {
    SCOPED_TRACE(name);
    auto* list = program.Control<QTreeWidget>(name);
    QHeaderView* header = list->header();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(header->length(), list->viewport()->width());
    for (int column = 1; column < list->columnCount(); ++column) {
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "caption of column " << column;
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        EXPECT_LT(TextWidth(list, row, column), header->sectionSize(column)) << row << "," << column;
        EXPECT_EQ(TipOver(list, row, column).toStdString(), "") << row << "," << column;
      }
    }
  }
}

}  // namespace
}  // namespace kav

/*
 * Keeps a tree list's columns sized to their contents and shows the full text of a cut-off cell as
 * a tooltip. Model changes and viewport resizes only restart a timer, and Fit does the measuring
 * when it fires, so a burst of changes costs one pass.
 */
#include "ui/list_fit.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <vector>

#include "editor/column_widths.h"

namespace kav {

ListFit::ListFit(QTreeWidget* list) : QObject(list), list_(list) {
  // Many entries are added one by one; the columns are sized once after them.
  refit_.setSingleShot(true);
  // A zero interval fires when control is back in the event loop, after the code adding the
  // entries.
  refit_.setInterval(0);
  connect(&refit_, &QTimer::timeout, this, &ListFit::Fit);
  QAbstractItemModel* model = list_->model();
  auto later = [this] { refit_.start(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, later);
  connect(model, &QAbstractItemModel::rowsRemoved, this, later);
  connect(model, &QAbstractItemModel::modelReset, this, later);
  connect(model, &QAbstractItemModel::layoutChanged, this, later);
  connect(model, &QAbstractItemModel::dataChanged, this, later);
  list_->viewport()->installEventFilter(this);
}

void ListFit::Fit() {
  // A direct call makes a waiting pass needless.
  refit_.stop();
  QHeaderView* header = list_->header();
  std::vector<int> wanted;
  for (int column = 0; column < list_->columnCount(); ++column) {
    // QTreeView redeclares sizeHintForColumn as protected; through the base class it is public.
    const int content = static_cast<QAbstractItemView*>(list_)->sizeHintForColumn(column);
    wanted.push_back(std::max(content, header->sectionSizeHint(column)));
  }
  const std::vector<int> widths = FitColumnWidths(wanted, list_->viewport()->width(), header->minimumSectionSize());
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) header->resizeSection(column, widths[column]);
}

bool ListFit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    refit_.start();
  } else if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = list_->indexAt(help->pos());
    const QRect shown = list_->visualRect(cell);
    // A cell that wants 120 pixels in an 80 pixel column is cut off and gets the tip.
    if (cell.isValid() && list_->sizeHintForIndex(cell).width() > shown.width()) {
      QToolTip::showText(help->globalPos(), cell.data(Qt::DisplayRole).toString(), list_->viewport(), shown);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kav

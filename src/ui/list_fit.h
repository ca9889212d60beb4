// Fits a list of fixed width to its texts: its columns take the width of their content when they
// all fit, else the narrow ones keep theirs and the wide ones share the rest (editor/column_widths.h),
// again whenever the entries or the list's width change; and a cell whose text is cut shows the
// whole text as its tool tip.
#pragma once

#include <QObject>
#include <QTimer>

class QTreeWidget;

namespace kav {

class ListFit : public QObject {
  Q_OBJECT
 public:
  // Becomes a child of `list`.
  explicit ListFit(QTreeWidget* list);
  // Sizes the columns now (otherwise done once the pending events ran).
  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* list_;
  QTimer refit_;
};

}  // namespace kav

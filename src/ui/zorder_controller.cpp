/*
 * Connects the z-order window to a ZOrderEditor, which holds the entries and the selection; the
 * list widget is refilled from it after each operation. Window and editor are created together in
 * Load and dropped together in Unload, so the handlers use both without null checks. A selection
 * made by the user reaches the editor through ListSelectionChanged, while ShowList carries the
 * editor's selection back to the list.
 */
#include "ui/zorder_controller.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

#include "ui/frm_zorder.h"
#include "ui_frm_zorder.h"

namespace kav {

ZOrderController::ZOrderController(AppState& state, PlatformServices& services,
                                   std::function<Context()> makeContext, QWidget* parent)
    : state_(state), services_(services), makeContext_(std::move(makeContext)), parent_(parent) {}

// Defined here, where frmZOrder is a complete type: the header only forward declares it, and
// unique_ptr needs the full type to delete it.
ZOrderController::~ZOrderController() = default;

void ZOrderController::Load() {
  window_ = std::make_unique<frmZOrder>(parent_);
  editor_ = std::make_unique<ZOrderEditor>(state_.ZOrderTable, state_.BodyParts, services_);
  Ui::frmZOrder* ui = window_->ui();
  connect(ui->TabStrip, &QTabBar::currentChanged, this, &ZOrderController::TabClick);
  connect(ui->lvZ, &QTreeWidget::itemSelectionChanged, this, &ZOrderController::ListSelectionChanged);
  connect(ui->cmdUp, &QPushButton::clicked, this, [this] {
    editor_->Up();
    ShowList();
  });
  connect(ui->cmdDown, &QPushButton::clicked, this, [this] {
    editor_->Down();
    ShowList();
  });
  connect(ui->cmdCopyFromPrev, &QPushButton::clicked, this, [this] {
    editor_->CopyFromPrevious();
    ShowList();
  });
  connect(ui->cmdClose, &QPushButton::clicked, this, &ZOrderController::cmdClose_Click);
}

void ZOrderController::Open() {
  if (!window_) Load();
  window_->show();
  window_->raise();
  // currentChanged is not emitted when the window reopens on the same tab, so the list is filled
  // by a direct call.
  TabClick(window_->ui()->TabStrip->currentIndex());
}

void ZOrderController::Unload() {
  editor_.reset();
  window_.reset();
}

void ZOrderController::TabClick(int tab) {
  editor_->ShowView(tab);
  ShowList();
}

void ZOrderController::ShowList() {
  QTreeWidget* list = window_->ui()->lvZ;
  // Clearing and reselecting rows below would otherwise emit itemSelectionChanged and overwrite
  // the editor's selection through ListSelectionChanged.
  QSignalBlocker quiet(list);
  const std::vector<ZOrderListEntry>& entries = editor_->Entries();
  // Rows are rebuilt only when their number differs; otherwise the existing items just get new
  // text and tags.
  if (list->topLevelItemCount() != static_cast<int>(entries.size())) {
    list->clear();
    for (size_t i = 0; i < entries.size(); ++i) new QTreeWidgetItem(list);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(i));
    item->setText(0, QString::fromStdString(entries[i].Text));
    item->setData(0, Qt::UserRole, entries[i].Tag);
  }
  list->clearSelection();
  // topLevelItem gives null for an index out of range, such as -1, and then no row is selected.
  if (QTreeWidgetItem* selected = list->topLevelItem(editor_->Selected())) {
    list->setCurrentItem(selected);
    selected->setSelected(true);
    list->scrollToItem(selected);
  }
}

void ZOrderController::ListSelectionChanged() {
  const QList<QTreeWidgetItem*> selected = window_->ui()->lvZ->selectedItems();
  editor_->Select(selected.isEmpty() ? -1 : window_->ui()->lvZ->indexOfTopLevelItem(selected.first()));
}

void ZOrderController::cmdClose_Click() {
  Context context = makeContext_();
  editor_->Close(context);
  window_->hide();
}

}  // namespace kav

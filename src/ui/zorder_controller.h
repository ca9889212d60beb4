// Binds the z-order editor window to the editor's rules: "Z-Order" on the main window opens it
// (loading it the first time), a tab shows its view, the buttons run the editor's operations and
// the list follows the editor's entries and selection. "Close" writes the drawing-order file and
// hides the window, which keeps its tab; a rescan or the shutdown unloads it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/context.h"
#include "core/services.h"
#include "editor/zorder_editor.h"

class QWidget;

namespace kav {

class frmZOrder;

class ZOrderController : public QObject {
  Q_OBJECT
 public:
  // `makeContext` gives what the drawing-order writer needs; `parent` is the main window.
  ZOrderController(AppState& state, PlatformServices& services, std::function<Context()> makeContext,
                   QWidget* parent);
  ~ZOrderController() override;

  // The main window's "Z-Order": loads the window when needed, shows it without blocking the main
  // window and fills the list for the chosen tab.
  void Open();
  // Discards the window (rescan, shutdown); the next Open loads it afresh.
  void Unload();
  // The window while it is loaded, else nullptr.
  frmZOrder* Window() { return window_.get(); }

 private:
  void Load();
  void ShowList();
  void TabClick(int tab);
  void ListSelectionChanged();
  void cmdClose_Click();

  AppState& state_;
  PlatformServices& services_;
  std::function<Context()> makeContext_;
  QWidget* parent_;
  std::unique_ptr<frmZOrder> window_;
  std::unique_ptr<ZOrderEditor> editor_;
};

}  // namespace kav

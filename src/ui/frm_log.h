// The log window frmLog: lists the messages that pass the filter level, coloured by level, and
// holds the log's option controls ("Debug level", "Popup on errors"). The controls show and edit
// Log::Options(). The close box only hides the window, unless the program stopped on a fatal
// error: then closing the log window unloads every window and ends the program.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/log.h"
#include "core/settings_store.h"

class QCloseEvent;
class QRadioButton;

namespace Ui {
class frmLog;
}

namespace kav {

class frmLog : public QWidget, public LogView {
  Q_OBJECT
 public:
  frmLog(Log& log, SettingsStore& store, std::function<bool()> fatalError, std::function<void()> unloadAllWindows,
         QWidget* parent = nullptr);
  ~frmLog() override;

  // LogView: append a coloured item and scroll to it; show the window, modeless.
  void AddLogItem(const std::string& message, const std::string& time, int32_t level) override;
  void PopUp() override;

  // Removes every item from the list; the log file is not touched.
  void ClearList();
  // Sets the option controls from Log::Options() (done on every show as well).
  void Refresh();
  // The program is unloading the window: its close is no longer refused.
  void MarkUnloading() { unloading_ = true; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdClear_Click();
  void cmdClose_Click();
  void LevelButtonToggled(QRadioButton* button, bool checked);
  void LevelButtonClicked(QRadioButton* button, bool checked);
  bool& OptionOf(QRadioButton* button);

  std::unique_ptr<Ui::frmLog> ui_;
  Log& log_;
  SettingsStore& store_;
  std::function<bool()> fatalError_;
  std::function<void()> unloadAllWindows_;
  bool centred_ = false;
  bool unloading_ = false;
};

}  // namespace kav

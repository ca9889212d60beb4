/*
 * Shows log messages in a list and ties the option controls to the log's own options. The options
 * are the single source of truth: a toggled control writes to them, and Refresh copies them back
 * to the controls with signals blocked. Both ways of closing save the settings first, then either
 * hide the window or unload the program, as fatalError_ decides. MarkUnloading must come before a
 * close that is meant to go through without that question.
 */
#include "ui/frm_log.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <utility>

#include "ui_frm_log.h"

namespace kav {

frmLog::frmLog(Log& log, SettingsStore& store, std::function<bool()> fatalError,
               std::function<void()> unloadAllWindows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(new Ui::frmLog),
      log_(log),
      store_(store),
      fatalError_(std::move(fatalError)),
      unloadAllWindows_(std::move(unloadAllWindows)) {
  ui_->setupUi(this);
  ui_->lvLog->setColumnWidth(0, 460);
  ui_->lvLog->header()->setStretchLastSection(true);

  // The level buttons are exclusive by hand: after loading settings none may be selected.
  for (QRadioButton* button : {ui_->optError, ui_->optInit, ui_->optBasic, ui_->optDetailed}) {
    // A click that changes a button sends toggled first and clicked after it, and
    // LevelButtonClicked relies on that order.
    connect(button, &QRadioButton::toggled, this, [this, button](bool checked) { LevelButtonToggled(button, checked); });
    connect(button, &QRadioButton::clicked, this, [this, button](bool checked) { LevelButtonClicked(button, checked); });
  }
  connect(ui_->chkPopupOnErrors, &QCheckBox::toggled, this, [this](bool checked) { log_.Options().PopupOnErrors = checked; });
  connect(ui_->cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(ui_->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  Refresh();
}

frmLog::~frmLog() = default;

void frmLog::AddLogItem(const std::string& message, const std::string& time, int32_t level) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(message), QString::fromStdString(time)});
  // Building the colour from a QRgb ignores its alpha, so the text is opaque.
  QColor colour(QRgb(LevelColour(level)));
  item->setForeground(0, colour);
  item->setForeground(1, colour);
  ui_->lvLog->addTopLevelItem(item);
  ui_->lvLog->scrollToItem(item);
}

void frmLog::PopUp() {
  if (isVisible())
    raise();
  else
    show();
}

void frmLog::Refresh() {
  const LogOptions& options = log_.Options();
  const std::pair<QAbstractButton*, bool> states[] = {
      {ui_->optError, options.Error}, {ui_->optInit, options.Init},
      {ui_->optBasic, options.Basic}, {ui_->optDetailed, options.Detailed},
      {ui_->chkPopupOnErrors, options.PopupOnErrors},
  };
  for (const auto& [button, state] : states) {
    // Without the block, setChecked would send toggled, and LevelButtonToggled would change the
    // options while they are being shown and call Refresh again.
    QSignalBlocker block(button);
    button->setChecked(state);
  }
}

void frmLog::setVisible(bool visible) {
  if (visible) {
    Refresh();
    if (!centred_) {
      // Opens centred on the screen the first time it is shown.
      centred_ = true;
      // The size must be settled before the move, as the centre is worked out from rect().
      adjustSize();
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
      }
    }
  }
  QWidget::setVisible(visible);
}

// Returns a reference into the log's options, so assigning to the result changes the log itself.
// Any button other than the first three maps to Detailed.
bool& frmLog::OptionOf(QRadioButton* button) {
  LogOptions& options = log_.Options();
  if (button == ui_->optError) return options.Error;
  if (button == ui_->optInit) return options.Init;
  if (button == ui_->optBasic) return options.Basic;
  return options.Detailed;
}

// Checking a button clears all four levels and then sets its own; Refresh unchecks the others.
// Going from Basic to Detailed thus leaves just Detailed true. Unchecking clears the button's own
// level alone.
void frmLog::LevelButtonToggled(QRadioButton* button, bool checked) {
  if (checked) {
    LogOptions& options = log_.Options();
    options.Error = options.Init = options.Basic = options.Detailed = false;
  }
  OptionOf(button) = checked;
  Refresh();
}

void frmLog::LevelButtonClicked(QRadioButton* button, bool checked) {
  // Clicking the selected button keeps it selected, as option buttons do.
  if (!checked) button->setChecked(true);
}

void frmLog::ClearList() { ui_->lvLog->clear(); }

void frmLog::cmdClear_Click() { ClearList(); }

void frmLog::cmdClose_Click() {
  log_.SaveLogSettings(store_);
  // An empty std::function throws when called, so both callbacks are tested before use.
  if (fatalError_ && fatalError_()) {
    if (unloadAllWindows_) unloadAllWindows_();
  } else {
    hide();
  }
}

void frmLog::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    // The program unloads the window; its settings were saved by whoever unloads it.
    event->accept();
    return;
  }
  log_.SaveLogSettings(store_);
  if (fatalError_ && fatalError_()) {
    // After a fatal start-up error, closing the log ends the program.
    if (unloadAllWindows_) unloadAllWindows_();
    event->accept();
    return;
  }
  // Refusing the event keeps the window and its list alive, so it can be shown again with its
  // messages.
  event->ignore();
  hide();
}

}  // namespace kav

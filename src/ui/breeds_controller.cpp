/*
 * Drives the window that reports what the breed slots hold, copies or moves a breed to another
 * letter of its genus, and bakes the current creature into a slot. Both changes take the same
 * path: scan the folder, plan, ask, plan again with overwriting allowed if files stand in the way,
 * then write on a worker thread. The finishing step comes back to the window's thread, where
 * names, tables and lists are brought up to date. The last scan made for the lists is kept in
 * listed_ for proposing free letters, and changing_ refuses a second change until the first has
 * finished completely.
 */
#include "ui/breeds_controller.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cctype>

#include "core/path_text.h"
#include "editor/breed_change.h"
#include "ui/frm_breeds.h"
#include "ui/frm_main.h"
#include "ui_frm_breeds.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

// Counts from zero: 0 gives "A", 2 gives "C".
QString Letter(int letter) { return QString(QChar('A' + letter)); }

// The first files of a list and how many more, for a question; the whole list for its details.
QString FileList(const std::vector<std::filesystem::path>& files, size_t shown) {
  // With 8 files and `shown` at 6 this gives six names followed by " and 2 more". Folders are left
  // out here; AllFiles gives the full paths.
  QStringList names;
  for (size_t i = 0; i < files.size() && i < shown; ++i) names << Text(Utf8FromPath(files[i].filename()));
  QString list = names.join(", ");
  if (files.size() > shown) list += QString(" and %1 more").arg(files.size() - shown);
  return list;
}

QString AllFiles(const std::vector<std::filesystem::path>& files) {
  QStringList lines;
  for (const std::filesystem::path& file : files) lines << Text(Utf8FromPath(file));
  return lines.join('\n');
}

}  // namespace

// Only the button and the menu entry are made here; the window itself waits for the first call of
// Window().
BreedsController::BreedsController(frmMain& main, AppState& state, LogSink& log, std::function<Context()> context,
                                   std::function<void()> breedsChanged, std::function<void(QDialog&)> runModal)
    : main_(main),
      state_(state),
      log_(log),
      context_(std::move(context)),
      breedsChanged_(std::move(breedsChanged)),
      runModal_(std::move(runModal)) {
  // "Breeds…" beside the breed list, and "Save as breed…" in the File menu before "Quit".
  button_ = new QToolButton(&main_);
  button_->setObjectName("cmdBreeds");
  button_->setText("Breeds…");
  button_->setToolTip("What the breed slots of the game folder hold; copy or move a breed to another slot");
  main_.ui()->layoutBreedHead->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, [this] { Open(Page::Report); });
  // Without a menu of this name the entry is left out and the button is the only way in.
  if (QMenu* file = main_.MenuBar()->findChild<QMenu*>("menuFile")) {
    saveAsBreed_ = new QAction("Save as breed…", file);
    saveAsBreed_->setObjectName("actSaveAsBreed");
    file->insertAction(main_.actQuit, saveAsBreed_);
    connect(saveAsBreed_, &QAction::triggered, this, [this] { Open(Page::Bake); });
  }
}

// The join must come before the members go, because the worker's functions use this object, and
// destroying a std::thread that is still joinable ends the program.
BreedsController::~BreedsController() {
  // A change being written is finished, never cut off.
  if (worker_.joinable()) worker_.join();
}

// Builds the window on first use and gives the same one afterwards. The lists are filled before
// the signals are connected, so filling them calls no handler while listed_ is still empty.
frmBreeds& BreedsController::Window() {
  if (!window_) {
    window_ = std::make_unique<frmBreeds>(&main_);
    // The window has the main window as parent; this flag makes it stand as a window of its own.
    window_->setWindowFlag(Qt::Window);
    Ui::frmBreeds* ui = window_->ui();
    // The data -1 stands for no filter. This entry shifts the genera by one row, so readers of the
    // list must use the item's data and not its index.
    ui->cmbReportGenus->addItem("All genera", -1);
    for (int genus = 0; genus < kSlotGenera; ++genus) {
      ui->cmbReportGenus->addItem(Text(std::string(SlotGenusName(genus))), genus);
      ui->cmbBakeGenus->addItem(Text(std::string(SlotGenusName(genus))), genus);
    }
    for (int letter = 0; letter < kSlotLetters; ++letter) {
      ui->cmbToLetter->addItem(Letter(letter), letter);
      ui->cmbBakeLetter->addItem(Letter(letter), letter);
    }
    connect(ui->cmdReport, &QPushButton::clicked, this, [this] { FillReport(); });
    // Copying needs no connection of its own: when "move" is switched off, the same signal arrives
    // with false and the button reads "Copy" again.
    connect(ui->optMove, &QRadioButton::toggled, this,
            [ui](bool move) { ui->cmdCopy->setText(move ? "Move" : "Copy"); });
    connect(ui->cmdCopy, &QPushButton::clicked, this, [this] { CopyChosen(); });
    connect(ui->cmdBake, &QPushButton::clicked, this, [this] { BakeCreature(); });
    connect(ui->cmbFromSlot, &QComboBox::currentIndexChanged, this, [this] { ProposeCopyTarget(); });
    connect(ui->cmbBakeGenus, &QComboBox::currentIndexChanged, this, [this] { ProposeBakeSlot(); });
    ui->prgBreeds->hide();
  }
  return *window_;
}

// Refresh comes first because choosing the genus can call ProposeBakeSlot, which needs a fresh
// scan in listed_.
void BreedsController::Open(Page page) {
  frmBreeds& window = Window();
  Refresh();
  // A new breed goes to the Body's genus unless another is chosen, whichever way the window opens.
  frmMain::SelectByData(window.ui()->cmbBakeGenus, BodyGenus(state_.PartSettingsTable));
  // The value of Page is used directly as the tab index, so its order must match the order of the
  // tabs.
  window.ui()->tabBreeds->setCurrentIndex(static_cast<int>(page));
  window.show();
  window.raise();
  window.activateWindow();
}

void BreedsController::Refresh() {
  FillReport();
  FillSlotLists();
}

void BreedsController::ShowStatus(const QString& text) { Window().ui()->lblBreedsStatus->setText(text); }

// Scans the folder anew on each call. The tree is emptied first, so a failed scan leaves no old
// findings beside the error.
void BreedsController::FillReport() {
  Ui::frmBreeds* ui = Window().ui();
  ui->tvReport->clear();
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state_, error);
  if (!error.empty()) {
    ShowStatus(Text(error));
    return;
  }
  ReportFilter filter;
  const int genus = ui->cmbReportGenus->currentData().toInt();
  if (genus >= 0) filter.Genus = genus;
  const BreedReport report = MakeBreedReport(files, filter);
  for (const SlotReport& slot : report.Slots) {
    QString heading = Text(SlotText(slot.Slot));
    // BreedNames is indexed by letter and then genus, the other way round from BreedSlot, which
    // takes the genus first.
    const std::string& name = state_.BreedNames[static_cast<size_t>(slot.Slot.Letter)][static_cast<size_t>(slot.Slot.Genus)];
    if (!name.empty()) heading += " \"" + Text(name) + "\"";
    auto* top = new QTreeWidgetItem(ui->tvReport, {heading, Text(SlotSummaryText(slot))});
    top->setFirstColumnSpanned(false);
    for (const SlotFinding& finding : slot.Findings) {
      auto* item = new QTreeWidgetItem(
          top, {Text(FindingPlaceText(finding)), Text(FindingText(finding.Sprite)), Text(FindingText(finding.Attachment))});
      // Column 0 holds the place; 1 is the sprite and 2 the attachment. The tooltip repeats the
      // text for columns too narrow to show it.
      for (int column : {1, 2}) {
        const FileFinding& file = column == 1 ? finding.Sprite : finding.Attachment;
        item->setToolTip(column, item->text(column));
        // Problems are tested before the missing name, so a file that has no name but does have a
        // problem is red and not grey.
        if (!file.Problems.empty()) {
          item->setForeground(column, QBrush(Qt::red));
        } else if (file.Name.empty()) {
          item->setForeground(column, QBrush(Qt::darkGray));
        }
      }
    }
    // The heading is marked too, so that damage shows while the slot's findings are folded away.
    if (slot.Damaged > 0) top->setForeground(1, QBrush(Qt::red));
  }
  QStringList free;
  for (int g = 0; g < kSlotGenera; ++g) {
    QString letters;
    for (int letter : report.FreeSlots[static_cast<size_t>(g)]) letters += Letter(letter);
    free << Text(std::string(SlotGenusName(g))) + ": " + (letters.isEmpty() ? QString("none") : letters);
  }
  ui->lblFreeSlots->setText("Free slots — " + free.join("; "));
}

void BreedsController::FillSlotLists() {
  Ui::frmBreeds* ui = Window().ui();
  // An empty list gives invalid data, which toInt would turn into 0, the key of a real slot (first
  // genus, letter A). With -1 nothing is found below and the first entry stays chosen.
  const int chosen = ui->cmbFromSlot->currentData().isValid() ? ui->cmbFromSlot->currentData().toInt() : -1;
  std::string error;
  // Must be replaced before the list is touched: clearing and filling it fire currentIndexChanged,
  // and ProposeCopyTarget then reads listed_.
  listed_ = std::make_unique<BreedFiles>(BreedFiles::Scan(state_, error));
  const BreedFiles& files = *listed_;
  ui->cmbFromSlot->clear();
  for (int genus = 0; genus < kSlotGenera; ++genus)
    for (int letter = 0; letter < kSlotLetters; ++letter) {
      const BreedSlot slot{genus, letter};
      // A slot with either kind of file is listed, so a breed with only sprites or only
      // attachments can still be chosen.
      if (files.SlotSprites(slot).empty() && files.SlotAttachments(slot).empty()) continue;
      QString text = Text(SlotText(slot));
      const std::string& name = state_.BreedNames[static_cast<size_t>(letter)][static_cast<size_t>(genus)];
      if (!name.empty()) text += "  " + Text(name);
      // One number holds both parts: genus 1 with letter 2 gives kSlotLetters + 2, which
      // CopyChosen splits again into 1 and 2 by division and remainder.
      ui->cmbFromSlot->addItem(text, genus * kSlotLetters + letter);
    }
  const int at = ui->cmbFromSlot->findData(chosen);
  if (at >= 0) ui->cmbFromSlot->setCurrentIndex(at);
  // Called directly because the signal does not fire when the chosen index stays the same, though
  // the new scan may show the target slot in use.
  ProposeCopyTarget();
  ProposeBakeSlot();
}

// Leaves a letter that is free in the source's genus alone and otherwise picks the first free one.
// With none free the choice stays, and AskToWrite warns about overwriting.
void BreedsController::ProposeCopyTarget() {
  Ui::frmBreeds* ui = Window().ui();
  if (!listed_ || !ui->cmbFromSlot->currentData().isValid()) return;
  const int genus = ui->cmbFromSlot->currentData().toInt() / kSlotLetters;
  if (!listed_->InUse(BreedSlot{genus, ui->cmbToLetter->currentData().toInt()})) return;
  if (const std::optional<int> free = listed_->FirstFreeLetter(genus)) frmMain::SelectByData(ui->cmbToLetter, *free);
}

// Works as ProposeCopyTarget does, but in the genus chosen for the new breed.
void BreedsController::ProposeBakeSlot() {
  Ui::frmBreeds* ui = Window().ui();
  if (!listed_) return;
  const int genus = ui->cmbBakeGenus->currentData().toInt();
  if (!listed_->InUse(BreedSlot{genus, ui->cmbBakeLetter->currentData().toInt()})) return;
  if (const std::optional<int> free = listed_->FirstFreeLetter(genus)) frmMain::SelectByData(ui->cmbBakeLetter, *free);
}

// Returns as soon as the worker has started; `done` runs later on the window's thread, after
// success and failure alike. Callers must therefore capture by value what `done` needs.
void BreedsController::WriteChange(BreedChangePlan plan, std::function<void(const FileBatchResult&)> done) {
  Ui::frmBreeds* ui = Window().ui();
  if (worker_.joinable()) worker_.join();
  changing_ = true;
  ui->cmdCopy->setEnabled(false);
  ui->cmdBake->setEnabled(false);
  const int total = static_cast<int>(plan.Batch.Writes.size());
  ui->prgBreeds->setRange(0, total);
  ui->prgBreeds->setValue(0);
  ui->prgBreeds->show();
  ShowStatus(QString("Writing %1 files…").arg(total));
  // Each file made moves the bar on the window's thread.
  const std::function<void()> before = BeforeEachFile;
  for (BatchFile& file : plan.Batch.Writes) {
    // The old function is moved into its wrapper before the wrapper takes its place. An empty
    // function counts as a failed file, and the bar advances whether or not the file was made.
    file.Bytes = [this, bytes = std::move(file.Bytes), before](std::string& out, std::string& why) {
      if (before) before();
      const bool made = bytes && bytes(out, why);
      // Widgets may be touched only on the window's thread, so the step is queued there instead of
      // being made here.
      QMetaObject::invokeMethod(
          this, [this] { window_->ui()->prgBreeds->setValue(window_->ui()->prgBreeds->value() + 1); },
          Qt::QueuedConnection);
      return made;
    };
  }
  worker_ = std::thread([this, batch = std::move(plan.Batch), done = std::move(done)] {
    // Shared, because the queued call outlives this thread's function and needs the result after
    // it has ended.
    auto result = std::make_shared<const FileBatchResult>(RunFileBatch(batch));
    QMetaObject::invokeMethod(
        this,
        [this, result, done] {
          // Posting this call was the worker's last act, so the wait is short. Joining leaves
          // worker_ free to take the next thread.
          if (worker_.joinable()) worker_.join();
          Ui::frmBreeds* ui = window_->ui();
          ui->prgBreeds->hide();
          ui->cmdCopy->setEnabled(true);
          ui->cmdBake->setEnabled(true);
          done(*result);
          // Cleared only after `done`: the buttons are enabled already, but a click that arrives
          // during the reload is still refused.
          changing_ = false;
        },
        Qt::QueuedConnection);
  });
}

// Logs the result in either case. False tells the caller to leave names and tables as they are;
// "Nothing was changed" is added only when the batch reports itself undone.
bool BreedsController::ChangeWritten(const FileBatchResult& result) {
  LogBatchResult(log_, result);
  if (!result.Done) {
    log_.dLog(1, "Breeds: " + result.Error);
    ShowStatus(Text(result.Error) + (result.Undone ? ". Nothing was changed." : "."));
    return false;
  }
  return true;
}

bool BreedsController::Ask(const QString& text, const QString& more, const QString& details) {
  QMessageBox box(QMessageBox::Question, "Breeds", text, QMessageBox::Yes | QMessageBox::No, &Window());
  if (!more.isEmpty()) box.setInformativeText(more);
  box.setObjectName("msgBreedsQuestion");
  // Enter alone must not start a write, so "No" is the default.
  box.setDefaultButton(QMessageBox::No);
  if (!details.isEmpty()) box.setDetailedText(details);
  runModal_(box);
  // The hook returns nothing, so the answer is read from the box; whatever is not "Yes" counts as
  // no.
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

// Names up to six affected files in the question and puts the full lists in the details. A plan
// that replaces nothing and has no warnings gets the bare question.
bool BreedsController::AskToWrite(const QString& question, const BreedSlot& target, const BreedChangePlan& plan) {
  QString more, details;
  if (plan.TargetInUse) {
    more = QString("Slot %1 is in use: these %2 files would be overwritten or removed: %3")
               .arg(Text(SlotText(target)))
               .arg(plan.Overwritten.size())
               .arg(FileList(plan.Overwritten, 6));
    details = "Overwritten or removed:\n" + AllFiles(plan.Overwritten) + "\n\n";
  } else if (!plan.Overwritten.empty()) {
    // The slot is free; only genome copies of the names the new ones get stand already.
    std::string text = ReplacedText(plan, target, 6);
    // The text opens a sentence here and needs a capital; this relies on ReplacedText beginning
    // with a word in "s".
    text[0] = 'S';
    more = Text(text) + (plan.Overwritten.size() == 1 ? ": it would be overwritten." : ": they would be overwritten.");
    details = "Overwritten:\n" + AllFiles(plan.Overwritten) + "\n\n";
  }
  // Genomes that cannot be read are named: no copy is made of them.
  for (const std::string& warning : plan.Warnings) {
    std::string text = warning;
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold outside ASCII.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    more += (more.isEmpty() ? "" : "\n") + Text(text) + ".";
  }
  details += "Written:\n" + AllFiles(plan.NewFiles);
  if (Ask(question, more, details)) return true;
  ShowStatus("Nothing was written.");
  return false;
}

// True means that writing has begun, not that it succeeded; the outcome reaches the callback
// below.
bool BreedsController::CopyChosen() {
  Ui::frmBreeds* ui = Window().ui();
  if (changing_) return false;
  if (!ui->cmbFromSlot->currentData().isValid()) {
    ShowStatus("There is no breed to copy.");
    return false;
  }
  const int key = ui->cmbFromSlot->currentData().toInt();
  const BreedSlot from{key / kSlotLetters, key % kSlotLetters};
  const int to = ui->cmbToLetter->currentData().toInt();
  const bool move = ui->optMove->isChecked();
  std::string error;
  // Scans again instead of using listed_, since the folder may have changed after the list was
  // filled.
  const BreedFiles files = BreedFiles::Scan(state_, error);
  if (!error.empty()) {
    ShowStatus(Text(error));
    return false;
  }
  // The first plan does not allow overwriting; it serves to learn what the user has to be asked.
  BreedChangePlan plan = PlanBreedCopy(files, from, to, move, false);
  if (!plan.Refusal.empty()) {
    ShowStatus(Text(plan.Refusal));
    return false;
  }
  const BreedSlot target{from.Genus, to};
  const QString verb = move ? "Move" : "Copy";
  QString question = QString("%1 breed %2 to slot %3? %4 files will be written.")
                         .arg(verb, Text(SlotText(from)), Text(SlotText(target)))
                         .arg(plan.NewFiles.size());
  for (const std::string& warning : plan.Warnings) log_.dLog(1, "Breeds: " + warning);
  if (!AskToWrite(question, target, plan)) return false;
  // Planned from the same scan as the question, so the consent given fits the files that are
  // written.
  if (!plan.Overwritten.empty()) plan = PlanBreedCopy(files, from, to, move, true);
  WriteChange(std::move(plan), [this, from, to, move, target](const FileBatchResult& result) {
    if (!ChangeWritten(result)) return;
    // Names are carried before Refresh, which reads them for the report and the list.
    CarryBreedNames(state_.BreedNames, from, to, move);
    Context context = context_();
    ReloadBreedTables(context, main_.DrawProgress());
    breedsChanged_();
    Refresh();
    // Comes after Refresh, which can put a scan error of its own into the same line.
    ShowStatus(QString("%1 %2 to slot %3: %4 files written.")
                   .arg(move ? "Moved" : "Copied", Text(SlotText(from)), Text(SlotText(target)))
                   .arg(result.Written.size()));
  });
  return true;
}

// Follows CopyChosen, with a name to check first and one more question when parts have offsets. As
// there, true means only that writing has begun.
bool BreedsController::BakeCreature() {
  Ui::frmBreeds* ui = Window().ui();
  if (changing_) return false;
  const QString name = ui->txtBakeName->text().trimmed();
  if (name.isEmpty()) {
    ShowStatus("Give the new breed a name.");
    ui->txtBakeName->setFocus();
    return false;
  }
  const BreedSlot to{ui->cmbBakeGenus->currentData().toInt(), ui->cmbBakeLetter->currentData().toInt()};
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state_, error);
  if (!error.empty()) {
    ShowStatus(Text(error));
    return false;
  }
  BreedChangePlan plan = PlanBreedBake(files, state_.PartSettingsTable, state_.BodyParts, to, false, false);
  bool ignoreOffsets = false;
  // Settled before the refusal is looked at, so that the refusal judged belongs to the plan that
  // would be used.
  if (!plan.PartsWithOffsets.empty()) {
    QStringList parts;
    for (const std::string& part : plan.PartsWithOffsets) parts << Text(part);
    if (!Ask("Offsets cannot be baked into sprite files. These parts have one: " + parts.join(", ") +
                 ".",
             "Save the breed without the offsets?", QString())) {
      ShowStatus("Nothing was written.");
      return false;
    }
    // Kept for the last plan below, which would otherwise forget that the user agreed to drop the
    // offsets.
    ignoreOffsets = true;
    plan = PlanBreedBake(files, state_.PartSettingsTable, state_.BodyParts, to, true, false);
  }
  if (!plan.Refusal.empty()) {
    ShowStatus(Text(plan.Refusal));
    return false;
  }
  QString question = QString("Save the creature as breed %1 \"%2\"? %3 files will be written.")
                         .arg(Text(SlotText(to)), name)
                         .arg(plan.NewFiles.size());
  for (const std::string& warning : plan.Warnings) log_.dLog(1, "Breeds: " + warning);
  if (!AskToWrite(question, to, plan)) return false;
  if (!plan.Overwritten.empty()) plan = PlanBreedBake(files, state_.PartSettingsTable, state_.BodyParts, to, ignoreOffsets, true);
  WriteChange(std::move(plan), [this, to, name](const FileBatchResult& result) {
    if (!ChangeWritten(result)) return;
    // The name is the one read before the questions, so later typing in the box does not change
    // it.
    NameBakedBreed(state_.BreedNames, to, name.toStdString());
    Context context = context_();
    ReloadBreedTables(context, main_.DrawProgress());
    breedsChanged_();
    Refresh();
    ShowStatus(QString("Saved as breed %1 \"%2\": %3 files written.").arg(Text(SlotText(to)), name).arg(result.Written.size()));
  });
  return true;
}

}  // namespace kav

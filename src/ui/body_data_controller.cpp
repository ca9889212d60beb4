/*
 * Runs the body data editor's window between its controls and a BodyDataEditor, which holds the
 * documents. A change of breed, sex, life stage, part or pose goes through Choose, which reads the
 * controls, tells the editor and redraws everything; an edit goes to the current document and then
 * through Changed, which redraws less. While updating_ is set, the controls are being filled by
 * code and their signals must not count as input. Saving repeats an attempt, adding a consent for
 * each question the user agrees to, and AfterSave then brings the tables and open files up to
 * date. The window and the editor are made together on first use, so entry points that can run
 * earlier test for them.
 */
#include "ui/body_data_controller.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>

#include "gamedata/att_files.h"
#include "output/extent_target.h"
#include "render/sprite_decoder.h"
#include "ui/attachment_point_view.h"
#include "ui/creature_preview.h"
#include "ui/frm_body_data.h"
#include "ui/qt_text.h"
#include "ui_frm_body_data.h"

namespace kav {

namespace {

// Drops every message: sprites and creatures are drawn again at each redraw, even during a drag,
// and would repeat the same lines in the log.
class QuietLog : public LogSink {
 public:
  void dLog(int32_t, const std::string&) override {}
};

// A picture the sprite decoder draws on: transparent where nothing is drawn.
class ImageTarget : public PixelTarget {
 public:
  explicit ImageTarget(QImage& image) : image_(image) {}
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    // Pixels outside the picture are dropped, as QImage::setPixel needs coordinates inside the
    // image.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) image_.setPixel(x, y, QtPixel(colour));
  }
  void Refresh() override {}
  bool PersistentImage() const override { return true; }
  void SetPersistentImage(bool) override {}

 private:
  // Not owned: the image must outlive the target drawing on it.
  QImage& image_;
};

// The colours of the handles: the point a part hangs by, the points its children hang on, the rest.
QColor HandleColour(const PointInfo& info, int point) {
  static const QColor children[] = {QColor(0, 220, 255), QColor(120, 255, 60), QColor(255, 90, 255),
                                    QColor(255, 235, 60), QColor(80, 140, 255), QColor(255, 160, 190)};
  switch (info.Role) {
    case PointRole::Hang: return QColor(255, 140, 0);
    // The colours repeat after six, so points 1 and 7 look alike. The divisor must stay the length
    // of the array above.
    case PointRole::Child: return children[point % 6];
    case PointRole::Free: break;
  }
  return QColor(200, 200, 200);
}

void FillCombo(QComboBox* box, const QStringList& texts) {
  // Clearing and refilling change the current index and so fire currentIndexChanged; callers raise
  // updating_ first.
  box->clear();
  for (int i = 0; i < texts.size(); ++i) box->addItem(texts[i], i);
}

QStringList AgeTexts() {
  QStringList texts;
  for (std::string_view name : AgeNames) texts << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  return texts;
}

// "The attachment file ... could not be read (...)": the words the main window's failure list uses.
QString FailureSentence(const std::string& path, const std::string& problem) {
  QString text = Text(ATTFileFailureText({path, problem}));
  // The shared wording starts in lower case, as it also stands inside longer text; here it opens a
  // sentence.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

BodyDataController::BodyDataController(AppState& state, std::function<void()> reloadAttachments, QWidget* parent)
    : RunModal([](QDialog& dialog) { dialog.exec(); }),
      state_(state),
      reloadAttachments_(std::move(reloadAttachments)),
      parent_(parent) {
  // These defaults can be replaced from outside. The parent window is looked up when a question is
  // asked, since none exists yet in this constructor.
  Ask = [this](const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Question, "Body data editor", text, buttons, window_.get());
    // The question about a file changed on the disk: Reload, Overwrite or Cancel.
    if (QAbstractButton* reload = box.button(QMessageBox::Reset)) reload->setText("&Reload");
    // Reset and Apply serve only as the codes of the two relabelled buttons; AskToGoOn asks with
    // them and reads the answer by the same codes.
    if (QAbstractButton* overwrite = box.button(QMessageBox::Apply)) overwrite->setText("&Overwrite");
    RunModal(box);
    return static_cast<QMessageBox::StandardButton>(box.result());
  };
  AskSaveAsSlot = [this](const BodyDataChoice& current) { return DefaultSaveAsSlot(current); };
  ShowMessage = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, "Body data editor", text, QMessageBox::Ok, window_.get());
    RunModal(box);
  };
  // The creature and the ghost each have their own tables, since they are composed from different
  // states and choices.
  ResetRenderTables(liveTables_);
  ResetRenderTables(ghostTables_);
}

BodyDataController::~BodyDataController() = default;

void BodyDataController::AddMenuEntry(QMenuBar& menuBar) {
  QMenu* tools = menuBar.findChild<QMenu*>("menuTools", Qt::FindDirectChildrenOnly);
  if (!tools) {
    // Before Help, which stays the last menu as in any program.
    tools = new QMenu("&Tools", &menuBar);
    // The name lets a later search find this menu instead of adding a second one.
    tools->setObjectName("menuTools");
    const QMenu* help = menuBar.findChild<QMenu*>("menuHelp", Qt::FindDirectChildrenOnly);
    // With no Help menu the null action makes insertMenu append the menu at the end.
    menuBar.insertMenu(help ? help->menuAction() : nullptr, tools);
  }
  QAction* action = tools->addAction(QString::fromUtf8("Body data editor\u2026"));
  action->setObjectName("actBodyDataEditor");
  connect(action, &QAction::triggered, this, &BodyDataController::Open);
}

// The one place that makes the window, and with it the editor, on demand.
frmBodyData& BodyDataController::Window() {
  if (!window_) Create();
  return *window_;
}

bool BodyDataController::IsOpen() const { return window_ && window_->isVisible(); }

void BodyDataController::Create() {
  window_ = std::make_unique<frmBodyData>(parent_);
  // Keeps it a window of its own although it has a parent.
  window_->setWindowFlag(Qt::Window, true);
  editor_ = std::make_unique<BodyDataEditor>(state_);
  Ui::frmBodyData* ui = window_->ui();
  ui->lvPoints->setColumnWidth(0, 46);
  ui->lvPoints->setColumnWidth(1, 130);
  ui->lvPoints->setColumnWidth(2, 45);
  window_->MayClose = [this] { return MayClose(); };

  // These five combos decide which document and pose are shown, so any change by the user goes
  // through the full Choose.
  for (QComboBox* box : {ui->cmbBreed, ui->cmbSex, ui->cmbAge, ui->cmbPart, ui->cmbPose}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (!updating_) Choose();
    });
  }
  // The reference affects only the ghost, so neither the document nor the other views need a
  // redraw.
  for (QComboBox* box : {ui->cmbRefBreed, ui->cmbRefSex, ui->cmbRefAge}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (!updating_) ShowGhost();
    });
  }
  connect(ui->chkGhost, &QCheckBox::toggled, this, [this] { ShowGhost(); });
  connect(ui->spnZoom, &QSpinBox::valueChanged, this, [this](int zoom) { window_->ui()->picSprite->SetFactor(zoom); });

  AttachmentPointView* view = ui->picSprite;
  connect(view, &AttachmentPointView::selected, this, [this](int point) { SelectPoint(point); });
  // A drag is bracketed by BeginGesture and EndGesture, and the moves between them go through
  // MoveInGesture, not SetPoint.
  connect(view, &AttachmentPointView::dragStarted, this, [this](int) { editor_->Current().BeginGesture(); });
  connect(view, &AttachmentPointView::dragged, this, [this](int point, QPoint at) {
    // The checks are left out while the mouse moves; the full Changed at the end of the drag
    // brings them up to date.
    if (editor_->Current().MoveInGesture(editor_->Choice().Pose, point, {at.x(), at.y()})) Changed(false);
  });
  connect(view, &AttachmentPointView::dragFinished, this, [this](int) {
    editor_->Current().EndGesture();
    Changed();
  });
  connect(view, &AttachmentPointView::nudged, this, [this](int point, int dx, int dy) { Nudge(point, dx, dy); });
  // The current item is null when the list is emptied, and changes by code while ShowPoints fills
  // it; neither is a choice by the user.
  connect(ui->lvPoints, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!updating_ && item) SelectPoint(window_->ui()->lvPoints->indexOfTopLevelItem(item));
  });
  connect(ui->spnX, &QSpinBox::valueChanged, this, [this] { TypedCoordinate(); });
  connect(ui->spnY, &QSpinBox::valueChanged, this, [this] { TypedCoordinate(); });

  connect(ui->cmdCopyPose, &QPushButton::clicked, this, [this] {
    if (editor_->CopyPose(editor_->Choice().Pose, window_->ui()->cmbCopyTo->currentIndex())) Changed();
  });
  connect(ui->cmdMirrorRightToLeft, &QPushButton::clicked, this, [this] {
    if (editor_->Mirror(MirrorWay::RightToLeft, window_->ui()->chkSwapPairs->isChecked())) Changed();
  });
  connect(ui->cmdMirrorLeftToRight, &QPushButton::clicked, this, [this] {
    if (editor_->Mirror(MirrorWay::LeftToRight, window_->ui()->chkSwapPairs->isChecked())) Changed();
  });
  connect(ui->cmdCopyReference, &QPushButton::clicked, this, [this] {
    if (editor_->CopyFromReference(ReferenceOfControls())) Changed();
    else window_->statusBar()->showMessage("The reference has no points for this part, or is the file shown", 5000);
  });
  connect(ui->actUndo, &QAction::triggered, this, [this] {
    if (editor_->Current().Undo()) Changed();
  });
  connect(ui->actRedo, &QAction::triggered, this, [this] {
    if (editor_->Current().Redo()) Changed();
  });
  connect(ui->actSave, &QAction::triggered, this, [this] { Save(); });
  connect(ui->actSaveAs, &QAction::triggered, this, [this] { SaveAs(); });
  connect(ui->actRevert, &QAction::triggered, this, [this] { Revert(); });
  connect(ui->actConvertLineEnds, &QAction::triggered, this, [this] { ConvertLineEnds(); });
  // The notice's button triggers the menu action, so both lead to the same ConvertLineEnds.
  connect(ui->cmdConvertLineEnds, &QPushButton::clicked, ui->actConvertLineEnds, &QAction::trigger);
  connect(ui->cmdOpenAnother, &QPushButton::clicked, this, [this] { OpenAnother(); });
  connect(ui->actClose, &QAction::triggered, this, [this] { window_->close(); });

  // FillChoices keeps the combos' signals from acting, so the first document has to be chosen
  // explicitly afterwards.
  FillChoices();
  Choose();
}

void BodyDataController::Open() {
  Window();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void BodyDataController::Reloaded() {
  // Before the first opening there is nothing to refresh; Create will read the state as it is
  // then.
  if (!editor_) return;
  editor_->Reload(state_);
  // The sprites are cached by path, and the files behind the paths may have changed.
  sprites_.clear();
  ResetRenderTables(liveTables_);
  ResetRenderTables(ghostTables_);
  // Taken before FillChoices, which puts the combos back to their defaults; ShowChoice then
  // restores it. If the breed is gone from the list, the breed combo stays where FillChoices left
  // it, and Choose takes that one.
  const BodyDataChoice choice = editor_->Choice();
  FillChoices();
  ShowChoice(choice);
  Choose();
}

void BodyDataController::GameFilesChanged() {
  if (!editor_) return;
  editor_->Reload(state_);
  // The open files are read after the editor has the new state, the same order as in AfterSave.
  // Reloaded then drops the sprites and rebuilds the controls.
  editor_->ReadOpenFilesAgain();
  Reloaded();
}

void BodyDataController::Unload() {
  // Hiding sends no close event, so the user is not asked about unsaved edits; the window, the
  // editor and its documents stay in memory.
  if (window_) window_->hide();
}

void BodyDataController::FillChoices() {
  Ui::frmBodyData* ui = window_->ui();
  // Without this flag each combo filled below would call Choose with the others still half filled.
  updating_ = true;
  QStringList breeds;
  for (const BodyDataEditor::Breed& breed : editor_->Breeds()) breeds << QString::fromStdString(breed.Text + " (" + state_.SpeciesNames[breed.Genus] + ")");
  FillCombo(ui->cmbBreed, breeds);
  FillCombo(ui->cmbRefBreed, breeds);
  for (QComboBox* box : {ui->cmbSex, ui->cmbRefSex}) FillCombo(box, {"Male", "Female"});
  for (QComboBox* box : {ui->cmbAge, ui->cmbRefAge}) FillCombo(box, AgeTexts());
  QStringList parts;
  for (int32_t part = 0; part < kPartCount; ++part) parts << QString::fromStdString(state_.BodyParts[part].Name);
  FillCombo(ui->cmbPart, parts);
  QStringList poses;
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    // There may be fewer names than poses; a pose without a name shows its number alone.
    const std::string name = pose < static_cast<int32_t>(state_.PoseList.size()) ? state_.PoseList[pose].Name : std::string();
    poses << QString::number(pose) + (name.empty() ? QString() : ": " + QString::fromStdString(name));
  }
  FillCombo(ui->cmbPose, poses);
  FillCombo(ui->cmbCopyTo, poses);
  // Both life stages start at the fifth entry, so that the creature and the ghost are of the same
  // age at first.
  ui->cmbAge->setCurrentIndex(4);
  ui->cmbRefAge->setCurrentIndex(4);
  // The ghost starts with the second breed where there is one, because the first would match the
  // breed shown.
  ui->cmbRefBreed->setCurrentIndex(breeds.size() > 1 ? 1 : 0);
  updating_ = false;
}

// Relies on the rows of the breed combo standing in the order of Breeds(), as FillChoices added
// them. An empty combo has index -1: the breed then keeps its default, and the other indices are
// raised to 0.
BodyDataChoice BodyDataController::ChoiceOfControls() const {
  Ui::frmBodyData* ui = window_->ui();
  BodyDataChoice choice;
  const std::vector<BodyDataEditor::Breed> breeds = editor_->Breeds();
  const int breed = ui->cmbBreed->currentIndex();
  if (breed >= 0 && breed < static_cast<int>(breeds.size())) {
    choice.Breed = breeds[breed].Letter;
    choice.Genus = breeds[breed].Genus;
  }
  choice.Female = ui->cmbSex->currentIndex() == 1;
  choice.Age = std::max(0, ui->cmbAge->currentIndex());
  choice.CataloguePart = std::max(0, ui->cmbPart->currentIndex());
  choice.Pose = std::max(0, ui->cmbPose->currentIndex());
  return choice;
}

BodyDataChoice BodyDataController::ReferenceOfControls() const {
  Ui::frmBodyData* ui = window_->ui();
  // Starts from the choice shown, so part and pose are shared; only breed, sex and life stage come
  // from the reference controls.
  BodyDataChoice choice = editor_->Choice();
  const std::vector<BodyDataEditor::Breed> breeds = editor_->Breeds();
  const int breed = ui->cmbRefBreed->currentIndex();
  if (breed >= 0 && breed < static_cast<int>(breeds.size())) {
    choice.Breed = breeds[breed].Letter;
    choice.Genus = breeds[breed].Genus;
  }
  choice.Female = ui->cmbRefSex->currentIndex() == 1;
  choice.Age = std::max(0, ui->cmbRefAge->currentIndex());
  return choice;
}

void BodyDataController::ShowChoice(const BodyDataChoice& choice) {
  Ui::frmBodyData* ui = window_->ui();
  updating_ = true;
  const std::vector<BodyDataEditor::Breed> breeds = editor_->Breeds();
  for (size_t i = 0; i < breeds.size(); ++i) {
    // Letter and genus must both match, since the same letter can stand for breeds of different
    // species. Without a match the combo is left as it is.
    if (breeds[i].Letter == choice.Breed && breeds[i].Genus == choice.Genus) ui->cmbBreed->setCurrentIndex(static_cast<int>(i));
  }
  ui->cmbSex->setCurrentIndex(choice.Female ? 1 : 0);
  ui->cmbAge->setCurrentIndex(choice.Age);
  ui->cmbPart->setCurrentIndex(choice.CataloguePart);
  ui->cmbPose->setCurrentIndex(choice.Pose);
  updating_ = false;
}

void BodyDataController::Choose() {
  const BodyDataChoice choice = ChoiceOfControls();
  // Compared before the editor takes the new choice, as afterwards both sides would be equal.
  // Changing only the pose stays in the same file and so keeps the selected point; another file
  // starts again at point 0.
  const bool sameFile = editor_->KeyOf(choice) == editor_->KeyOf(editor_->Choice());
  editor_->Choose(choice);
  if (!sameFile) selected_ = 0;
  ShowAll();
}

// The full redraw, for when the document or the pose may have changed. Changed is the shorter one
// for edits, which leaves the sprite, the ghost and the notice alone.
void BodyDataController::ShowAll() {
  ShowNotice();
  ShowSprite();
  ShowPoints();
  ShowCreature();
  ShowGhost();
  ShowChecks();
  ShowState();
}

QImage BodyDataController::SpriteImage(int32_t cataloguePart, int32_t pose) {
  const std::string path = editor_->SpritePath(cataloguePart, editor_->Choice());
  auto it = sprites_.find(path);
  // A file is read once, and an empty result is kept too, so a sprite that could not be read is
  // not tried again at each redraw; Reloaded empties the cache.
  if (it == sprites_.end()) {
    SpriteFile file;
    QuietLog quiet;
    file.bytes = ReadSpriteFile(path, file.header, file.index, quiet);
    it = sprites_.emplace(path, std::move(file)).first;
  }
  const SpriteFile& file = it->second;
  if (file.bytes.empty() || pose < 0 || pose >= static_cast<int32_t>(file.index.size())) return QImage();
  const SpriteIndexEntry& entry = file.index[static_cast<size_t>(pose)];
  // A null image is a valid answer: the view then shows its margin and the handles only.
  if (entry.Width <= 0 || entry.Height <= 0) return QImage();
  QImage image(entry.Width, entry.Height, QImage::Format_ARGB32);
  // A new QImage has undefined contents, and the decoder may leave pixels undrawn.
  image.fill(Qt::transparent);
  ImageTarget target(image);
  QuietLog quiet;
  DrawImageFromBytes(file.bytes, file.header, entry, target, 0, 0, PigmentList{}, quiet);
  return image;
}

void BodyDataController::ShowSprite() {
  Ui::frmBodyData* ui = window_->ui();
  // Takes the factor from the box, since its start value has sent no change signal.
  ui->picSprite->SetFactor(ui->spnZoom->value());
  ui->picSprite->SetImage(SpriteImage(editor_->Choice().CataloguePart, editor_->Choice().Pose));
  const BodyDataDocument& document = editor_->Current();
  QString file = QString::fromStdString(document.TargetPath());
  // At most one of these three notes is added: the file is unreadable, there is no source at all,
  // or the points were taken from another file. The note about line ends is independent of them.
  if (document.Unreadable()) file += "\n(could not be read)";
  else if (!document.Source().From) file += "\n(not there: every point is 0)";
  else if (!document.Source().Own) file += "\n(not there: the points come from " + Text(document.SourceName()) + ")";
  if (document.LineFeedsAlone()) file += "\n(read-only: its lines end in LF alone)";
  ui->lblFile->setText(file);
}

void BodyDataController::ShowPoints() {
  Ui::frmBodyData* ui = window_->ui();
  if (editor_->Current().Unreadable()) {
    // Nothing was read: no points to show (they are not 0).
    updating_ = true;
    // Emptying the list changes its current item, hence the flag round these two calls.
    ui->picSprite->SetHandles({});
    ui->lvPoints->clear();
    updating_ = false;
    return;
  }
  const std::vector<PointInfo> infos = editor_->CurrentPoints();
  const int32_t pose = editor_->Choice().Pose;
  const std::vector<ATTPoint>& points = editor_->Current().Points()[pose];
  const FrameSize frame = editor_->Frames(editor_->Choice().CataloguePart)[pose];
  // Another document may have fewer points than the one before; the selection then returns to the
  // first.
  if (selected_ >= static_cast<int>(points.size())) selected_ = 0;

  std::vector<AttachmentPointView::Handle> handles;
  for (size_t k = 0; k < points.size() && k < infos.size(); ++k) {
    handles.push_back({QPoint(points[k].X, points[k].Y), QString::number(k), QString::fromStdString(infos[k].Name),
                       HandleColour(infos[k], static_cast<int>(k)), PointOutside(points[k], frame)});
  }
  // The handles go first: SetHandles checks the view's old selection against the new list, and
  // SetSelected then sets the one that counts.
  ui->picSprite->SetHandles(handles);
  ui->picSprite->SetSelected(selected_);

  updating_ = true;
  // The rows are rebuilt only when their number changes; otherwise the same items get new texts,
  // which spares the list a rebuild at each step of a drag.
  if (ui->lvPoints->topLevelItemCount() != static_cast<int>(points.size())) {
    ui->lvPoints->clear();
    for (size_t k = 0; k < points.size(); ++k) new QTreeWidgetItem(ui->lvPoints);
  }
  for (size_t k = 0; k < points.size() && k < infos.size(); ++k) {
    QTreeWidgetItem* item = ui->lvPoints->topLevelItem(static_cast<int>(k));
    item->setText(0, QString::number(k));
    item->setText(1, QString::fromStdString(infos[k].Name));
    item->setText(2, QString::number(points[k].X));
    item->setText(3, QString::number(points[k].Y));
    item->setData(0, Qt::DecorationRole, HandleColour(infos[k], static_cast<int>(k)));
    // handles was filled by a loop with the same two limits, so index k is valid here. The empty
    // brush takes the red away once a point is back inside.
    item->setForeground(2, handles[k].outside ? QBrush(Qt::red) : QBrush());
    item->setForeground(3, handles[k].outside ? QBrush(Qt::red) : QBrush());
    item->setToolTip(1, handles[k].outside ? "Outside the image" : QString());
  }
  // Under updating_, as the signal would otherwise call SelectPoint, which calls this function
  // again.
  if (selected_ < ui->lvPoints->topLevelItemCount()) ui->lvPoints->setCurrentItem(ui->lvPoints->topLevelItem(selected_));
  // False when the part has no points at all: selected_ is then 0 and the size is 0 too.
  if (selected_ < static_cast<int>(points.size())) {
    // updating_ must still be set here. Going from a point at (10, 20) to one at (30, 40), the
    // change of X would otherwise reach TypedCoordinate while the Y box still shows 20, and write
    // (30, 20) into the new point.
    ui->spnX->setValue(points[selected_].X);
    ui->spnY->setValue(points[selected_].Y);
  }
  updating_ = false;
}

// Draws a whole creature for the choice into the canvas and returns its origin, which the callers
// hand on to the preview with the picture. The attachment points come from `state`, the parts and
// settings from the editor, so one function serves both the edited creature and the ghost.
QPoint BodyDataController::Compose(const AppState& state, const BodyDataChoice& choice, RenderTables& tables,
                                   Canvas& canvas) {
  QuietLog quiet;
  // The composition of the live creature runs inside a mouse move: it must not let other events run.
  QuietServices services;
  SilentProgress progress;
  // The canvases are members used again for each redraw, so the picture before must go first.
  canvas.Erase();
  canvas.SetPersistentImage(true);
  ExtentTarget target(canvas);
  const GlobalSettings globals = editor_->CreatureGlobals(choice);
  CompositionEnvironment environment{quiet, services, progress, [globals] { return globals; }, [] { return true; }};
  DrawNorn(editor_->CreatureParts(choice), state, tables, target, environment);
  // The origin is read from the target only after the drawing has passed through it.
  return QPoint(target.OriginX, target.OriginY);
}

void BodyDataController::ShowCreature() {
  // The edited creature is composed from the preview state, while the ghost uses the editor's
  // plain State(). This is why an edit redraws the creature and not the ghost.
  const AppState preview = editor_->PreviewState();
  const QPoint origin = Compose(preview, editor_->Choice(), liveTables_, live_);
  window_->ui()->picCreature->SetCreature(live_.TransparentPicture(), origin);
}

void BodyDataController::ShowGhost() {
  Ui::frmBodyData* ui = window_->ui();
  if (!ui->chkGhost->isChecked()) {
    ui->picCreature->ClearGhost();
    return;
  }
  BodyDataChoice reference = ReferenceOfControls();
  reference.Pose = editor_->Choice().Pose;
  const QPoint origin = Compose(editor_->State(), reference, ghostTables_, ghost_);
  ui->picCreature->SetGhost(ghost_.TransparentPicture(), origin);
}

void BodyDataController::ShowChecks() {
  QListWidget* list = window_->ui()->lstChecks;
  list->clear();
  for (const BodyDataCheck& check : editor_->Checks()) {
    auto* item = new QListWidgetItem(QString::fromStdString(check.Text), list);
    using Kind = BodyDataCheck::Kind;
    // These kinds are shown in red; the others keep the list's normal colour.
    const bool marked = check.What == Kind::PointOutside || check.What == Kind::ChildOffParent ||
                        check.What == Kind::Damaged || check.What == Kind::Unreadable || check.What == Kind::LineFeedsAlone;
    if (marked) item->setForeground(QColor(200, 0, 0));
  }
  // An explicit line, so that an empty list is not taken for checks that did not run.
  if (list->count() == 0) new QListWidgetItem("No problems found", list);
}

void BodyDataController::ShowState() {
  Ui::frmBodyData* ui = window_->ui();
  const BodyDataDocument& document = editor_->Current();
  const bool editable = document.Editable();
  ui->actUndo->setEnabled(editable && document.CanUndo());
  ui->actRedo->setEnabled(editable && document.CanRedo());
  ui->actSave->setEnabled(editable);
  ui->actSaveAs->setEnabled(editable);
  // Revert needs only a file that can be read, so it stays available for a read-only document
  // whose lines end in LF alone, where saving and undo are off.
  ui->actRevert->setEnabled(!document.Unreadable());
  ui->actConvertLineEnds->setEnabled(!document.Unreadable() && document.LineFeedsAlone());
  for (QWidget* control : std::initializer_list<QWidget*>{ui->spnX, ui->spnY, ui->fraHelpers, ui->cmdCopyReference})
    control->setEnabled(editable);
  // The star marks unsaved edits. The suffixes follow it, and "changed on disk" can join
  // "read-only".
  QString title = Text(document.FileName()) + (document.Modified() ? "*" : "");
  if (document.Unreadable()) title += " (could not be read)";
  else if (document.LineFeedsAlone()) title += " (read-only)";
  if (document.ChangedOnDisk()) title += " (changed on disk)";
  window_->setWindowTitle(title + " \u2013 Body data editor");
}

void BodyDataController::ShowNotice() {
  Ui::frmBodyData* ui = window_->ui();
  const BodyDataDocument& document = editor_->Current();
  QString text;
  bool convert = false, another = false;
  // Only one notice is shown, the most serious first: a file that cannot be read, then one with LF
  // line ends, then a change on the disk. Each of the first two brings its own button.
  if (document.Unreadable()) {
    text = FailureSentence(document.Source().Path, document.Disk().Unreadable) +
           ". It cannot be edited or saved here: open another file.";
    another = true;
  } else if (document.LineFeedsAlone()) {
    text = "The lines of " + Text(document.SourceName()) +
           " end in LF alone, without CR: the game reads the whole file as one line.";
    // The bytes may have a further fault besides their line ends; it is named here too, before the
    // user decides to convert.
    if (std::optional<std::string> problem = ATTBytesProblem(document.Disk().SourceBytes, document.Key().Part))
      text += " " + FailureSentence(document.SourceName(), *problem) + ".";
    text += " It is shown read-only until its line ends are converted.";
    convert = true;
  } else if (document.ChangedOnDisk()) {
    text = Text(document.FileName()) +
           " changed on the disk since it was read, while it has unsaved edits here: Save asks before it writes.";
  }
  ui->lblNotice->setText(text);
  ui->cmdConvertLineEnds->setVisible(convert);
  ui->cmdOpenAnother->setVisible(another);
  ui->fraNotice->setVisible(!text.isEmpty());
}

// Called after an edit that took effect. `checks` is false during a drag, where only the points,
// the creature and the buttons follow the mouse.
void BodyDataController::Changed(bool checks) {
  ShowPoints();
  ShowCreature();
  if (checks) ShowChecks();
  ShowState();
}

// Both the view and the list report here. ShowPoints passes the selection to the two of them
// without either reporting back.
void BodyDataController::SelectPoint(int point) {
  selected_ = point;
  ShowPoints();
}

void BodyDataController::Nudge(int point, int dx, int dy) {
  const int32_t pose = editor_->Choice().Pose;
  const std::vector<ATTPoint>& points = editor_->Current().Points()[pose];
  // The view sends its selected number without comparing it to the document, so the range is
  // tested here.
  if (point < 0 || point >= static_cast<int>(points.size())) return;
  // The sum is made in 64 bits, so it cannot overflow before it is clamped. Shift+Left at X = 3
  // hands 3 - 10 = -7 to ClampCoordinate.
  const ATTPoint moved{ClampCoordinate(int64_t{points[point].X} + dx), ClampCoordinate(int64_t{points[point].Y} + dy)};
  if (editor_->Current().SetPoint(pose, point, moved)) Changed();
}

void BodyDataController::TypedCoordinate() {
  if (updating_) return;
  Ui::frmBodyData* ui = window_->ui();
  // Both boxes are written together, so typing in one keeps the other coordinate. Nothing is
  // redrawn when SetPoint reports no change.
  if (editor_->Current().SetPoint(editor_->Choice().Pose, selected_, {ui->spnX->value(), ui->spnY->value()})) Changed();
}

// Asks the questions that Save, Save as and the line end conversion share. True means that a
// consent was added and the attempt should be repeated; false ends it.
bool BodyDataController::AskToGoOn(BodyDataEditor::SaveOutcome outcome, const QString& name, const BodyDataKey& key,
                                   BodyDataEditor::SaveConsent& consent) {
  using Outcome = BodyDataEditor::SaveOutcome;
  if (outcome == Outcome::ChangedOnDisk) {
    const QMessageBox::StandardButton answer =
        Ask(name + " changed on the disk since it was read here. Reload it (the edits here are dropped; "
                   "Edit \u203a Undo brings them back), overwrite it with the points shown, or cancel?",
            QMessageBox::Reset | QMessageBox::Apply | QMessageBox::Cancel);
    if (answer == QMessageBox::Apply) {
      consent.ChangedOnDisk = true;
      return true;
    }
    if (answer == QMessageBox::Reset) {
      // Reloading gives up the save: the points are read from the disk again, and the false below
      // stops the caller's loop.
      editor_->Revert(key);
      ShowAll();
      window_->statusBar()->showMessage("Read " + name + " again", 5000);
    }
    return false;
  }
  if (outcome == Outcome::ReadOnly) {
    if (Ask(name + " is read-only. Save over it all the same? It will no longer be read-only.",
            QMessageBox::Save | QMessageBox::Cancel) != QMessageBox::Save)
      return false;
    consent.ReadOnly = true;
    return true;
  }
  // An outcome without a question here must end the attempt; returning true would make the caller
  // repeat it unchanged.
  return false;
}

// Tries to save until the file is written, the save fails or the user declines. Each refusal gives
// one reason, and the consents add up: a file that does not exist yet returns NeedsConfirmation,
// Create is set, and the next pass either writes it or asks about the next obstacle. `wrote` is
// set but not cleared, so MayClose can pass one flag through several files.
bool BodyDataController::SaveFile(const BodyDataKey& key, bool& wrote) {
  using Outcome = BodyDataEditor::SaveOutcome;
  BodyDataEditor::SaveConsent consent;
  for (;;) {
    // Looked up at each pass, since a question has run in between; a document no longer open ends
    // the save.
    const BodyDataDocument* document = editor_->Find(key);
    if (!document) return false;
    const QString name = Text(document->FileName());
    std::string error;
    const Outcome outcome = editor_->SaveFile(key, consent, error);
    if (outcome == Outcome::Saved) {
      wrote = true;
      return true;
    }
    if (outcome == Outcome::Failed) {
      ShowMessage(Text(error));
      return false;
    }
    if (outcome == Outcome::NeedsConfirmation) {
      const QString from = document->Source().From ? "come from " + Text(document->SourceName()) : QString("are not in any file");
      const QString text = "The points shown " + from + ". Save makes the file " + Text(document->TargetPath()) +
                           " for this breed, sex and life stage. Make it?";
      if (Ask(text, QMessageBox::Save | QMessageBox::Cancel) != QMessageBox::Save) return false;
      consent.Create = true;
      continue;
    }
    if (!AskToGoOn(outcome, name, key, consent)) return false;
  }
}

bool BodyDataController::Save() {
  bool wrote = false;
  const bool saved = SaveFile(editor_->KeyOf(editor_->Choice()), wrote);
  // After a write the attachment tables have to be read again; without one a redraw is enough.
  if (wrote) AfterSave("Saved " + Text(editor_->Current().TargetPath()));
  else ShowAll();
  return saved;
}

bool BodyDataController::SaveAs() {
  using Outcome = BodyDataEditor::SaveOutcome;
  const std::optional<BodyDataChoice> target = AskSaveAsSlot(editor_->Choice());
  // No value means that the user cancelled the dialog.
  if (!target) return false;
  BodyDataChoice into = *target;
  // The file is compared for the part shown, since the slot question is about breed, sex and life
  // stage.
  into.CataloguePart = editor_->Choice().CataloguePart;
  const BodyDataKey key = editor_->KeyOf(into);
  // Choosing the slot already shown is a plain save, with that command's questions instead of the
  // one about replacing a file.
  if (key == editor_->KeyOf(editor_->Choice())) return Save();
  const QString name = Text(editor_->FileNameOnDisk(key));
  BodyDataEditor::SaveConsent consent;
  for (;;) {
    std::string error;
    const Outcome outcome = editor_->SaveAs(*target, consent, error);
    // The only way out of the loop that leads to AfterSave; the other exits return false and leave
    // the controls as they are.
    if (outcome == Outcome::Saved) break;
    if (outcome == Outcome::Failed) {
      ShowMessage(Text(error));
      return false;
    }
    if (outcome == Outcome::NeedsConfirmation) {
      if (Ask(name + " is already there. Replace it with these points?", QMessageBox::Yes | QMessageBox::Cancel) !=
          QMessageBox::Yes)
        return false;
      consent.Overwrite = true;
    } else if (outcome == Outcome::TargetEdited) {
      // The target can be open with edits of its own, which would be lost; this needs a consent
      // apart from the one for replacing the file.
      if (Ask(name + " is open here with unsaved changes. Throw those changes away and write these points in its "
                     "place?",
              QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
        return false;
      consent.DropTargetEdits = true;
    } else if (!AskToGoOn(outcome, name, key, consent)) {
      return false;
    }
  }
  // Sets the combos to the editor's choice after the save. ShowChoice mutes their signals, so the
  // redraw comes from AfterSave.
  ShowChoice(editor_->Choice());
  AfterSave("Saved " + Text(editor_->Current().TargetPath()));
  return true;
}

void BodyDataController::ConvertLineEnds() {
  using Outcome = BodyDataEditor::SaveOutcome;
  const BodyDataDocument& document = editor_->Current();
  if (document.Unreadable() || !document.LineFeedsAlone()) return;
  // Name, path and key are copied before the conversion, as the questions and the closing message
  // still need them once the document may have changed.
  const QString name = Text(document.SourceName());
  const QString path = Text(document.Source().Path);
  const BodyDataKey key = document.Key();
  if (Ask("Convert " + name + " to CR LF line ends? Every line end of " + path +
              " becomes CR LF, so that the game reads its lines as a text editor shows them; nothing else in the "
              "file changes.",
          QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  BodyDataEditor::SaveConsent consent;
  for (;;) {
    std::string error;
    const Outcome outcome = editor_->ConvertLineEnds(consent, error);
    if (outcome == Outcome::Saved) break;
    if (outcome == Outcome::Failed) {
      ShowMessage(Text(error));
      return;
    }
    // A change on the disk or a read-only file is asked about as in a save. Reload ends the
    // conversion, and the user can start it again.
    if (!AskToGoOn(outcome, name, key, consent)) return;
  }
  AfterSave("Converted " + path + " to CR LF line ends");
}

void BodyDataController::OpenAnother() {
  QComboBox* part = window_->ui()->cmbPart;
  part->setFocus();
  // Opens the part list for the user; picking an entry then runs Choose like any other change of
  // the combo.
  part->showPopup();
}

void BodyDataController::AfterSave(const QString& message) {
  // The attachment tables and their cache as a rescan reads and writes them: the index and its
  // fallbacks may have changed. Then every open file without edits as the disk holds it now.
  if (reloadAttachments_) reloadAttachments_();
  // Must follow the callback above, so that the editor takes over the state with the new tables.
  // The sprite cache is kept, because saving here writes attachment files, not sprites.
  editor_->Reload(state_);
  editor_->ReadOpenFilesAgain();
  ResetRenderTables(liveTables_);
  ResetRenderTables(ghostTables_);
  ShowAll();
  window_->statusBar()->showMessage(message, 5000);
}

void BodyDataController::Revert() {
  if (editor_->Revert()) Changed();
  // Changed does not touch the notice or the file label, which a revert can alter, so a full
  // redraw follows in either case.
  ShowAll();
}

// Decides whether the window may close: true when nothing is unsaved, when the edits are discarded
// or when every file was saved. It covers all open documents, not only the one shown.
bool BodyDataController::MayClose() {
  if (!editor_) return true;  // never opened: nothing to save
  const std::vector<BodyDataKey> unsaved = editor_->Unsaved();
  if (unsaved.empty()) return true;
  QStringList names;
  for (const BodyDataKey& key : unsaved) names << Text(editor_->Find(key)->FileName());
  const QMessageBox::StandardButton answer =
      Ask("Save the changes to " + names.join(", ") + " in " + Text(editor_->BodyDataFolder()) + "?",
          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Discard) {
    // All documents are dropped, so Choose has to open the one shown afresh for the window to stay
    // usable after closing.
    editor_->CloseAll();
    Choose();
    return true;
  }
  // Each file as Save saves it, with its questions; what was written is read back even when a
  // later file failed or was not agreed to.
  bool wrote = false, all = true;
  for (const BodyDataKey& key : unsaved) {
    // The first file that fails or is declined ends the loop. With three unsaved files and a
    // Cancel at the second, the first stays written, the other two keep their edits and the window
    // stays open.
    if (!SaveFile(key, wrote)) {
      all = false;
      break;
    }
  }
  if (wrote) AfterSave(all ? "Saved " + names.join(", ") : "Saved part of the changes");
  else ShowAll();
  return all;
}

// Asks for breed letter, species, sex and life stage. The order of each combo's entries is its
// value, so the indices can be read back directly at the end.
std::optional<BodyDataChoice> BodyDataController::DefaultSaveAsSlot(const BodyDataChoice& current) {
  QDialog dialog(window_.get());
  dialog.setObjectName("frmBodyDataSaveAs");
  // The breed slots the game reads: a letter of the breed list for the species and sex chosen.
  const std::vector<BreedListEntry>& listed = editor_->State().BreedList;
  // A slot's tag is its letter followed by one digit for species and sex: letter 2 and digit 5
  // give "C5".
  auto installed = [&listed](int letter, int digit) {
    const std::string tag = std::string(1, static_cast<char>('A' + letter)) + std::to_string(digit);
    return std::any_of(listed.begin(), listed.end(), [&](const BreedListEntry& entry) { return entry.Tag == tag; });
  };
  dialog.setWindowTitle(QString::fromUtf8("Save as\u2026"));
  auto* form = new QFormLayout(&dialog);
  auto* breed = new QComboBox(&dialog);
  breed->setObjectName("cmbSaveAsBreed");
  // All letters are offered, installed or not; markLetters only labels the ones without sprites
  // and does not block them.
  for (int letter = 0; letter < kBreedLetters; ++letter) breed->addItem(QString(QChar('A' + letter)), letter);
  breed->setCurrentIndex(current.Breed);
  auto* species = new QComboBox(&dialog);
  species->setObjectName("cmbSaveAsSpecies");
  for (int genus = 0; genus < 4; ++genus) species->addItem(QString::fromStdString(state_.SpeciesNames[genus]), genus);
  species->setCurrentIndex(current.Genus);
  auto* sex = new QComboBox(&dialog);
  sex->setObjectName("cmbSaveAsSex");
  sex->addItems({"Male", "Female"});
  sex->setCurrentIndex(current.Female ? 1 : 0);
  breed->setAccessibleName("Breed slot");
  species->setAccessibleName("Species");
  sex->setAccessibleName("Sex");
  auto* age = new QComboBox(&dialog);
  age->setObjectName("cmbSaveAsAge");
  age->setAccessibleName("Life stage");
  age->addItems(AgeTexts());
  age->setCurrentIndex(current.Age);
  form->addRow("Breed slot:", breed);
  form->addRow("Species:", species);
  form->addRow("Sex:", sex);
  form->addRow("Life stage:", age);
  auto* note = new QLabel(&dialog);
  note->setObjectName("lblSaveAsNote");
  note->setWordWrap(true);
  note->setText("The game reads a breed's attachment files only when the breed's sprite files are installed. "
                "A letter marked \u201cnot installed\u201d has none for this species and sex: a file written there "
                "is read neither by the game nor by Make until such a breed is installed.");
  form->addRow(note);
  // Each letter says whether the game reads it for the species and sex chosen.
  auto markLetters = [&] {
    // Digits 0 to 3 are the males of the four species and 4 to 7 the females: species 1 with sex
    // Female gives 1 + 4 = 5.
    const int digit = species->currentIndex() + (sex->currentIndex() == 1 ? 4 : 0);
    for (int letter = 0; letter < kBreedLetters; ++letter) {
      // Only the text changes, so the chosen letter survives a change of species or sex.
      breed->setItemText(letter, QString(QChar('A' + letter)) + (installed(letter, digit) ? QString() : "  (not installed: never read)"));
    }
  };
  markLetters();
  // The lambda refers to local variables of this function; with the dialog as context, the
  // connections end when it is destroyed on return.
  connect(species, &QComboBox::currentIndexChanged, &dialog, markLetters);
  connect(sex, &QComboBox::currentIndexChanged, &dialog, markLetters);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  RunModal(dialog);
  // Anything but Save, including closing the dialog, counts as cancelling.
  if (dialog.result() != QDialog::Accepted) return std::nullopt;
  // A copy of the current choice, so part and pose, which the dialog does not ask for, are kept.
  BodyDataChoice chosen = current;
  chosen.Breed = breed->currentIndex();
  chosen.Genus = species->currentIndex();
  chosen.Female = sex->currentIndex() == 1;
  chosen.Age = age->currentIndex();
  return chosen;
}

}  // namespace kav

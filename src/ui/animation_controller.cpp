/*
 * Plays the gaits of the open genome in the large view window and saves them as animation files.
 * The constructor puts a tool bar into that window and wires its controls. Build turns the current
 * settings into a plan and one composed frame per step, the player keeps the position in the plan,
 * and Show puts the current frame on screen while a timer drives Tick. A changed setting marks the
 * frames as stale through `built_`; they are composed again at once only while a frame is showing,
 * otherwise at the next Play or Step. Saving makes its own plan and leaves the player alone.
 */
#include "ui/animation_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include "ui_frm_large_view.h"

#include "core/path_text.h"
#include "editor/picture_saves.h"
#include "output/animation_files.h"
#include "ui/canvas_widget.h"
#include "ui/frm_large_view.h"
#include "ui/frm_main.h"
#include "ui/genome_controller.h"
#include "ui/large_view_controller.h"
#include "ui/part_editor_controller.h"
#include "ui/pose_controller.h"
#include "ui/save_dialog.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

// The planted-foot walk of editor/walk_layout.h as the frames ask for it.
WalkRule PlantedFoot(WalkMode mode) {
  // The mode is captured by value because the rule is called after this function has returned.
  return [mode](const std::vector<FeetPoints>& feet) {
    std::vector<StepFeet> steps;
    for (const FeetPoints& f : feet) steps.push_back({{f.LeftX, f.LeftY}, {f.RightX, f.RightY}});
    std::vector<BodyPlace> places;
    for (const WalkStep& step : PlantedFootWalk(steps, mode)) places.push_back({step.Body.X, step.Body.Y});
    return places;
  };
}

}  // namespace

AnimationController::AnimationController(frmMain& main, LargeViewController& large, AppState& state,
                                         PartEditorController& parts, GenomeController& genomes,
                                         PoseController& poses, LogSink& log, PictureSaveFolder& saves,
                                         std::function<void()> make)
    : main_(main),
      large_(large),
      state_(state),
      parts_(parts),
      genomes_(genomes),
      poses_(poses),
      log_(log),
      saves_(saves),
      make_(std::move(make)),
      timer_(new QTimer(this)) {
  ResetRenderTables(tables_);
  AskAnimationPath = [this] {
    return AskSaveFile(&main_, "Save animation", QString::fromStdString(Utf8FromPath(saves_.StartFolder())),
                       {{"Animated GIF (*.gif)", "gif"},
                        {"Animated WebP (*.webp)", "webp"},
                        {"PNG sprite sheet (*.png)", "png"}});
  };
  ShowMessage = [this](const QString& message) { QMessageBox::warning(&main_, "Kavelstrum", message); };

  frmLargeView& window = large_.Window();
  // A tool bar: what does not fit a narrow window goes behind its extension arrow.
  auto* row = new QToolBar(&window);
  bar_ = row;
  bar_->setObjectName("barAnimation");
  row->setMovable(false);
  row->setFloatable(false);
  // The helpers parent each control to the bar and give it an object name by which it can be
  // found.
  auto button = [this, row](const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, bar_);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);  // Space and '.' stay the bar's keys
    row->addWidget(b);
    return b;
  };
  auto check = [this, row](const char* name, const QString& text, bool on, const QString& tip) {
    auto* c = new QCheckBox(text, bar_);
    c->setObjectName(name);
    c->setChecked(on);
    c->setToolTip(tip);
    c->setFocusPolicy(Qt::NoFocus);
    row->addWidget(c);
    return c;
  };
  auto label = [this, row](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, bar_);
    l->setBuddy(buddy);
    l->setContentsMargins(6, 0, 2, 0);
    row->addWidget(l);
    row->addWidget(buddy);
  };
  play_ = button("cmdPlay", "Play", "Play or pause the gait (Space)");
  step_ = button("cmdStep", "Step", "Show the next step (.)");
  still_ = button("cmdStill", "Still", "Show the main window's picture again");
  gait_ = new QComboBox(bar_);
  gait_->setObjectName("cmbGait");
  gait_->setToolTip("The gait (walking cycle) of the genome to play");
  gait_->setFocusPolicy(Qt::NoFocus);
  label("Gait:", gait_);
  walk_ = new QComboBox(bar_);
  walk_->setObjectName("cmbWalk");
  walk_->addItems({"In place", "Across"});
  walk_->setToolTip("Walk in place, or across the picture on the foot that stays on the ground");
  walk_->setFocusPolicy(Qt::NoFocus);
  row->addSeparator();
  row->addWidget(walk_);
  delay_ = new QSpinBox(bar_);
  delay_->setObjectName("spnStepTime");
  delay_->setRange(20, 2000);
  delay_->setSingleStep(10);
  delay_->setValue(kGameStepMs);
  delay_->setSuffix(" ms");
  delay_->setToolTip("How long each step shows; 100 ms in the game");
  label("Step:", delay_);
  // The spin box is the one control here left able to take the keyboard focus, so eventFilter has
  // to keep Space and '.' working as shortcuts.
  delay_->installEventFilter(this);
  loop_ = check("chkLoop", "Loop", true, "Start the cycle again after its last step");
  blink_ = check("chkBlink", "Blink", false, "Close the eyes for one step in every 30");
  inBetween_ = check("chkInBetween", "In-between poses", false,
                     "Put poses between two poses whose angles differ by more than one");
  row->addSeparator();
  usePose_ = button("cmdUsePose", "Use this pose", "Put the step's poses into the parts and draw them");
  if (auto* layout = qobject_cast<QVBoxLayout*>(window.layout())) layout->insertWidget(1, bar_);
  // The step and pose shown, at the right of the status line.
  stepText_ = new QLabel(&window);
  stepText_->setObjectName("lblAnimationStep");
  // Room for a long text is reserved up front, so that the status line does not shift as the step
  // numbers change.
  stepText_->setMinimumWidth(stepText_->fontMetrics().horizontalAdvance(QString::fromUtf8("Step 88 of 88 \u00b7 pose 888 (no gene)")));
  window.ui()->sbLargeView->addPermanentWidget(stepText_);

  // These actions sit in no menu here; adding them to the window is what makes their shortcuts
  // work while it is active.
  auto key = [&window](const char* name, const QString& text, QKeySequence sequence) {
    auto* action = new QAction(text, &window);
    action->setObjectName(name);
    action->setShortcut(sequence);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
  };
  connect(key("actPlayPause", "Play / Pause", QKeySequence(Qt::Key_Space)), &QAction::triggered, this,
          &AnimationController::PlayOrPause);
  connect(key("actStep", "Next step", QKeySequence(Qt::Key_Period)), &QAction::triggered, this,
          &AnimationController::Step);
  connect(play_, &QPushButton::clicked, this, &AnimationController::PlayOrPause);
  connect(step_, &QPushButton::clicked, this, &AnimationController::Step);
  connect(still_, &QPushButton::clicked, this, &AnimationController::Still);
  connect(usePose_, &QPushButton::clicked, this, &AnimationController::UsePose);
  connect(timer_, &QTimer::timeout, this, &AnimationController::Tick);
  connect(gait_, &QComboBox::currentIndexChanged, this, &AnimationController::SettingsChanged);
  connect(walk_, &QComboBox::currentIndexChanged, this, &AnimationController::SettingsChanged);
  connect(delay_, &QSpinBox::valueChanged, this, [this](int ms) {
    timer_->setInterval(ms);
    SettingsChanged();
  });
  // Looping changes no picture, so it goes straight to the player and the composed frames stay
  // good.
  connect(loop_, &QCheckBox::toggled, this, [this](bool on) { player_.SetLoop(on); });
  connect(blink_, &QCheckBox::toggled, this, &AnimationController::SettingsChanged);
  connect(inBetween_, &QCheckBox::toggled, this, &AnimationController::SettingsChanged);
  connect(poses_.FacingList(), &QComboBox::currentIndexChanged, this, &AnimationController::SettingsChanged);
  // A new picture in the main window (Make, a genome, another age) is a new creature to play.
  connect(main_.ui()->picImage, &CanvasWidget::changed, this, &AnimationController::SettingsChanged);
  connect(&genomes_, &GenomeController::changed, this, &AnimationController::FillGaits);
  connect(main_.ui()->cmbAge, &QComboBox::currentIndexChanged, this, &AnimationController::FillGaits);
  connect(main_.actSaveAnimation, &QAction::triggered, this, &AnimationController::SaveChosen);
  timer_->setInterval(kGameStepMs);
  // This has to come last: it reads the controls and ends in SettingsChanged, which uses the play
  // button and the step text.
  FillGaits();
}

AnimationController::~AnimationController() = default;

// Reads the controls afresh on each call. An empty gait list has no current data and counts as
// gait 0.
AnimationOptions AnimationController::Options() const {
  AnimationOptions options;
  options.Gait = gait_->currentData().isValid() ? gait_->currentData().toInt() : 0;
  options.Mode = walk_->currentIndex() == 1 ? WalkMode::Across : WalkMode::InPlace;
  options.DelayMs = delay_->value();
  options.Loop = loop_->isChecked();
  options.Blink = blink_->isChecked();
  options.InBetween = inBetween_->isChecked();
  options.Facing = poses_.Facing();
  return options;
}

// Refills the gait list from the current genes and keeps the chosen gait if it is still there.
// With gait 3 chosen and only 0 and 1 on offer, gait 0 is taken; without a gait 0, the first
// entry.
void AnimationController::FillGaits() {
  const PoseGenes genes = poses_.Genes();
  const QVariant chosen = gait_->currentData();
  {
    // Clearing and refilling would otherwise send index changes and run SettingsChanged on a
    // half-filled list. The single call at the end of this method stands in for them.
    const QSignalBlocker quiet(gait_);
    gait_->clear();
    for (const auto& [number, entries] : genes.Gaits) gait_->addItem(QString::number(number), number);
    int at = gait_->findData(chosen.isValid() ? chosen : QVariant(0));
    if (at < 0) at = gait_->findData(0);
    gait_->setCurrentIndex(std::max(at, 0));
  }
  const bool playable = !genes.Gaits.empty();
  // The play button's enabled state is also what Step, PlayOrPause and SettingsChanged ask to
  // learn whether there is a gait to play.
  for (QWidget* control : std::initializer_list<QWidget*>{play_, step_, gait_, usePose_}) control->setEnabled(playable);
  if (!playable) {
    // An open genome may have no gaits at the age chosen: opening a genome would not help then.
    stepText_->setText(genomes_.Link().InForce()
                           ? QString("The genome has no gaits at this age")
                           : QString::fromUtf8("Open a genome (File \u203a Open genome\u2026) to play its gaits"));
  }
  SettingsChanged();
}

// Without a frame on screen this only marks the frames as stale, so several changes in a row cost
// no composing. With one, it rebuilds at once and carries on near the same step.
void AnimationController::SettingsChanged() {
  built_ = false;
  if (showing_) {
    // Both are read before Build hands the player a new plan.
    const size_t index = player_.Index();
    const bool playing = player_.Playing();
    Build();
    while (player_.Index() < index && player_.Index() + 1 < player_.Plan().Steps.size()) player_.Next();
    // This has to come before Show, which ends in ShowPlaying: that stops the timer if the player
    // is not playing, and nothing here would start it again.
    if (playing) player_.Play();
    Show();
  } else if (!stepText_->text().isEmpty() && play_->isEnabled()) {
    // What is left in the status line belongs to the old settings. With the play button disabled
    // the text stays, because it is the hint FillGaits has just set.
    stepText_->clear();
  }
}

// Makes the plan and its frames together, so that frame i always belongs to step i of the player's
// plan.
void AnimationController::Build() {
  AnimationOptions options = Options();
  // The player blinks by the steps it shows, whatever the cycle: it plays one cycle round.
  const bool blink = options.Blink;
  options.Blink = false;
  player_.SetPlan(PlanGait(poses_.Genes(), PoseStateOfParts(state_.PartSettingsTable), options), options.Loop);
  player_.SetBlink(blink);
  if (player_.Playable()) {
    AnimationSource source{state_, tables_, log_, true};
    frames_ = ComposeAnimation(PosedSteps(player_.Plan(), state_.PartSettingsTable, main_.ReadGlobalSettings()),
                               PlantedFoot(options.Mode), StepDelays(player_.Plan()), true, source);
  } else {
    frames_ = AnimationPictures{};
  }
  // If composing failed, the counts differ, and an empty plan keeps the player's index from being
  // used on frames that do not exist. The reason stays in `frames_.Problem`, where Show looks
  // first.
  if (frames_.Frames.size() != player_.Plan().Steps.size()) player_.SetPlan(AnimationPlan{}, options.Loop);
  // The closed-eye picture was drawn to match the old frames.
  blinkFrame_ = QImage();
  built_ = true;
}

// Needs a playable plan, since the index is used unchecked. The pointer leads into `frames_` or to
// `blinkFrame_`, so it holds only until the next Build or the next blink drawn.
const QImage* AnimationController::ShownFrame() {
  const size_t index = player_.Index();
  if (!player_.Blinking() || index >= frames_.BodyOnFrame.size()) return &frames_.Frames[index];
  // The step with the eyes closed, where the step stands.
  AnimationPlan step;
  // A plan of just this one step, with the eyes closed, is posed like any other and yields the
  // single creature drawn below.
  step.Steps.push_back(*player_.Current());
  step.Steps.back().Blink = true;
  const std::vector<PosedCreature> closed = PosedSteps(step, state_.PartSettingsTable, main_.ReadGlobalSettings());
  AnimationSource source{state_, tables_, log_, true};
  std::string problem;
  // The body place and picture size are those of the open-eyed frame, so the creature does not
  // jump when it blinks.
  if (!DrawFrame(closed.front(), frames_.BodyOnFrame[index], frames_.Frames[index].size(), true, source, blinkFrame_,
                 problem)) {
    // A blink that cannot be drawn is skipped without a message; playing goes on with the open
    // eyes.
    return &frames_.Frames[index];
  }
  return &blinkFrame_;
}

// Brings the window, status text, timer and play button in line with the player. If nothing can be
// played, the window gets no frame and the reason is shown instead.
void AnimationController::Show() {
  if (!player_.Playable()) {
    large_.ShowFrame(nullptr);
    showing_ = false;
    timer_->stop();
    const std::string why = !frames_.Problem.empty() ? frames_.Problem : player_.Plan().Problem;
    stepText_->setText(QString::fromStdString(why.empty() ? "nothing to play" : "Cannot play: " + why));
    ShowPlaying();
    return;
  }
  showing_ = true;
  large_.ShowFrame(ShownFrame());
  stepText_->setText(QString::fromStdString(player_.StatusText()));
  // Each step shows for its own time: in-between poses share their pose's.
  if (const AnimationStep* step = player_.Current()) timer_->setInterval(std::max(1, step->DelayMs));
  ShowPlaying();
}

// Sets the caption and can stop the timer, but never starts it; only PlayOrPause does that.
void AnimationController::ShowPlaying() {
  play_->setText(player_.Playing() ? "Pause" : "Play");
  if (!player_.Playing()) timer_->stop();
}

void AnimationController::Step() {
  // The shortcut's action stays enabled when the button is not, so the check is needed here too.
  if (!play_->isEnabled()) return;
  player_.Pause();
  if (!built_ || !showing_) {
    // The first step shows the cycle's first pose.
    if (!built_) Build();
    Show();
    return;
  }
  // Only a frame that is already on screen is stepped past.
  player_.Next();
  Show();
}

// Pausing leaves the current frame on screen. Starting composes the frames first if a setting has
// changed since the last Build.
void AnimationController::PlayOrPause() {
  if (!play_->isEnabled()) return;
  if (player_.Playing()) {
    player_.Pause();
    ShowPlaying();
    return;
  }
  if (!built_) Build();
  // The player starts before Show so that the caption becomes "Pause". Show also sets the timer's
  // interval to the delay of the step shown, which is why the timer starts after it.
  player_.Play();
  Show();
  if (player_.Playing()) timer_->start();
}

// Show sets the interval anew for the step it shows, so steps may last different times. If Next
// leaves the player no longer playing, Show also stops the timer.
void AnimationController::Tick() {
  if (!player_.Playing()) {
    timer_->stop();
    return;
  }
  player_.Next();
  Show();
}

// Takes the animation off the screen but keeps the plan and frames, so playing again needs no
// composing unless a setting changes meanwhile.
void AnimationController::Still() {
  player_.Pause();
  timer_->stop();
  showing_ = false;
  large_.ShowFrame(nullptr);
  stepText_->clear();
  ShowPlaying();
}

void AnimationController::UsePose() {
  const AnimationStep* step = showing_ ? player_.Current() : nullptr;
  if (!step) return;
  // The pose is copied because `step` only points to what the player holds.
  const PoseState pose = step->Pose;
  // Leaving the animation first clears `showing_`, so a change of the main picture only marks the
  // frames as stale instead of composing them all again.
  Still();
  // The table is changed first, because the part editor and the new picture are both to show the
  // new pose.
  PutPoseState(pose, state_.PartSettingsTable);
  parts_.ShowSelectedPart();
  make_();
}

bool AnimationController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == delay_ && event->type() == QEvent::ShortcutOverride) {
    // The box takes a number of milliseconds: a space or a point would be refused anyway, so the
    // box lets the window's shortcut have them.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Period) {
      // Qt offers a shortcut key to the focused widget first, and a widget that accepts the offer
      // keeps the key. Ignoring the event and returning true stops the spin box from seeing it, so
      // the shortcut fires.
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void AnimationController::SaveChosen() {
  const QString path = AskAnimationPath();
  // An empty path means that no file was chosen.
  if (!path.isEmpty()) SaveTo(path);
}

// Works from the current settings, whether or not anything is playing. Returns true only once the
// file is written; each failure shows its reason and returns false.
bool AnimationController::SaveTo(const QString& path) {
  const std::string name = path.toStdString();
  const std::optional<AnimationFormat> format = AnimationFormatOfName(name);
  if (!format) {
    ShowMessage("An animation is saved as .gif, .webp or .png (a sprite sheet).");
    return false;
  }
  // Unlike in Build, the blink stays in the options here: a file has no player to add it, so the
  // plan itself must hold the closed-eye steps.
  AnimationOptions options = Options();
  options.Steps = 0;  // one cycle (with the blink, whole cycles holding one)
  const AnimationPlan plan = PlanGait(poses_.Genes(), PoseStateOfParts(state_.PartSettingsTable), options);
  if (!plan.Problem.empty()) {
    ShowMessage(QString::fromStdString("Nothing to save: " + plan.Problem +
                                       (genomes_.Link().InForce() ? "." : " (open a genome to play its gaits).")));
    return false;
  }
  AnimationSource source{state_, tables_, log_, true};
  const AnimationWritten written =
      WriteComposedAnimation(name, *format, PosedSteps(plan, state_.PartSettingsTable, main_.ReadGlobalSettings()),
                             PlantedFoot(options.Mode), StepDelays(plan), true, source);
  // A problem with the frames is told apart from one with the file, since in the first case there
  // was nothing to write.
  if (!written.FramesProblem.empty()) {
    ShowMessage(QString::fromStdString("Nothing to save: " + written.FramesProblem + "."));
    return false;
  }
  if (!written.Done()) {
    // Both texts go into one arg call, so a "%2" inside the path is not taken for a place to fill.
    // Without an encoding problem the reason comes from the write error.
    ShowMessage(QString("%1 could not be written: %2")
                    .arg(path, QString::fromStdString(written.EncodeProblem.empty() ? written.WriteError.message()
                                                                                     : written.EncodeProblem)));
    return false;
  }
  // What the GIF had to give up is said, as the console says it.
  QStringList notes;
  for (const std::string& line : GifReportLines(written.Gif, written.Frames)) {
    log_.dLog(2, name + ": " + line);
    notes << QString::fromStdString(line) + ".";
  }
  // Reached only after a successful write, so a failed save is not passed on to the save folder.
  saves_.Saved(PathFromUtf8(name));
  const std::string said = SavedText(PathFromUtf8(name));
  log_.dLog(2, said);
  main_.ui()->sbStatus->showMessage(QString::fromStdString(said), kSavedShownMs);
  // The box appears only if there are notes; a save without any is told in the log and status line
  // alone.
  if (!notes.isEmpty()) ShowMessage(QString("%1 was saved: %2").arg(path, notes.join(' ')));
  return true;
}

}  // namespace kav

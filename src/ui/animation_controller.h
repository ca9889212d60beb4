// Binds the large view's animation bar and File › "Save animation…": the genome's gaits played in
// the large view from the pose the main window shows. Play / Pause (Space), Step (the '.' key,
// one step at a time, so that the animation can be driven without a clock), Still (back to the
// main window's picture), the gait (the gait numbers the genome in force has, 0 by default),
// walking in place or across, the time a step shows (100 ms as in the game), loop, blink,
// in-between poses, the step and pose shown, and "Use this pose", which puts the step's poses into
// the parts (the main window's picture follows only then). With Blink ticked the player closes the
// eyes in every 30th step it shows. Playing changes neither the creature's
// settings nor a file. The rules are AnimationPlayer's and PlanGait's (editor/animation_plan.h);
// the frames are composed by output/animation_frames.h.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "core/app_state.h"
#include "core/services.h"
#include "editor/animation_plan.h"
#include "output/animation_frames.h"
#include "render/composition.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

namespace kav {

class frmMain;
class GenomeController;
class LargeViewController;
class PartEditorController;
class PoseController;
class PictureSaveFolder;

class AnimationController : public QObject {
  Q_OBJECT
 public:
  // `make` runs the "Make" command.
  AnimationController(frmMain& main, LargeViewController& large, AppState& state, PartEditorController& parts,
                      GenomeController& genomes, PoseController& poses, LogSink& log, PictureSaveFolder& saves,
                      std::function<void()> make);
  ~AnimationController() override;

  // The file dialog and the message box of "Save animation…"; tests replace them.
  std::function<QString()> AskAnimationPath;
  std::function<void(const QString& message)> ShowMessage;

  QWidget* Bar() const { return bar_; }
  const AnimationPlayer& Player() const { return player_; }
  const AnimationPictures& Frames() const { return frames_; }
  bool ShowingStep() const { return showing_; }
  // The options the bar's controls give.
  AnimationOptions Options() const;

  // The bar's commands, as its buttons and keys run them.
  void PlayOrPause();
  void Step();
  void Still();
  void UsePose();
  // "Save animation…": the file dialog, then SaveTo.
  void SaveChosen();
  // Writes one cycle of the bar's gait to `path` (.gif, .webp or .png), or with Blink ticked as
  // many whole cycles as hold one blink; false after a message. What a GIF had to give up (colours,
  // time) is said in a message after the file is written.
  bool SaveTo(const QString& path);

 protected:
  // Space and '.' stay the bar's keys while the Step box has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Show();
  void Tick();
  void FillGaits();
  void SettingsChanged();
  void ShowPlaying();
  // The frame of the step shown: with the eyes closed when the player blinks in it.
  const QImage* ShownFrame();

  frmMain& main_;
  LargeViewController& large_;
  AppState& state_;
  PartEditorController& parts_;
  GenomeController& genomes_;
  PoseController& poses_;
  LogSink& log_;
  PictureSaveFolder& saves_;
  std::function<void()> make_;
  RenderTables tables_;
  AnimationPlayer player_;
  AnimationPictures frames_;
  QImage blinkFrame_;  // the step shown with its eyes closed
  bool built_ = false;
  bool showing_ = false;

  QWidget* bar_;
  QPushButton* play_;
  QPushButton* step_;
  QPushButton* still_;
  QComboBox* gait_;
  QComboBox* walk_;
  QSpinBox* delay_;
  QCheckBox* loop_;
  QCheckBox* blink_;
  QCheckBox* inBetween_;
  QLabel* stepText_;
  QPushButton* usePose_;
  QTimer* timer_;
};

}  // namespace kav

// The pictures of an animation: every step composed as "Make" composes the creature (each step's
// part settings and global settings as the caller posed them), the steps laid out by a walk rule
// (the planted foot of editor/walk_layout.h), and each step's creature put on a frame
// as large as every step's reach together, so that all frames have one size and the creature
// stands where the walk puts it. Without transparency a frame is black where nothing is drawn, as
// a composed picture is; with it, such pixels are fully transparent.
//
// The frames are sized before anything is drawn: every step is first measured (its parts laid out
// and placed, no image decoded), and frames whose side would pass the picture limit, or whose
// pixels together would take more than one picture may (core/picture_limits.h, 256 MiB), are
// refused then. Each step is then drawn straight onto its frame, one frame at a time, so that a
// writer can take the frames one by one (output/animation_files.h) and hold none of them.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "render/composition.h"

namespace kav {

// The feet's contact points (point 1 of the Left and Right foot), from the Body's origin.
struct FeetPoints {
  int32_t LeftX = 0, LeftY = 0, RightX = 0, RightY = 0;
};

// A place in the animation's world: where a step's Body origin stands.
struct BodyPlace {
  int32_t X = 0, Y = 0;
};

// One step's creature composed alone: its picture (Format_ARGB32, transparent where nothing was
// drawn) and where the Body's origin and the feet's contact points are in it.
struct StepPicture {
  QImage Picture;
  BodyPlace Body;  // in the picture
  FeetPoints Feet;
  bool Drawn = false;
  std::string Problem;  // why nothing was drawn when something was there to draw (no memory); else empty
};

// Where each step's Body stands, from the feet of every step.
using WalkRule = std::function<std::vector<BodyPlace>(const std::vector<FeetPoints>&)>;

// What the compositions read: the game's tables, the composition's own tables (a set of its own,
// so that the window's image cache is not disturbed), the log for what is missing, and whether to
// use the image cache.
struct AnimationSource {
  const AppState& state;
  RenderTables& tables;
  LogSink& log;
  bool useCache = true;
};

// The creature of `parts` and `globals` composed once (the global offsets are not used: the frame
// places the creature).
StepPicture ComposeStep(const PartSettingsTableType& parts, const GlobalSettings& globals, AnimationSource& source);

// Where every step stands on frames of one size, found without drawing.
struct FrameLayout {
  QSize Size;                         // every frame's
  std::vector<BodyPlace> Walk;        // where each step's Body stands in the world
  std::vector<BodyPlace> BodyOnFrame; // where each step's Body origin lies on its frame
  std::string Problem;                // why there can be no frames (nothing drawn, beyond a limit); else empty
  // What measuring each step logged: drawing the step does not log the same lines again, so the
  // composition of a step is told once, as when it was composed in one go.
  std::vector<std::vector<std::pair<int32_t, std::string>>> MeasuredLines;
};

// Every step measured (nothing decoded or drawn) and laid out by `walk`. The frames are refused,
// with a Problem that names the limit they pass, when a side would pass the picture limit or when
// `frames` frames together (every step's when 0) would take more than one picture may.
FrameLayout LayOutFrames(const std::vector<PosedCreature>& steps, const WalkRule& walk, AnimationSource& source,
                         size_t frames = 0);

// The creature of `step` drawn onto `frame` (Format_ARGB32 of the layout's size, made when it is
// not) with its Body origin at `body`: the frame is first cleared to black, or with `transparent`
// to fully transparent pixels. False with the reason in `problem` when the frame cannot be made.
bool DrawFrame(const PosedCreature& step, BodyPlace body, QSize size, bool transparent, AnimationSource& source,
               QImage& frame, std::string& problem);

// Each step's frame drawn in turn into one picture and handed to `take` with its index; the
// picture is drawn over for the next step, so `take` copies what it keeps. False at the first
// frame that cannot be drawn (the reason in `problem`) or that `take` refuses (its reason).
using FrameTaker = std::function<bool(const QImage& frame, size_t index, std::string& problem)>;
bool DrawFrames(const std::vector<PosedCreature>& steps, const FrameLayout& layout, bool transparent,
                AnimationSource& source, const FrameTaker& take, std::string& problem);

struct AnimationPictures {
  std::vector<QImage> Frames;  // Format_ARGB32, all of one size
  std::vector<int> DelaysMs;   // how long each frame shows
  std::vector<BodyPlace> Walk;  // where each step's Body stands
  std::vector<BodyPlace> BodyOnFrame;  // where each step's Body origin lies on its frame
  bool Transparent = false;
  std::string Problem;  // why there are no frames (nothing drawn, beyond the picture limit); else empty
};

// Every step composed, laid out by `walk`, step i shown for `delaysMs[i]`; all frames kept.
AnimationPictures ComposeAnimation(const std::vector<PosedCreature>& steps, const WalkRule& walk,
                                   const std::vector<int>& delaysMs, bool transparent, AnimationSource& source);

}  // namespace kav

// The pictures of an animation: every step composed as "Make" composes the creature (each step's
// part settings and global settings as the caller posed them), the steps laid out by a walk rule
// (the planted foot of editor/walk_layout.h), and each step's creature put on a frame
// as large as every step's reach together, so that all frames have one size and the creature
// stands where the walk puts it. Without transparency a frame is black where nothing is drawn, as
// a composed picture is; with it, such pixels are fully transparent.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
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

struct AnimationPictures {
  std::vector<QImage> Frames;  // Format_ARGB32, all of one size
  std::vector<int> DelaysMs;   // how long each frame shows
  std::vector<BodyPlace> Walk;  // where each step's Body stands
  bool Transparent = false;
  std::string Problem;  // why there are no frames (nothing drawn, beyond the picture limit); else empty
};

// Every step composed, laid out by `walk`, each shown for `delayMs`.
AnimationPictures ComposeAnimation(const std::vector<PosedCreature>& steps, const WalkRule& walk, int delayMs,
                                   bool transparent, AnimationSource& source);

}  // namespace kav

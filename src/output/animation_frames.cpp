#include "output/animation_frames.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/picture_limits.h"
#include "output/canvas.h"
#include "output/extent_target.h"
#include "output/size_mode.h"

namespace kav {

namespace {

// The game's part numbers of the feet, whose point 1 touches the ground.
constexpr int kLeftFootPart = 4;
constexpr int kRightFootPart = 7;

}  // namespace

StepPicture ComposeStep(const PartSettingsTableType& parts, const GlobalSettings& globals, AnimationSource& source) {
  GlobalSettings placed = globals;
  placed.GlobalXOffset = placed.GlobalYOffset = 0;
  Canvas canvas;
  canvas.Erase();
  ExtentTarget target(canvas);
  QuietServices services;
  SilentProgress progress;
  const bool useCache = source.useCache;
  CompositionEnvironment environment{source.log, services, progress, [placed] { return placed; },
                                     [useCache] { return useCache; }};
  CompositionLayout layout;
  DrawNorn(parts, source.state, source.tables, target, environment, &layout);
  StepPicture step;
  if (!layout.BodyPlaced || target.Empty) return step;
  step.Drawn = true;
  step.Picture = canvas.TransparentPicture();
  step.Body = BodyPlace{layout.BodyX, layout.BodyY};
  step.Feet = FeetPoints{layout.Point1[kLeftFootPart][0] - layout.BodyX, layout.Point1[kLeftFootPart][1] - layout.BodyY,
                         layout.Point1[kRightFootPart][0] - layout.BodyX,
                         layout.Point1[kRightFootPart][1] - layout.BodyY};
  return step;
}

AnimationPictures ComposeAnimation(const std::vector<PosedCreature>& settings, const WalkRule& walk, int delayMs,
                                   bool transparent, AnimationSource& source) {
  AnimationPictures out;
  out.Transparent = transparent;
  if (settings.empty()) {
    out.Problem = "nothing to play";
    return out;
  }
  std::vector<StepPicture> steps;
  std::vector<FeetPoints> feet;
  steps.reserve(settings.size());
  for (const PosedCreature& step : settings) {
    steps.push_back(ComposeStep(step.Parts, step.Globals, source));
    if (!steps.back().Drawn) {
      out.Problem = "nothing to draw in step " + std::to_string(steps.size());
      return out;
    }
    feet.push_back(steps.back().Feet);
  }
  out.Walk = walk(feet);
  if (out.Walk.size() != steps.size()) {
    out.Problem = "the walk places " + std::to_string(out.Walk.size()) + " of " + std::to_string(steps.size()) +
                  " steps";
    return out;
  }

  // Where each step's picture goes in the world, and the frame that holds them all.
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  std::vector<std::pair<int64_t, int64_t>> at;
  for (size_t i = 0; i < steps.size(); ++i) {
    const int64_t x = int64_t{out.Walk[i].X} - steps[i].Body.X;
    const int64_t y = int64_t{out.Walk[i].Y} - steps[i].Body.Y;
    at.emplace_back(x, y);
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + steps[i].Picture.width());
    bottom = std::max(bottom, y + steps[i].Picture.height());
  }
  const int64_t width = right - left, height = bottom - top;
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height * 4 * static_cast<int64_t>(steps.size()) > kMaxPictureBytes) {
    out.Problem = "the frames would be larger than any picture the program makes";
    return out;
  }
  const QRgb empty = transparent ? 0u : 0xFF000000u;
  for (size_t i = 0; i < steps.size(); ++i) {
    QImage frame(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (frame.isNull()) {
      out.Frames.clear();
      out.Problem = "no memory for the frames";
      return out;
    }
    frame.fill(empty);
    const QImage& picture = steps[i].Picture;
    const int dx = static_cast<int>(at[i].first - left), dy = static_cast<int>(at[i].second - top);
    for (int y = 0; y < picture.height(); ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      QRgb* to = reinterpret_cast<QRgb*>(frame.scanLine(dy + y)) + dx;
      for (int x = 0; x < picture.width(); ++x) {
        if (qAlpha(from[x]) != 0) to[x] = from[x];
      }
    }
    out.Frames.push_back(std::move(frame));
    out.DelaysMs.push_back(delayMs);
  }
  return out;
}

}  // namespace kav

/*
 * Composes the steps of an animation into frames of one size that share one world. LayOutFrames
 * goes first: it measures each step without drawing, lets the walk rule place the Body origins
 * from the feet, and takes the smallest frame that holds all the pictures. DrawFrames then needs
 * that layout with the same steps, and draws them one after another into a single reused image
 * handed to a callback. ComposeAnimation is such a callback's user that keeps copies, while
 * ComposeStep draws one step on a canvas of its own. The log lines of the measuring travel in the
 * layout, so that drawing does not repeat them.
 */
#include "output/animation_frames.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/picture_limits.h"
#include "output/canvas.h"
#include "output/extent_target.h"
#include "output/size_mode.h"

namespace kav {

namespace {

// The game's part numbers of the feet, whose point 1 touches the ground.
constexpr int kLeftFootPart = 4;
constexpr int kRightFootPart = 7;

constexpr int64_t kMiB = int64_t{1024} * 1024;

// The creature's size by the size mode rule of a composition's extent, as the canvas would take it.
CanvasSizing SizingOf(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX, double globalY) {
  SizeModeInput input;
  input.Extent = CanvasExtent{left, top, right, bottom};
  input.GlobalXOffset = globalX;
  input.GlobalYOffset = globalY;
  return SizeModeRule(input);
}

// A composition's target that only measures: the size its canvas would take; nothing is drawn.
class MeasureTarget : public CompositionTarget {
 public:
  void SetPixel(int32_t, int32_t, uint32_t) override {}
  void SetPixels(int32_t, int32_t, const uint32_t*, int32_t) override {}
  void Refresh() override {}
  bool PersistentImage() const override { return true; }
  void SetPersistentImage(bool) override {}
  void Erase() override {}
  // Tells the composition that pixels are of no use here; the empty setters above ignore those
  // that come anyway.
  bool WantsPixels() const override { return false; }
  std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX,
                                         double globalY, bool) override {
    const CanvasSizing sizing = SizingOf(left, top, right, bottom, globalX, globalY);
    // Empty starts as true, so a composition that never gets as far as its size counts as empty
    // too. Size means something only when Empty is false.
    Empty = sizing.Width <= 0 || sizing.Height <= 0;
    if (!Empty) Size = QSize(sizing.Width, sizing.Height);
    return std::nullopt;
  }
  bool Empty = true;
  QSize Size;
};

// A composition's target that draws onto a frame, moved so that the Body's origin lands at `body`
// (with no global offsets the composition puts it at minus the extent's top left corner). Pixels
// off the frame are dropped.
class FrameTarget : public CompositionTarget {
 public:
  // The frame is held by reference and must outlive the target.
  FrameTarget(QImage& frame, BodyPlace body) : frame_(frame), body_(body) {}
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { SetPixels(x, y, &colour, 1); }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    const int64_t row = int64_t{y} + dy_;
    if (row < 0 || row >= frame_.height() || count <= 0) return;
    const int64_t start = int64_t{x} + dx_;
    // Cuts the run to the frame's columns. On a frame 100 wide, 10 pixels starting at -3 give
    // first 0 and end 7, and reading begins at the fourth colour. The sums are in 64 bits so that
    // a far-off position cannot wrap round into the frame.
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(start + count, frame_.width());
    if (first >= end) return;
    QRgb* line = reinterpret_cast<QRgb*>(frame_.scanLine(static_cast<int>(row)));
    const uint32_t* from = colours + (first - start);
    for (int64_t column = first; column < end; ++column) line[column] = QtPixel(*from++);
  }
  void Refresh() override {}
  bool PersistentImage() const override { return true; }
  void SetPersistentImage(bool) override {}
  void Erase() override {}
  std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t, int32_t, double, double, bool) override {
    // The composition puts the Body at -left, so adding body_.X + left brings it to body_.X. With
    // left at -20 and body_.X at 50 the shift is 30, and the Body, drawn at 20, lands at 50.
    // Pixels sent before this call would not be moved.
    dx_ = int64_t{body_.X} + left;
    dy_ = int64_t{body_.Y} + top;
    return std::nullopt;
  }

 private:
  QImage& frame_;
  BodyPlace body_;
  int64_t dx_ = 0, dy_ = 0;
};

// A step measured: the size of its own picture, where its Body origin lies in it, its feet.
struct MeasuredStep {
  // While this is false the other fields hold nothing of use.
  bool Drawn = false;
  QSize Size;
  BodyPlace Body;
  FeetPoints Feet;
};

// Works on a copy of the globals with both offsets set to 0. MeasureStep and FrameTarget both
// count on this: with an offset left in, the Body would not lie where the layout expects it. The
// lambdas hold their values by copy, so they do not refer back to the arguments.
CompositionEnvironment QuietEnvironment(LogSink& log, QuietServices& services, SilentProgress& progress,
                                        const GlobalSettings& globals, bool useCache) {
  GlobalSettings placed = globals;
  placed.GlobalXOffset = placed.GlobalYOffset = 0;
  return CompositionEnvironment{log, services, progress, [placed] { return placed; },
                                [useCache] { return useCache; }};
}

// Runs the same composition as the drawing, with a target that takes no pixels, so that the
// measured size and the later picture follow the same rules.
MeasuredStep MeasureStep(const PosedCreature& step, AnimationSource& source) {
  QuietServices services;
  SilentProgress progress;
  const CompositionEnvironment environment =
      QuietEnvironment(source.log, services, progress, step.Globals, source.useCache);
  MeasureTarget target;
  CompositionLayout layout;
  DrawNorn(step.Parts, source.state, source.tables, target, environment, &layout);
  MeasuredStep measured;
  if (!layout.BodyPlaced || target.Empty) return measured;
  measured.Drawn = true;
  measured.Size = target.Size;
  measured.Body = BodyPlace{layout.BodyX, layout.BodyY};
  // The feet are given relative to the Body origin: a foot at 34 with the Body at 20 becomes 14.
  // This makes steps comparable although their pictures begin at different places.
  measured.Feet = FeetPoints{layout.Point1[kLeftFootPart][0] - layout.BodyX,
                             layout.Point1[kLeftFootPart][1] - layout.BodyY,
                             layout.Point1[kRightFootPart][0] - layout.BodyX,
                             layout.Point1[kRightFootPart][1] - layout.BodyY};
  return measured;
}

// The lines a step's measuring logged are not logged again when the step is drawn: the
// composition says them once a step, as it always did.
class OnceMoreLog : public LogSink {
 public:
  OnceMoreLog(LogSink& to, std::vector<std::pair<int32_t, std::string>> said) : to_(to), said_(std::move(said)) {}
  void dLog(int32_t level, const std::string& message) override {
    const auto found = std::find(said_.begin(), said_.end(), std::make_pair(level, message));
    if (found != said_.end()) {
      // One remembered line silences one repeat. If measuring said a line twice, the first two
      // repeats are dropped and a third is passed on.
      said_.erase(found);
      return;
    }
    to_.dLog(level, message);
  }

 private:
  LogSink& to_;
  std::vector<std::pair<int32_t, std::string>> said_;
};

// Passes every line on and keeps a copy.
class KeepingLog : public LogSink {
 public:
  explicit KeepingLog(LogSink& to) : to_(to) {}
  void dLog(int32_t level, const std::string& message) override {
    lines.emplace_back(level, message);
    to_.dLog(level, message);
  }
  std::vector<std::pair<int32_t, std::string>> lines;

 private:
  LogSink& to_;
};

// Rounds up, so an amount just over a whole number shows as the next one: 1.5 MiB reads as 2 MiB.
std::string Mebibytes(int64_t bytes) { return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB"; }

std::string FrameSizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

StepPicture ComposeStep(const PartSettingsTableType& parts, const GlobalSettings& globals, AnimationSource& source) {
  Canvas canvas;
  canvas.Erase();
  ExtentTarget target(canvas);
  QuietServices services;
  SilentProgress progress;
  const CompositionEnvironment environment = QuietEnvironment(source.log, services, progress, globals, source.useCache);
  CompositionLayout layout;
  DrawNorn(parts, source.state, source.tables, target, environment, &layout);
  StepPicture step;
  // Drawn stays false with an empty Problem when there is nothing to draw; a Problem is set only
  // when the picture could not be allocated.
  if (!layout.BodyPlaced || target.Empty) return step;
  step.Picture = canvas.TransparentPicture();
  if (step.Picture.isNull()) {
    step.Problem = "no memory for the picture of " + FrameSizeText(canvas.Width(), canvas.Height());
    return step;
  }
  step.Drawn = true;
  step.Body = BodyPlace{layout.BodyX, layout.BodyY};
  step.Feet = FeetPoints{layout.Point1[kLeftFootPart][0] - layout.BodyX, layout.Point1[kLeftFootPart][1] - layout.BodyY,
                         layout.Point1[kRightFootPart][0] - layout.BodyX,
                         layout.Point1[kRightFootPart][1] - layout.BodyY};
  return step;
}

// `frames` is the number of frames the byte limit is checked for; 0 stands for one for each step.
// The steps themselves are always measured once each, in order.
FrameLayout LayOutFrames(const std::vector<PosedCreature>& steps, const WalkRule& walk, AnimationSource& source,
                         size_t frames) {
  FrameLayout out;
  if (steps.empty()) {
    out.Problem = "nothing to play";
    return out;
  }
  std::vector<MeasuredStep> measured;
  std::vector<FeetPoints> feet;
  std::vector<std::vector<std::pair<int32_t, std::string>>> said;
  measured.reserve(steps.size());
  LogSink& log = source.log;
  for (const PosedCreature& step : steps) {
    // Lines reach the real log at once, while the copy kept for this step lets DrawFrames leave
    // them out later.
    KeepingLog keeping(log);
    AnimationSource measuring{source.state, source.tables, keeping, source.useCache};
    measured.push_back(MeasureStep(step, measuring));
    said.push_back(std::move(keeping.lines));
    if (!measured.back().Drawn) {
      out.Problem = "nothing to draw in step " + std::to_string(measured.size());
      return out;
    }
    feet.push_back(measured.back().Feet);
  }
  out.Walk = walk(feet);
  // The rule comes from the caller, and the loops below index its places by step, so a wrong
  // number has to end here.
  if (out.Walk.size() != steps.size()) {
    out.Problem = "the walk places " + std::to_string(out.Walk.size()) + " of " + std::to_string(steps.size()) +
                  " steps";
    return out;
  }

  // Where each step's own picture lies in the world, and the frame that holds them all.
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  for (size_t i = 0; i < steps.size(); ++i) {
    // A step's picture starts at its place in the walk less its Body's position in the picture.
    // Walk 100, Body 20 and width 60 cover 80 to 140; walk 130, Body 25 and width 70 cover 105 to
    // 175. The frame is then 95 wide, and the Bodies lie at 20 and 50 on it.
    const int64_t x = int64_t{out.Walk[i].X} - measured[i].Body.X;
    const int64_t y = int64_t{out.Walk[i].Y} - measured[i].Body.Y;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + measured[i].Size.width());
    bottom = std::max(bottom, y + measured[i].Size.height());
  }
  const int64_t width = right - left, height = bottom - top;
  // The sides are checked before they are multiplied, which keeps the byte count below from being
  // worked out with huge ones.
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    out.Problem = "the frames would be " + FrameSizeText(width, height) + ", and no picture may be longer than " +
                  std::to_string(kMaxPictureSide) + " pixels a side";
    return out;
  }
  const int64_t count = static_cast<int64_t>(frames > 0 ? frames : steps.size());
  // Four bytes a pixel over all frames together, since ComposeAnimation holds them all at once: 40
  // frames of 200 by 150 come to 4,800,000 bytes.
  const int64_t bytes = width * height * 4 * count;
  if (bytes > kMaxPictureBytes) {
    out.Problem = "the " + std::to_string(count) + " frames of " + FrameSizeText(width, height) + " would take " +
                  Mebibytes(bytes) + " together, more than the " + Mebibytes(kMaxPictureBytes) +
                  " one picture may take";
    return out;
  }
  out.Size = QSize(static_cast<int>(width), static_cast<int>(height));
  for (size_t i = 0; i < steps.size(); ++i) {
    out.BodyOnFrame.push_back(BodyPlace{static_cast<int32_t>(out.Walk[i].X - left),
                                        static_cast<int32_t>(out.Walk[i].Y - top)});
  }
  out.MeasuredLines = std::move(said);
  return out;
}

bool DrawFrame(const PosedCreature& step, BodyPlace body, QSize size, bool transparent, AnimationSource& source,
               QImage& frame, std::string& problem) {
  if (size.isEmpty()) {
    problem = "no frame to draw on";
    return false;
  }
  // The caller's image is used again when it already fits, so a run of frames allocates only once.
  if (frame.size() != size || frame.format() != QImage::Format_ARGB32) {
    frame = QImage(size, QImage::Format_ARGB32);
    if (frame.isNull()) {
      problem = "no memory for a frame of " + FrameSizeText(size.width(), size.height());
      return false;
    }
  }
  // Clears what the step before left, which FrameTarget's empty Erase would not do. The ground is
  // fully transparent or opaque black.
  frame.fill(transparent ? 0u : 0xFF000000u);
  QuietServices services;
  SilentProgress progress;
  const CompositionEnvironment environment =
      QuietEnvironment(source.log, services, progress, step.Globals, source.useCache);
  FrameTarget target(frame, body);
  DrawNorn(step.Parts, source.state, source.tables, target, environment);
  return true;
}

bool DrawFrames(const std::vector<PosedCreature>& steps, const FrameLayout& layout, bool transparent,
                AnimationSource& source, const FrameTaker& take, std::string& problem) {
  // A layout belongs to the steps it was made from, and only their number can be checked here.
  if (!layout.Problem.empty() || layout.BodyOnFrame.size() != steps.size()) {
    problem = layout.Problem.empty() ? "the frames were laid out for other steps" : layout.Problem;
    return false;
  }
  QImage frame;
  for (size_t i = 0; i < steps.size(); ++i) {
    // Each step gets its own log filter, so lines left over from one step cannot silence those of
    // another. A layout without kept lines lets everything through.
    OnceMoreLog once(source.log, i < layout.MeasuredLines.size() ? layout.MeasuredLines[i]
                                                                  : std::vector<std::pair<int32_t, std::string>>{});
    AnimationSource drawing{source.state, source.tables, once, source.useCache};
    if (!DrawFrame(steps[i], layout.BodyOnFrame[i], layout.Size, transparent, drawing, frame, problem)) return false;
    // The callback gets the one image that the next round draws over, so it must copy what it
    // wants to keep. False from it ends the run, and it may leave its reason in `problem`.
    if (!take(frame, i, problem)) return false;
  }
  return true;
}

AnimationPictures ComposeAnimation(const std::vector<PosedCreature>& steps, const WalkRule& walk,
                                   const std::vector<int>& delaysMs, bool transparent, AnimationSource& source) {
  AnimationPictures out;
  out.Transparent = transparent;
  if (delaysMs.size() != steps.size()) {
    out.Problem = "a delay for each of the " + std::to_string(steps.size()) + " steps is needed";
    return out;
  }
  const FrameLayout layout = LayOutFrames(steps, walk, source);
  // Copied before the problem is looked at, so a layout refused for its size still returns the
  // walk.
  out.Walk = layout.Walk;
  if (!layout.Problem.empty()) {
    out.Problem = layout.Problem;
    return out;
  }
  out.BodyOnFrame = layout.BodyOnFrame;
  out.Frames.reserve(steps.size());
  const bool drawn = DrawFrames(steps, layout, transparent, source,
                                [&out](const QImage& frame, size_t, std::string& problem) {
                                  // A copy of its own: the next step is drawn over `frame`.
                                  QImage kept = frame.copy();
                                  if (kept.isNull()) {
                                    problem = "no memory for the frames";
                                    return false;
                                  }
                                  out.Frames.push_back(std::move(kept));
                                  return true;
                                },
                                out.Problem);
  if (!drawn) {
    // A failure part of the way leaves no frames rather than some of them; the delays are filled
    // in only on success.
    out.Frames.clear();
    return out;
  }
  out.DelaysMs = delaysMs;
  return out;
}

}  // namespace kav

// The creature moving: the sample creature (the generated game folder build/sample-game, an adult
// male of breed A walking by its Meadow genome's gaits), as the large view and "Save animation"
// make it:
// - one step composed alone (DrawNorn on a canvas of its own, the frame's picture taken) and
//   painted at 8x as the large view paints it (the checkerboard, then the picture scaled with
//   crisp pixels); the goal is well inside the game's 100 ms a step: under 5 ms. Beside it, a
//   plain copy of the 8x picture's pixels ("x_copy");
// - saving one 8-step cycle (gait 1: every pose twice) walking across as "Save animation" saves it:
//   the 8 steps measured and laid out, then each drawn onto its frame and handed to the encoder
//   at once, the animated GIF encoded (goal under 200 ms), or the animated WebP (goal under
//   500 ms), without the write to the disk. Beside each, a plain copy of the 8 frames' pixels.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "datafiles/genome_file.h"
#include "editor/animation_plan.h"
#include "output/animation_files.h"
#include "output/animation_frames.h"
#include "sample_game.h"
#include "support/sample_creature.h"

namespace {

kav::WalkRule PlantedFoot(kav::WalkMode mode) {
  return [mode](const std::vector<kav::FeetPoints>& feet) {
    std::vector<kav::StepFeet> steps;
    for (const kav::FeetPoints& f : feet) steps.push_back({{f.LeftX, f.LeftY}, {f.RightX, f.RightY}});
    std::vector<kav::BodyPlace> places;
    for (const kav::WalkStep& step : kav::PlantedFootWalk(steps, mode)) places.push_back({step.Body.X, step.Body.Y});
    return places;
  };
}

struct Walker {
  Walker() : creature(SampleGame()) {
    creature.SetAll('A', 0, 1);
    const kav::GenomeReadResult read = kav::ReadGenomeFile(SampleGame() / "Genetics" / "norn.meadow.gen");
    if (read.genome) genes = kav::PoseGenesOf(*read.genome, kav::Sex::Male, 4, 1);
    kav::ResetRenderTables(tables);
  }
  kav::AnimationPlan Plan(int gait) {
    kav::AnimationOptions options;
    options.Gait = gait;
    return kav::PlanGait(genes, kav::PoseStateOfParts(creature.settings), options);
  }
  std::vector<kav::PosedCreature> Steps(int gait) { return kav::PosedSteps(Plan(gait), creature.settings, creature.globals); }
  kav::AnimationPictures Cycle() {
    kav::AnimationSource source{creature.fx.state, tables, creature.fx.log, true};
    return kav::ComposeAnimation(Steps(1), PlantedFoot(kav::WalkMode::Across), kav::StepDelays(Plan(1)), true, source);
  }
  kavtest::SampleCreature creature;
  kav::PoseGenes genes;
  kav::RenderTables tables;
};

// The large view's painting: the checkerboard, then the picture at `factor` with crisp pixels.
void Paint(const QImage& picture, int factor, QImage& onto, const QBrush& checker) {
  QPainter painter(&onto);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect target(0, 0, picture.width() * factor, picture.height() * factor);
  painter.fillRect(target, checker);
  painter.drawImage(target, picture);
}

QBrush Checker() {
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(0xFFC8C8C8u);
  QPainter painter(&tile);
  painter.fillRect(8, 0, 8, 8, QColor(0x98, 0x98, 0x98));
  painter.fillRect(0, 8, 8, 8, QColor(0x98, 0x98, 0x98));
  return QBrush(tile);
}

void BM_ComposeAndPaintOneStepAt8x(benchmark::State& state) {
  Walker walker;
  if (!walker.creature.Loaded() || walker.genes.Gaits.empty()) {
    state.SkipWithError("the sample game or its genome is missing");
    return;
  }
  const std::vector<kav::PosedCreature> steps = walker.Steps(0);
  kav::AnimationSource source{walker.creature.fx.state, walker.tables, walker.creature.fx.log, true};
  const QBrush checker = Checker();
  const kav::StepPicture first = kav::ComposeStep(steps[0].Parts, steps[0].Globals, source);
  QImage screen(first.Picture.width() * 8 + 64, first.Picture.height() * 8 + 64, QImage::Format_ARGB32_Premultiplied);
  size_t next = 0;
  auto step = [&] {
    const kav::PosedCreature& posed = steps[next++ % steps.size()];
    const kav::StepPicture picture = kav::ComposeStep(posed.Parts, posed.Globals, source);
    Paint(picture.Picture, 8, screen, checker);
    benchmark::DoNotOptimize(screen.constBits());
  };
  QImage copy(screen.size(), screen.format());
  const double stepSeconds = BestSeconds(step);
  const double copySeconds = BestSeconds([&] {
    std::memcpy(copy.bits(), screen.constBits(), static_cast<size_t>(screen.sizeInBytes()));
    benchmark::DoNotOptimize(copy.constBits());
  });
  for (auto _ : state) step();
  state.counters["ms_per_step"] = stepSeconds * 1e3;
  state.counters["x_copy"] = stepSeconds / copySeconds;
}
BENCHMARK(BM_ComposeAndPaintOneStepAt8x)->Unit(benchmark::kMillisecond);

void SaveCycle(benchmark::State& state, bool gif) {
  Walker walker;
  if (!walker.creature.Loaded() || walker.genes.Gaits.empty()) {
    state.SkipWithError("the sample game or its genome is missing");
    return;
  }
  std::string error;
  const std::vector<kav::PosedCreature> steps = walker.Steps(1);
  const std::vector<int> delays = kav::StepDelays(walker.Plan(1));
  auto save = [&] {
    kav::AnimationSource source{walker.creature.fx.state, walker.tables, walker.creature.fx.log, true};
    const kav::FrameLayout layout = kav::LayOutFrames(steps, PlantedFoot(kav::WalkMode::Across), source);
    const std::unique_ptr<kav::AnimationEncoder> encoder =
        kav::NewAnimationEncoder(gif ? kav::AnimationFormat::Gif : kav::AnimationFormat::WebP);
    encoder->Start(layout.Size, steps.size(), true, error);
    kav::DrawFrames(steps, layout, true, source,
                    [&](const QImage& frame, size_t i, std::string& problem) { return encoder->Add(frame, delays[i], problem); },
                    error);
    const std::string bytes = encoder->Finish(error);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
  };
  const kav::AnimationPictures pictures = walker.Cycle();
  std::vector<QImage> copies;
  for (const QImage& frame : pictures.Frames) copies.emplace_back(frame.size(), frame.format());
  const double saveSeconds = BestSeconds(save);
  const double copySeconds = BestSeconds([&] {
    for (size_t i = 0; i < copies.size(); ++i) {
      std::memcpy(copies[i].bits(), pictures.Frames[i].constBits(), static_cast<size_t>(copies[i].sizeInBytes()));
      benchmark::DoNotOptimize(copies[i].constBits());
    }
  });
  size_t bytes = 0;
  if (save() == 0) {
    state.SkipWithError(("the cycle could not be saved: " + error).c_str());
    return;
  }
  for (auto _ : state) bytes = save();
  state.counters["ms_per_cycle"] = saveSeconds * 1e3;
  state.counters["x_copy"] = saveSeconds / copySeconds;
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["frame_pixels"] = static_cast<double>(pictures.Frames[0].width() * pictures.Frames[0].height());
}

void BM_SaveEightStepCycleAsGif(benchmark::State& state) { SaveCycle(state, true); }
void BM_SaveEightStepCycleAsWebP(benchmark::State& state) { SaveCycle(state, false); }
BENCHMARK(BM_SaveEightStepCycleAsGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEightStepCycleAsWebP)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksOnTheSample(argc, argv); }

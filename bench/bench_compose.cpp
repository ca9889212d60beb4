// Composing a creature of 17 parts (the test fixture's creature at 12 times its size: parts of
// 24x24 to 144x120 pixels, 43,776 pixels in all, about as many as 17 parts of 50x50) on a canvas
// that keeps rows of 32-bit colours, as the window's picture does:
// - drawing every part from the image cache (DrawImage), beside a plain copy of as many pixels
//   ("x_copy": the goal is under 3 x) and beside the same rows copied one by one ("x_rows");
// - the whole DrawNorn with the cache on and nothing changed (every part a cache hit);
// - the whole DrawNorn with the cache off (every part decoded from its file; the goal is under 1 ms);
// - the sprite file lookups (FindSpriteName) alone that a composition makes, 17 parts x 2 passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "render/composition.h"
#include "render/sprite_naming.h"
#include "support/creature_fixture.h"

namespace {

// A canvas in memory: rows of 32-bit colours, spans copied in one go.
class Canvas : public kav::CompositionTarget {
 public:
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    if (y < 0 || y >= height_) return;
    int32_t from = std::max(0, -x), to = std::min(count, width_ - x);
    if (from < to)
      std::memcpy(&pixels_[static_cast<size_t>(y) * width_ + x + from], colours + from,
                  sizeof(uint32_t) * static_cast<size_t>(to - from));
  }
  void Refresh() override {}
  bool PersistentImage() const override { return true; }
  void SetPersistentImage(bool) override {}
  void Erase() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  bool ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double gx, double gy) override {
    const int32_t w = right - left + static_cast<int32_t>(gx), h = bottom - top + static_cast<int32_t>(gy);
    if (w < 0 || h < 0) return false;
    if (w != width_ || h != height_) {
      width_ = w;
      height_ = h;
      pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    }
    return true;
  }
  uint32_t* Data() { return pixels_.data(); }
  int32_t Width() const { return width_; }

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

constexpr int kScale = 12;

// The fixture's creature at 12 times its size with all 17 parts in the drawing order, in a game
// folder that, like an installed game's, has not changed for a while: the file lookups trust a
// remembered folder listing only when the folder has not changed in the last two seconds.
struct Creature {
  Creature() {
    fixture.AddBreed('B', 0, 4, kavtest::StandardCreature(kScale));
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::filesystem::path& folder : {fixture.dir.path(), fixture.game.Root(), fixture.game.ImagesDir(),
                                                fixture.game.BodyDataDir()})
      std::filesystem::last_write_time(folder, anHourAgo);
    // The folder the temporary folder was made in changed a moment ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (int part = 0; part < kav::kPartCount; ++part) fixture.Settings(part).Breed.assign(1, 'B');
    std::vector<int> order = kavtest::CreatureFixture::UncoveredOrder();
    fixture.SetOrder(0, {});
    for (size_t slot = 0; slot < order.size(); ++slot) fixture.state.ZOrderTable[0][slot] = order[slot];
    const kavtest::CreatureShape scaled = kavtest::StandardCreature(kScale);
    for (const kavtest::PartShape& shape : scaled.Parts)
      pixels += int64_t{shape.Width} * shape.Height;
  }
  void Compose() {
    kav::CompositionEnvironment env{fixture.log, fixture.services, fixture.progress,
                                    [this] { return fixture.globals; }, [this] { return useCache; }};
    kav::DrawNorn(fixture.state.PartSettingsTable, fixture.state, fixture.tables, canvas, env);
    fixture.log.lines.clear();
  }
  kavtest::CreatureFixture fixture;
  Canvas canvas;
  bool useCache = true;
  int64_t pixels = 0;  // of the 17 images
};

// Processor seconds of one call of `work`: the best of several batches of at least a millisecond.
template <typename Work>
double BestSeconds(Work work) {
  auto timed = [&](int calls) {
    std::clock_t start = std::clock();
    for (int i = 0; i < calls; ++i) work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  };
  int calls = 1;
  while (timed(calls) < 1e-3) calls *= 2;
  double best = 1e9;
  for (int batch = 0; batch < 15; ++batch) best = std::min(best, timed(calls) / calls);
  return best;
}

double CopySeconds(int64_t pixels) {
  std::vector<uint32_t> from(static_cast<size_t>(pixels), 0x123456u), to(static_cast<size_t>(pixels));
  return BestSeconds([&] {
    std::memcpy(to.data(), from.data(), sizeof(uint32_t) * from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}

void Report(benchmark::State& state, double seconds, double copySeconds) {
  state.counters["us"] = seconds * 1e6;
  state.counters["us_copy"] = copySeconds * 1e6;
  state.counters["x_copy"] = seconds / copySeconds;
}

// The parts drawn from the cache, each at (p, p). Besides the plain copy of as many pixels, the
// same rows copied one memcpy each onto the canvas give the lower bound of any drawing by row
// pieces ("x_rows").
void BM_DrawFromCache(benchmark::State& state) {
  Creature creature;
  creature.Compose();  // fills the cache and sizes the canvas
  kav::RenderTables& tables = creature.fixture.tables;
  auto draw = [&] {
    for (int p = 0; p < kav::kPartCount; ++p)
      kav::DrawImage(creature.canvas, p, p, tables.ImageCache[p], tables.SpriteFiles[p].Index[0],
                     creature.fixture.log);
    benchmark::DoNotOptimize(creature.canvas.Data());
    benchmark::ClobberMemory();
  };
  for (auto _ : state) draw();

  const kavtest::CreatureShape shape = kavtest::StandardCreature(kScale);
  std::vector<std::vector<uint32_t>> sources;
  for (const kavtest::PartShape& part : shape.Parts)
    sources.emplace_back(static_cast<size_t>(part.Width) * static_cast<size_t>(part.Height), 0x123456u);
  const size_t canvasWidth = static_cast<size_t>(creature.canvas.Width());
  auto rows = [&] {
    uint32_t* canvas = creature.canvas.Data();
    for (int p = 0; p < kav::kPartCount; ++p) {
      const size_t width = static_cast<size_t>(shape.Parts[p].Width);
      for (int r = 0; r < shape.Parts[p].Height; ++r)
        std::memcpy(canvas + (static_cast<size_t>(p + r)) * canvasWidth + static_cast<size_t>(p),
                    sources[p].data() + static_cast<size_t>(r) * width, sizeof(uint32_t) * width);
    }
    benchmark::DoNotOptimize(canvas);
    benchmark::ClobberMemory();
  };
  const double seconds = BestSeconds(draw), rowSeconds = BestSeconds(rows);
  Report(state, seconds, CopySeconds(creature.pixels));
  state.counters["us_rows"] = rowSeconds * 1e6;
  state.counters["x_rows"] = seconds / rowSeconds;
  state.counters["pixels"] = static_cast<double>(creature.pixels);
}

void BM_ComposeFromCache(benchmark::State& state) {
  Creature creature;
  creature.Compose();
  for (auto _ : state) creature.Compose();
  Report(state, BestSeconds([&] { creature.Compose(); }), CopySeconds(creature.pixels));
}

void BM_ComposeFromDisk(benchmark::State& state) {
  Creature creature;
  creature.useCache = false;
  creature.Compose();
  for (auto _ : state) creature.Compose();
  Report(state, BestSeconds([&] { creature.Compose(); }), CopySeconds(creature.pixels));
}

// The sprite file lookups of one composition: FindSpriteName for each of the 17 parts in both passes.
void BM_FindSpriteNames(benchmark::State& state) {
  Creature creature;
  const std::string folder = creature.fixture.state.C3Dir + creature.fixture.state.ImagesSubdir;
  auto find = [&] {
    for (int pass = 0; pass < 2; ++pass)
      for (int p = 0; p < kav::kPartCount; ++p) benchmark::DoNotOptimize(kav::FindSpriteName(folder, p, 4, 1, 0));
  };
  for (auto _ : state) find();
  state.counters["us"] = BestSeconds(find) * 1e6;
}

}  // namespace

BENCHMARK(BM_FindSpriteNames);
BENCHMARK(BM_DrawFromCache);
BENCHMARK(BM_ComposeFromCache);
BENCHMARK(BM_ComposeFromDisk);
// The game folders are made in a folder of this program's own beside it ("bench-tmp"), which
// nothing else changes while it runs: a busy system temporary folder would be listed afresh at
// every lookup, as it keeps changing.
int main(int argc, char** argv) {
  std::error_code ec;
  std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "bench-tmp";
  if (ec) own = std::filesystem::absolute("bench-tmp");
  std::filesystem::create_directories(own);
  setenv("TMPDIR", own.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(own, ec);  // empty again: each game folder went with its test folder
  return 0;
}

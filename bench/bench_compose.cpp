// Composing creatures, on a canvas that keeps rows of 32-bit colours as the window's picture does.
//
// The sample creature (the generated game folder build/sample-game, an adult male of breed A with
// the default settings and the shipped drawing order), as the program composes it:
// - the whole DrawNorn with the cache on and nothing changed (every part a cache hit), beside a
//   plain copy of as many pixels as its 17 images hold ("x_copy": the goal is under 3 x);
// - the same parts drawn from the image cache alone (DrawImage), beside the same copy and beside
//   the same row pieces copied one memcpy each ("x_rows");
// - the whole DrawNorn with the cache off (every part decoded from its file; goal under 1 ms);
// - its sprite file lookups (FindSpriteName) alone, 17 parts x 2 passes.
// The game folder is found through KAVELSTRUM_SAMPLE_DIR or the argument --sample-game=<folder>.
//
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
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "memory_canvas.h"
#include "sample_game.h"
#include "render/composition.h"
#include "render/sprite_naming.h"
#include "support/creature_fixture.h"
#include "support/sample_creature.h"

namespace {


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
  MemoryCanvas canvas;
  bool useCache = true;
  int64_t pixels = 0;  // of the 17 images
};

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

// The sample creature read from the sample game folder with every part's image in the
// cache. The file lookups trust a folder's listing only when the folder has not changed for two
// seconds: a game folder generated a moment ago is given that time first.
struct Sample {
  Sample() : creature(SampleGame()) {
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (const char* sub : {"", "Images", "Body Data"}) {
      const auto changed = std::filesystem::last_write_time(SampleGame() / sub, ec);
      if (!ec && changed + std::chrono::milliseconds(2100) > now)
        std::this_thread::sleep_for(changed + std::chrono::milliseconds(2100) - now);
    }
    creature.Compose();
    for (int part = 0; part < kav::kPartCount; ++part) {
      const int32_t p = creature.fx.state.BodyParts[part].FilePart;
      const kav::SpriteIndexEntry& entry = creature.tables.SpriteFiles[p].Index[0];
      pixels += int64_t{entry.Width} * entry.Height;
    }
  }
  bool Usable(benchmark::State& state) {
    if (creature.Loaded() && creature.Errors().empty() && creature.canvas.drawnPixels > 0) return true;
    state.SkipWithError(("the sample creature cannot be composed from " + SampleGame().string()).c_str());
    return false;
  }
  void Compose() {
    creature.Compose();
    creature.fx.log.lines.clear();
  }
  kavtest::SampleCreature creature;
  int64_t pixels = 0;  // of the 17 images
};

void BM_SampleComposeFromCache(benchmark::State& state) {
  Sample sample;
  if (!sample.Usable(state)) return;
  for (auto _ : state) sample.Compose();
  Report(state, BestSeconds([&] { sample.Compose(); }), CopySeconds(sample.pixels));
  state.counters["pixels"] = static_cast<double>(sample.pixels);
}

void BM_SampleDrawFromCache(benchmark::State& state) {
  Sample sample;
  if (!sample.Usable(state)) return;
  kav::RenderTables& tables = sample.creature.tables;
  auto draw = [&] {
    for (int p = 0; p < kav::kPartCount; ++p)
      kav::DrawImage(sample.creature.canvas, p, p, tables.ImageCache[p], tables.SpriteFiles[p].Index[0],
                     sample.creature.fx.log);
    benchmark::DoNotOptimize(sample.creature.canvas.Data());
    benchmark::ClobberMemory();
  };
  for (auto _ : state) draw();

  // The same row pieces, recorded once and copied one memcpy each: the lower bound of any
  // drawing by row pieces ("x_rows").
  struct Piece {
    int32_t x, y;
    std::vector<uint32_t> colours;
  };
  struct Recorder : kav::PixelTarget {
    void SetPixel(int32_t x, int32_t y, uint32_t colour) override { pieces.push_back({x, y, {colour}}); }
    void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
      pieces.push_back({x, y, std::vector<uint32_t>(colours, colours + count)});
    }
    void Refresh() override {}
    bool PersistentImage() const override { return true; }
    void SetPersistentImage(bool) override {}
    std::vector<Piece> pieces;
  } recorder;
  for (int p = 0; p < kav::kPartCount; ++p)
    kav::DrawImage(recorder, p, p, tables.ImageCache[p], tables.SpriteFiles[p].Index[0], sample.creature.fx.log);
  uint32_t* canvas = sample.creature.canvas.Data();
  const size_t canvasWidth = static_cast<size_t>(sample.creature.canvas.Width());
  const size_t canvasSize = canvasWidth * static_cast<size_t>(sample.creature.canvas.Height());
  auto rows = [&] {
    for (const Piece& piece : recorder.pieces) {
      const size_t at = static_cast<size_t>(piece.y) * canvasWidth + static_cast<size_t>(piece.x);
      if (at + piece.colours.size() <= canvasSize)
        std::memcpy(canvas + at, piece.colours.data(), sizeof(uint32_t) * piece.colours.size());
    }
    benchmark::DoNotOptimize(canvas);
    benchmark::ClobberMemory();
  };
  const double seconds = BestSeconds(draw), rowSeconds = BestSeconds(rows);
  Report(state, seconds, CopySeconds(sample.pixels));
  state.counters["us_rows"] = rowSeconds * 1e6;
  state.counters["x_rows"] = seconds / rowSeconds;
  state.counters["pieces"] = static_cast<double>(recorder.pieces.size());
}

void BM_SampleComposeFromDisk(benchmark::State& state) {
  Sample sample;
  sample.creature.useCache = false;
  if (!sample.Usable(state)) return;
  for (auto _ : state) sample.Compose();
  Report(state, BestSeconds([&] { sample.Compose(); }), CopySeconds(sample.pixels));
}

void BM_SampleFindSpriteNames(benchmark::State& state) {
  Sample sample;
  if (!sample.Usable(state)) return;
  const kav::AppState& game = sample.creature.fx.state;
  const std::string folder = game.C3Dir + game.ImagesSubdir;
  auto find = [&] {
    for (int pass = 0; pass < 2; ++pass)
      for (int part = 0; part < kav::kPartCount; ++part)
        benchmark::DoNotOptimize(kav::FindSpriteName(folder, game.BodyParts[part].FilePart, 4, 0, 0));
  };
  for (auto _ : state) find();
  state.counters["us"] = BestSeconds(find) * 1e6;
}

}  // namespace

BENCHMARK(BM_SampleFindSpriteNames);
BENCHMARK(BM_SampleDrawFromCache);
BENCHMARK(BM_SampleComposeFromCache);
BENCHMARK(BM_SampleComposeFromDisk);
BENCHMARK(BM_FindSpriteNames);
BENCHMARK(BM_DrawFromCache);
BENCHMARK(BM_ComposeFromCache);
BENCHMARK(BM_ComposeFromDisk);
// The game folders are made in a folder of this program's own beside it ("bench-tmp"), which
// nothing else changes while it runs: a busy system temporary folder would be listed afresh at
// every lookup, as it keeps changing.
int main(int argc, char** argv) {
  TakeSampleGameOption(argc, argv);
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

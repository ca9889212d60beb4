// The breed report on a fully installed game: 13 breed letters of every genus and sex, 7 ages, 17
// parts, a sprite file and an attachment file each (24,752 files). The sprite files have the game's
// image counts (head 192, body 64, hair 48, others 16) of 24 x 30 images, so their indexes are as
// long as real ones. The report reads only the sprite files' indexes and the attachment files;
// its lower bound, measured in the same run, opens every file and reads its first bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/platform_paths.h"
#include "editor/breed_slots.h"
#include "support/att_fixtures.h"
#include "support/c16_builder.h"
#include "support/game_folder_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLetters = 13;

struct Game {
  Game() {
    root = fs::temp_directory_path() / ("kavelstrum-bench-breeds-" + std::to_string(::getpid()));
    kavtest::GameFolderBuilder builder(root);
    for (int32_t part = 0; part < kav::kBreedFileParts; ++part) {
      kavtest::C16Builder sprite(true);
      kavtest::PixelRows rows(30, std::vector<kavtest::PixelCell>(24, std::nullopt));
      rows[15][12] = 0x7BEF;
      for (int image = 0; image < kav::ImagesNeeded(part); ++image) sprite.AddImage(rows);
      const std::string spriteBytes = sprite.Bytes();
      const std::string attText = kavtest::TypicalAttachmentText(part, 3);
      for (int letter = 0; letter < kLetters; ++letter)
        for (int digit = 0; digit < 8; ++digit)
          for (int stage = 0; stage < 7; ++stage) {
            const std::string base = std::string(1, static_cast<char>('a' + part)) + std::to_string(digit) +
                                     std::to_string(stage) + static_cast<char>('a' + letter);
            builder.AddSprite(base + ".c16", spriteBytes);
            builder.AddAttachment(base + ".att", attText);
            files.push_back(builder.ImagesDir() / (base + ".c16"));
            files.push_back(builder.BodyDataDir() / (base + ".att"));
          }
    }
    state.C3Dir = root.string();
    state.ImagesSubdir = kav::ImagesSubdirText();
    state.BodyDataSubdir = kav::BodyDataSubdirText();
  }
  ~Game() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
  std::vector<fs::path> files;
  kav::AppState state;
};

Game& TheGame() {
  static Game game;
  return game;
}

// Opens every file and reads its first 64 bytes.
size_t PlainLookAtEveryFile(const Game& game) {
  char buffer[64];
  size_t total = 0;
  for (const fs::path& file : game.files) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) continue;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    total += got > 0 ? static_cast<size_t>(got) : 0;
    ::close(fd);
  }
  return total;
}

size_t Report(const Game& game) {
  std::string error;
  const kav::BreedFiles files = kav::BreedFiles::Scan(game.state, error);
  const kav::BreedReport report = kav::MakeBreedReport(files);
  return report.Slots.size();
}

void BM_PlainLookAtEveryFile(benchmark::State& state) {
  const Game& game = TheGame();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLookAtEveryFile(game));
  state.counters["files"] = static_cast<double>(game.files.size());
}

void BM_BreedReport(benchmark::State& state) {
  const Game& game = TheGame();
  size_t slots = 0;
  double report = 0, plain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    slots = Report(game);
    report += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainLookAtEveryFile(game));
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["slots"] = static_cast<double>(slots);
  state.counters["files"] = static_cast<double>(game.files.size());
  if (plain > 0) state.counters["x_plain_look"] = report / plain;
}

}  // namespace

BENCHMARK(BM_PlainLookAtEveryFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BreedReport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

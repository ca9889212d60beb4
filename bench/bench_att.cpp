// The attachment data of a fully installed game (26 breed letters x 8 digits, heads for all 7
// ages: 24,752 attachment files): the fresh read of the load sequence (counting the head files,
// reading every file, filling the index) against a plain read of the same files, and the load of
// the two cache files against a plain read of their bytes. Each figure is shown as a ratio to
// its lower bound measured in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/context.h"
#include "core/platform_paths.h"
#include "gamedata/att_cache.h"
#include "gamedata/att_files.h"
#include "support/att_fixtures.h"
#include "support/game_folder_builder.h"

namespace {

namespace fs = std::filesystem;

class NullLog : public kav::LogSink {
 public:
  void dLog(int32_t, const std::string&) override { ++messages; }
  int messages = 0;
};

class NullProgress : public kav::ProgressBar {
 public:
  void SetCaption(const std::string&) override {}
  void SetValue(int32_t v) override { value = v; }
  void SetMax(int32_t m) override { max = m; }
  int32_t Max() const override { return max; }
  void Advance(int32_t amount) override { value += amount; }
  int32_t value = 0, max = 0;
};

class NullServices : public kav::PlatformServices {
 public:
  void Beep() override {}
  void ProcessEvents() override {}
  std::string TimeOfDayText() override { return {}; }
  double MonotonicSeconds() override { return 0; }
};

class NullLogWindow : public kav::LogWindowControl {
 public:
  bool PopupOnErrors() override { return false; }
  void ShowLogWindow() override {}
};

// A folder of its own in the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kavelstrum-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The generated game, made once for every benchmark of the run.
struct Game {
  ScratchFolder dir;
  kavtest::GameFolderBuilder builder{dir.path() / "Creatures 3"};
  std::vector<std::string> tags;
  std::vector<fs::path> files;  // every attachment file, by its real name
  fs::path programFolder;
};

// Made on first use; the folder goes when the program ends.
Game& TheGame() {
  static Game game;
  static const bool filled = [] {
    game.tags = kavtest::WriteFullBodyData(game.builder);
    for (const auto& entry : fs::directory_iterator(game.builder.BodyDataDir())) game.files.push_back(entry.path());
    game.programFolder = game.dir.path() / "program";
    fs::create_directories(game.programFolder);
    return true;
  }();
  (void)filled;
  return game;
}

struct Loader {
  explicit Loader(Game& game) {
    state.C3Dir = game.builder.Root().string();
    state.BodyDataSubdir = kav::BodyDataSubdirText();
    for (const std::string& tag : game.tags) state.BreedList.push_back({"", "", "", tag});
  }
  kav::AppState state;
  NullLog log;
  NullServices services;
  NullLogWindow logWindow;
  kav::Context context{state, log, services, logWindow, fs::path()};
};

size_t ReadWhole(const fs::path& file, std::vector<char>& buffer) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t total = 0;
  for (;;) {
    if (total == buffer.size()) buffer.resize(buffer.size() * 2 + 4096);
    ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  ::close(fd);
  return total;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The lower bound of the fresh read: open, read and close every attachment file by its real name.
size_t PlainReadOfTheAttachmentFiles(const Game& game, std::vector<char>& buffer) {
  size_t bytes = 0;
  for (const fs::path& file : game.files) bytes += ReadWhole(file, buffer);
  return bytes;
}

// The lower bound of the cache load: a plain read of the two cache files' bytes.
size_t PlainReadOfTheCacheFiles(const Game& game, std::vector<char>& buffer) {
  return ReadWhole(game.programFolder / kav::kATTIndexCacheFile, buffer) +
         ReadWhole(game.programFolder / kav::kATTsCacheFile, buffer);
}

void BM_PlainReadOfTheAttachmentFiles(benchmark::State& state) {
  Game& game = TheGame();
  std::vector<char> buffer(4096);
  for (auto _ : state) benchmark::DoNotOptimize(PlainReadOfTheAttachmentFiles(game, buffer));
  state.counters["files"] = static_cast<double>(game.files.size());
}

// Counting the head files of the breed list, then reading every attachment file and filling the
// index, as a start with a changed game folder does. Each iteration also makes the plain read
// (outside the timing), so the ratio compares runs made under the same load of the machine.
void BM_FreshReadOfAllAttachments(benchmark::State& state) {
  Game& game = TheGame();
  Loader loader(game);
  NullProgress splash;
  std::vector<char> buffer(4096);
  double plain = 0, fresh = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto plainStart = Clock::now();
    benchmark::DoNotOptimize(PlainReadOfTheAttachmentFiles(game, buffer));
    plain += SecondsSince(plainStart);
    kav::FillATTIndex(loader.state.ATTIndex, -1);
    state.ResumeTiming();

    const auto freshStart = Clock::now();
    const int32_t heads = kav::CountHeadATTFiles(loader.context);
    kav::LoadAllATTs(loader.context, splash, heads);
    benchmark::DoNotOptimize(loader.state.ATTs.Values().data());
    fresh += SecondsSince(freshStart);
  }
  if (loader.log.messages != 0 || loader.state.ATTs.Bound(0) != 1456) state.SkipWithError("unexpected read");
  if (plain > 0) state.counters["x_plain_read"] = fresh / plain;
}

// Writes the two cache files of a fresh read into the program folder once.
void WriteCacheFiles(Game& game) {
  static bool written = false;
  if (written) return;
  Loader loader(game);
  NullProgress splash;
  kav::FillATTIndex(loader.state.ATTIndex, -1);
  kav::LoadAllATTs(loader.context, splash, kav::CountHeadATTFiles(loader.context));
  written = kav::SaveArray(game.programFolder / kav::kATTIndexCacheFile, loader.state.ATTIndex) &&
            kav::SaveArray4D(game.programFolder / kav::kATTsCacheFile, loader.state.ATTs);
}

void BM_PlainReadOfTheCacheFiles(benchmark::State& state) {
  Game& game = TheGame();
  WriteCacheFiles(game);
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(PlainReadOfTheCacheFiles(game, buffer));
}

// A start with an unchanged game folder: both tables from their cache files (into a fresh state
// each time, as at a start). The plain read of the same bytes runs beside it for the ratio.
void BM_CacheLoad(benchmark::State& state) {
  Game& game = TheGame();
  WriteCacheFiles(game);
  std::vector<char> buffer(1 << 20);
  double plain = 0, load = 0;
  size_t elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto plainStart = Clock::now();
    benchmark::DoNotOptimize(PlainReadOfTheCacheFiles(game, buffer));
    plain += SecondsSince(plainStart);
    auto target = std::make_unique<kav::AppState>();
    state.ResumeTiming();

    const auto loadStart = Clock::now();
    bool ok = kav::LoadArray(game.programFolder / kav::kATTIndexCacheFile, target->ATTIndex);
    ok = kav::LoadArray4D(game.programFolder / kav::kATTsCacheFile, target->ATTs) && ok;
    load += SecondsSince(loadStart);
    if (!ok) state.SkipWithError("cache not loaded");
    elements = target->ATTs.Values().size();

    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(2 * elements + 16 + kav::kATTIndexFileSize) / 1e6;
  if (plain > 0) state.counters["x_plain_read"] = load / plain;
}

BENCHMARK(BM_PlainReadOfTheAttachmentFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshReadOfAllAttachments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadOfTheCacheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto start = Clock::now();
  Game& game = TheGame();
  std::printf("Generated %zu attachment files in %.1f s\n", game.files.size(),
              std::chrono::duration<double>(Clock::now() - start).count());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

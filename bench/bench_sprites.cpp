// The sprite maker on the sample creature: every image of all 17 parts of the sample adult (the
// generated game folder, found through KAVELSTRUM_SAMPLE_DIR or --sample-game=<folder>) drawn and
// written as bitmaps into a fresh folder, without pigments and with four effects (Rotation, Tint,
// Range and Invert) on every part.
//
// Its lower bound is writing the same bitmap bytes with plain file writes (open, write, close; no
// flush to the disk) into the same kind of fresh folder: "x_write" is the best processor time of
// a run over the best of the plain writes, both taken in turns in the same benchmark (goal within
// 1.5x without pigments, 2x with them); "x_write_wall" is the same with wall-clock times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "core/platform_paths.h"
#include "output/canvas.h"
#include "output/sprite_maker.h"
#include "sample_game.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

// The page of a run: every image of every part, saving on, the parts in catalogue order.
struct Host : kav::SpriteMakerHost {
  bool DontRotate() override { return false; }
  bool NoSave() override { return false; }
  std::string OutputFolder() override { return folder; }
  int32_t AgeCode() override { return 4; }
  std::vector<std::string> NodeTags() override {
    std::vector<std::string> tags;
    for (int part = 0; part < kav::kPartCount; ++part) tags.push_back(std::to_string(part));
    return tags;
  }
  void EnableMakeButton(bool) override {}
  std::string folder;
};

struct SampleRun {
  explicit SampleRun(bool pigmented) {
    kav::InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
    state.C3Dir = SampleGame().string();
    state.ImagesSubdir = kav::ImagesSubdirText();
    if (pigmented) {
      for (int part = 0; part < kav::kPartCount; ++part) state.PartSettingsTable[part].Pigments = FourEffects();
    }
  }
  kav::SpriteMakerReport Make(const std::filesystem::path& folder) {
    host.folder = folder.string();
    return kav::MakeSprites(state, canvas, host, {log, services, progress});
  }
  kav::AppState state;
  Host host;
  kav::Canvas canvas;
  kavtest::RecordingLog log;
  kavtest::FakeServices services;
  kavtest::FakeProgressBar progress;
};

using Files = std::vector<std::pair<std::string, std::string>>;

Files ReadFiles(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.emplace_back(entry.path().filename().string(), kavtest::ReadWholeFile(entry.path()));
  }
  return files;
}

bool PlainWrites(const std::filesystem::path& folder, const Files& files) {
  for (const auto& [name, bytes] : files) {
    const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(fd) != 0 || !written) return false;
  }
  return true;
}

struct Times {
  double cpu = 1e9, wall = 1e9;
};

// Times `work` on a fresh folder (made and removed outside the timing), keeping the best.
template <typename Work>
void TimeInFreshFolder(Times& best, Work work) {
  kavtest::TempDir folder;
  const std::clock_t cpu0 = std::clock();
  const auto wall0 = std::chrono::steady_clock::now();
  work(folder.path());
  const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  best.cpu = std::min(best.cpu, cpu);
  best.wall = std::min(best.wall, wall);
}

void SpriteMaker(benchmark::State& state, bool pigmented) {
  SampleRun run(pigmented);
  Files files;
  {
    kavtest::TempDir first;
    const kav::SpriteMakerReport report = run.Make(first.path());
    if (report.Saved == 0 || report.Failed > 0 || !run.log.lines.empty()) {
      state.SkipWithError(("the sample adult could not be made from " + SampleGame().string()).c_str());
      return;
    }
    files = ReadFiles(first.path());
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      kavtest::TempDir folder;
      state.ResumeTiming();
      run.Make(folder.path());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // Runs and plain writes in turns, so that both see the machine as it is at the moment.
  Times make, write;
  bool plainWritten = true;
  for (int turn = 0; turn < 10; ++turn) {
    TimeInFreshFolder(make, [&](const std::filesystem::path& folder) { run.Make(folder); });
    TimeInFreshFolder(write, [&](const std::filesystem::path& folder) { plainWritten &= PlainWrites(folder, files); });
  }
  if (!plainWritten) state.SkipWithError("the plain writes failed");
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.second.size();
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["ms_make"] = make.cpu * 1e3;
  state.counters["ms_write"] = write.cpu * 1e3;
  state.counters["x_write"] = make.cpu / write.cpu;
  state.counters["x_write_wall"] = make.wall / write.wall;
}

void BM_SpriteMakerSample(benchmark::State& state) { SpriteMaker(state, false); }
void BM_SpriteMakerSamplePigmented(benchmark::State& state) { SpriteMaker(state, true); }

}  // namespace

BENCHMARK(BM_SpriteMakerSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteMakerSamplePigmented)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksOnTheSample(argc, argv); }

// Decoding a sprite image and colouring it, in megapixels per second, beside a plain copy of
// the same number of 32-bit pixels measured in the same run: with an empty pigment list (the
// goal is within 4x of the copy) and with a list of four effects (goal within 250x: no two
// neighbouring pixels of this picture share their value, so every pixel is coloured on its own).
// Each of these shows its time as a multiple of the copy's ("x_copy").
//
// And a real sprite file: every image of the sample creature's adult head (the generated game
// folder, found through KAVELSTRUM_SAMPLE_DIR or --sample-game=<folder>), decoded from memory with
// the four effects as the sprite maker draws them (one colourer for the file's images), beside the
// same images decoded without pigments ("x_plain": goal within 3x); "x_plain_per_image" is the
// same with a new colourer for every image, as the drawing of single images has it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "memory_canvas.h"
#include "sample_game.h"
#include "core/part_settings.h"
#include "render/c16_reader.h"
#include "render/pixel_target.h"
#include "render/sprite_decoder.h"
#include "support/fakes.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 256;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;


void Word(std::vector<uint8_t>& out, uint32_t w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

// The run data of a body-part-like picture: a filled oval (85% of the pixels) in a
// transparent margin, shaded so that neighbouring pixels differ, each row closed by a zero tag.
const std::vector<uint8_t>& RunData() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> out;
    const double cx = (kWidth - 1) / 2.0, cy = (kHeight - 1) / 2.0;
    for (int32_t y = 0; y < kHeight; ++y) {
      double dy = (y - cy) / (cy + 1);
      double half = dy * dy < 1 ? (cx + 1) * std::sqrt(1 - dy * dy) * 1.12 : 0;
      int32_t left = std::clamp(static_cast<int32_t>(cx - half + 1), 0, kWidth);
      int32_t right = std::clamp(static_cast<int32_t>(cx + half), left, kWidth);
      if (left > 0) Word(out, static_cast<uint32_t>(left) << 1);
      if (right > left) {
        Word(out, (static_cast<uint32_t>(right - left) << 1) | 1);
        for (int32_t x = left; x < right; ++x) Word(out, static_cast<uint32_t>((x * 37 + y * 101 + x * y) & 0xFFFF));
      }
      if (right < kWidth) Word(out, static_cast<uint32_t>(kWidth - right) << 1);
      Word(out, 0);
    }
    return out;
  }();
  return data;
}

void PlainCopy(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) {
  std::memcpy(to.data(), from.data(), sizeof(uint32_t) * from.size());
  benchmark::DoNotOptimize(to.data());
  benchmark::ClobberMemory();
}

void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kPixels), 0x123456u), to(static_cast<size_t>(kPixels));
  for (auto _ : state) PlainCopy(to, from);
  state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(kPixels) * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

// Decodes the picture in every iteration; "x_copy" is the best time of a decoding over the best
// time of a plain copy of as many 32-bit pixels, both taken in this benchmark.
void Decode(benchmark::State& state, const kav::PigmentList& pigments) {
  const std::vector<uint8_t>& runs = RunData();
  MemoryCanvas canvas;
  canvas.ApplySizeMode(0, 0, kWidth, kHeight, 0, 0, false);
  auto decode = [&] {
    kav::DecodeStatus status = kav::DecodeImageRuns(runs, 1, kWidth, kHeight, canvas, 0, 0, pigments);
    if (status != kav::DecodeStatus::Complete) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(canvas.Data());
    benchmark::ClobberMemory();
  };
  for (auto _ : state) decode();
  state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(kPixels) * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
  std::vector<uint32_t> from(static_cast<size_t>(kPixels), 0x123456u), to(static_cast<size_t>(kPixels));
  const double decodeSeconds = BestSeconds(decode), copySeconds = BestSeconds([&] { PlainCopy(to, from); });
  state.counters["us_decode"] = decodeSeconds * 1e6;
  state.counters["us_copy"] = copySeconds * 1e6;
  state.counters["x_copy"] = decodeSeconds / copySeconds;
}

void BM_DecodeNoPigments(benchmark::State& state) { Decode(state, kav::PigmentList{}); }
void BM_DecodeFourEffects(benchmark::State& state) { Decode(state, FourEffects()); }

// Every image of a sprite file held in memory, drawn one after the other onto a canvas as large
// as the largest, as the sprite maker draws them (without its file reads and saving).
struct SpriteFile {
  explicit SpriteFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    kavtest::RecordingLog log;
    kav::ReadImageFromBytes(bytes, file.string(), header, index, log);
    int32_t width = 0, height = 0;
    for (const kav::SpriteIndexEntry& entry : index) {
      width = std::max<int32_t>(width, entry.Width);
      height = std::max<int32_t>(height, entry.Height);
      for (int32_t row = 0; row < entry.Height; ++row) pixels += entry.Width;
    }
    canvas.ApplySizeMode(0, 0, width, height, 0, 0, false);
  }
  // With one colourer for all the images, as the sprite maker draws them, or (`perImage`) a new
  // one for each image, as a drawing of single images does.
  bool DrawAll(const kav::PigmentList& pigments, bool perImage = false) {
    bool complete = true;
    std::optional<kav::PixelColourer> shared;
    if (!perImage) shared.emplace(pigments, header.Flags);
    for (const kav::SpriteIndexEntry& entry : index) {
      std::span<const uint8_t> runs(bytes);
      runs = runs.subspan(std::min(static_cast<size_t>(entry.DataOffset), bytes.size()));
      const kav::DecodeStatus status =
          shared ? kav::DecodeImageRuns(runs, entry.Width, entry.Height, canvas, 0, 0, *shared)
                 : kav::DecodeImageRuns(runs, header.Flags, entry.Width, entry.Height, canvas, 0, 0, pigments);
      complete = status == kav::DecodeStatus::Complete && complete;
    }
    benchmark::DoNotOptimize(canvas.Data());
    benchmark::ClobberMemory();
    return complete;
  }
  std::vector<uint8_t> bytes;
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  MemoryCanvas canvas;
  int64_t pixels = 0;  // of all the images, transparent ones too
};

// Every image of the sample head with `pigments`, against the same without pigments.
void DecodeSample(benchmark::State& state, const kav::PigmentList& pigments) {
  SpriteFile head(SampleGame() / "Images" / "a04a.c16");
  if (head.index.empty()) {
    state.SkipWithError("the sample head a04a.c16 was not found (give --sample-game=<folder>)");
    return;
  }
  const kav::PigmentList none{};
  for (auto _ : state) {
    if (!head.DrawAll(pigments)) state.SkipWithError("decoding failed");
  }
  state.counters["images"] = static_cast<double>(head.index.size());
  state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(head.pixels) * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
  const double pigmented = BestSeconds([&] { head.DrawAll(pigments); });
  const double plain = BestSeconds([&] { head.DrawAll(none); });
  const double perImage = BestSeconds([&] { head.DrawAll(pigments, true); });
  state.counters["us_pigments"] = pigmented * 1e6;
  state.counters["us_plain"] = plain * 1e6;
  state.counters["x_plain"] = pigmented / plain;
  state.counters["x_plain_per_image"] = perImage / plain;
}

void BM_DecodeFourEffectsSample(benchmark::State& state) { DecodeSample(state, FourEffects()); }

// The game's own tint of a genome, as opening a genome gives every part.
void BM_DecodeGenomeTintSample(benchmark::State& state) {
  kav::PigmentList tint{};
  tint[0].Effect = kav::kEffectGenomeTint;
  tint[0].Param = {200, 90, 140, 40, 220};
  DecodeSample(state, tint);
}

}  // namespace

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_DecodeNoPigments);
BENCHMARK(BM_DecodeFourEffects);
BENCHMARK(BM_DecodeFourEffectsSample);
BENCHMARK(BM_DecodeGenomeTintSample);

int main(int argc, char** argv) { return RunBenchmarksOnTheSample(argc, argv); }

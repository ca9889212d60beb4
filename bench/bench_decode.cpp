// Decoding a sprite image and colouring it, in megapixels per second, beside a plain copy of
// the same number of 32-bit pixels measured in the same run: with an empty pigment list (the
// goal is within 4x of the copy) and with a list of four effects. Each decoding benchmark shows
// its time as a multiple of the copy's ("x_copy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <span>
#include <vector>

#include "bench_timing.h"
#include "memory_canvas.h"
#include "core/part_settings.h"
#include "render/pixel_target.h"
#include "render/sprite_decoder.h"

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

kav::PigmentList FourEffects() {
  kav::PigmentList list{};
  list[0].Effect = kav::kEffectRotation;
  list[0].Param[0] = 170;
  list[1].Effect = kav::kEffectTint;
  list[1].Param = {140, 120, 128};
  list[2].Effect = kav::kEffectRange;
  list[2].Param = {0, 0, 0, 255, 255, 255, 20, 10, 0, 230, 240, 200};
  list[3].Effect = kav::kEffectInvert;
  list[3].Param = {128, 128, 0};
  return list;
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
  canvas.ApplySizeMode(0, 0, kWidth, kHeight, 0, 0);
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

}  // namespace

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_DecodeNoPigments);
BENCHMARK(BM_DecodeFourEffects);
BENCHMARK_MAIN();

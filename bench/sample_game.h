// What the benchmarks on the sample creature share: the generated sample game folder
// (KAVELSTRUM_SAMPLE_DIR of the build, or the folder given on the command line as
// --sample-game=<folder>), the main function that takes that option, and the list of four
// pigment effects they colour with.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/part_settings.h"

inline std::filesystem::path& SampleGame() {
#ifdef KAVELSTRUM_SAMPLE_DIR
  static std::filesystem::path game = KAVELSTRUM_SAMPLE_DIR;
#else
  static std::filesystem::path game;
#endif
  return game;
}

// Takes --sample-game=<folder> out of the arguments (before the benchmark library reads them).
inline void TakeSampleGameOption(int& argc, char** argv) {
  const std::string sampleOption = "--sample-game=";
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind(sampleOption, 0) != 0) continue;
    SampleGame() = std::string(argv[i]).substr(sampleOption.size());
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
}

// Runs the benchmarks of the program after taking --sample-game=<folder> out of the arguments.
inline int RunBenchmarksOnTheSample(int argc, char** argv) {
  TakeSampleGameOption(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Rotation, Tint, Range and Invert, as a user might set them.
inline kav::PigmentList FourEffects() {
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

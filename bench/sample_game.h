// The generated sample game folder for the benchmarks that read it: KAVELSTRUM_SAMPLE_DIR of the
// build, or the folder given on the command line as --sample-game=<folder>.
#pragma once

#include <filesystem>
#include <string>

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

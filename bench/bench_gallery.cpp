// The gallery of exported creatures (File › Creatures…) listing a folder of 500 exports, each as
// large as a real one (about 100 KB: a history, an engine state of 30 KB that does not compress,
// a genome, four photos of 119 x 139), the root block last as the game writes it.
//
// BM_GalleryList is ListExports over the folder: every file read, its tags and first photo
// unpacked, nothing else. Its lower bound is reading the same 500 files' bytes and nothing more
// with the program's own file reading ("x_read": the listing over a plain read, both processor
// time, the best of batches taken in the same run); "seconds" is the processor time of one
// listing of the 500 and "wall_seconds" one listing by the wall clock (the aim is well under one
// second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_timing.h"
#include "datafiles/pray_file.h"
#include "editor/export_gallery.h"
#include "support/genome_builder.h"
#include "support/pray_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr int kExports = 500;

struct Folder {
  Folder() {
    std::mt19937 random(28);
    kavtest::GenomeBuilder genome;
    genome.OverlappingGenes(2000).End();
    for (int i = 0; i < kExports; ++i) {
      kavtest::ExportSpec spec;
      spec.name = "Norn " + std::to_string(i);
      spec.stage = static_cast<uint32_t>(i % 7);
      spec.gender = 1 + static_cast<uint32_t>(i % 2);
      spec.photoEvents = {3, 11, 14, 15};
      spec.photoWidth = 119;
      spec.photoHeight = 139;
      spec.genome = genome.Bytes();
      std::string file = kavtest::BuildExport(spec);
      // The engine state of a real export: 30 KB that zlib cannot shrink.
      std::string state(30000, '\0');
      for (char& c : state) c = static_cast<char>(random());
      file += kavtest::PrayWriter().Block("CREA", "x" + std::to_string(i) + ".creature", state, false).Data().substr(4);
      std::ofstream(dir.path() / ("creature" + std::to_string(i) + ".creature"), std::ios::binary) << file;
      bytes += file.size();
    }
  }
  kavtest::TempDir dir;
  size_t bytes = 0;
};

void BM_GalleryList(benchmark::State& state) {
  static Folder folder;
  const std::vector<std::filesystem::path> folders = {folder.dir.path()};
  size_t listed = 0;
  for (auto _ : state) {
    const std::vector<kav::GalleryEntry> entries = kav::ListExports(folders);
    listed = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  const double list = BestSeconds([&] { benchmark::DoNotOptimize(kav::ListExports(folders).data()); });
  const double read = BestSeconds([&] {
    std::string error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir.path())) {
      const std::optional<std::string> bytes = kav::ReadPrayFile(entry.path(), kav::kPrayFileMaxBytes, error);
      benchmark::DoNotOptimize(bytes->data());
    }
  });
  // One listing by the wall clock, as the user waits for it.
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(kav::ListExports(folders).data());
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["exports"] = static_cast<double>(listed);
  state.counters["folder_MB"] = static_cast<double>(folder.bytes) / 1e6;
  state.counters["seconds"] = list;
  state.counters["wall_seconds"] = wall;
  state.counters["x_read"] = list / read;
}
BENCHMARK(BM_GalleryList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// A genome as large as the program reads: 4 MiB of 349,524 overlapping genes (each gene's payload
// is the bytes of the genes after it, as the game reads such a file), most of them switching on at
// birth, genus and appearance genes among them by the ten thousand.
//
// BM_GenomeRead reads it from memory, beside a plain copy of its bytes measured in the same run
// ("x_copy"), and shows what the genome holds: "bytes_held" as the genome counts it, "heap_bytes"
// as the heap saw the read allocate and keep (every allocation of this program is counted), and
// "x_file", the heap bytes over the file's size.
//
// BM_GenomeLook is the look of the genome at the oldest stage (it goes through every stage, as
// opening the genome or choosing an "Age" does), BM_GenomeSummary the 14 looks of both sexes at
// every age that the console's "genome" command shows. Their lower bound is a plain walk over the
// genes that reads each one's kind, stage and flags (any look has to look at every gene):
// "x_walk" is a look over a walk, both the best of batches taken in the same benchmark.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bench_timing.h"
#include "datafiles/genome_file.h"
#include "editor/genome_look.h"
#include "support/genome_builder.h"

// Every allocation of the program, counted by the size the heap gave it. (The compiler takes the
// free() of a pointer that operator new gave for a mismatch; here the two are one heap.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<size_t> heapBytes{0};
}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  heapBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  heapBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

const std::string& LargeGenomeBytes() {
  static const std::string bytes = kavtest::LargestOverlappingGenome().Bytes();
  return bytes;
}

const kav::Genome& LargeGenome() {
  static const kav::Genome genome = kav::GenomeFromBytes(LargeGenomeBytes()).genome.value_or(kav::Genome{});
  return genome;
}

// The lower bound of a look: every gene's kind, stage and flags read once.
size_t WalkOverTheGenes(const kav::Genome& genome) {
  size_t seen = 0;
  for (const kav::Gene& gene : genome.Genes) {
    seen += static_cast<size_t>(gene.Type == kav::kGeneTypeCreature) + gene.SwitchOnStage + gene.Flags;
  }
  benchmark::DoNotOptimize(seen);
  return seen;
}

void BM_GenomeRead(benchmark::State& state) {
  const std::string& bytes = LargeGenomeBytes();
  size_t genes = 0, held = 0, heap = 0;
  for (auto _ : state) {
    const size_t before = heapBytes.load();
    const kav::GenomeReadResult read = kav::GenomeFromBytes(bytes);
    heap = heapBytes.load() - before;
    if (!read.genome) {
      state.SkipWithError(read.error.c_str());
      return;
    }
    genes = read.genome->Genes.size();
    held = read.genome->BytesHeld();
    benchmark::DoNotOptimize(read.genome->Genes.data());
  }
  state.counters["genes"] = static_cast<double>(genes);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  state.counters["bytes_held"] = static_cast<double>(held);
  state.counters["heap_bytes"] = static_cast<double>(heap);
  state.counters["x_file"] = static_cast<double>(heap) / static_cast<double>(bytes.size());
  std::string copy;
  const double readSeconds = BestSeconds([&] { benchmark::DoNotOptimize(kav::GenomeFromBytes(bytes).genome); });
  const double copySeconds = BestSeconds([&] {
    copy = std::string(bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  });
  state.counters["ms_read"] = readSeconds * 1e3;
  state.counters["ms_copy"] = copySeconds * 1e3;
  state.counters["x_copy"] = readSeconds / copySeconds;
}

// What the look of this genome is, worked out by hand: every genus gene's payload starts with the
// next gene's marker ('g': genus 103 wraps to 3, geat) and so does every appearance gene's
// (region 'g' wraps to 1, the body; variant 'e' to 23, 'X'; genus 'n' to 0): a geat of breed A
// with a norn body of breed X, the hair and tail following the head.
bool TheExpectedLook(const kav::GenomeLook& look) {
  for (int part = 0; part < kav::kPartCount; ++part) {
    const kav::PartBreed expected = part == 0 ? kav::PartBreed{23, 0} : kav::PartBreed{0, 3};
    if (look.Parts[part] != expected) return false;
  }
  return true;
}

void Looks(benchmark::State& state, int looks) {
  const kav::Genome& genome = LargeGenome();
  if (genome.Genes.empty()) {
    state.SkipWithError("the genome was not read");
    return;
  }
  auto look = [&] {
    bool expected = true;
    for (int n = 0; n < looks; ++n) {
      const kav::Sex sex = looks == 1 || n % 2 == 0 ? kav::Sex::Female : kav::Sex::Male;
      const int stage = looks == 1 ? kav::kLifeStages - 1 : n / 2;
      const kav::GenomeLook result = kav::LookOfGenome(genome, sex, stage, 1);
      benchmark::DoNotOptimize(&result);
      expected = TheExpectedLook(result) && expected;
    }
    return expected;
  };
  for (auto _ : state) {
    if (!look()) state.SkipWithError("the look is not the one this genome gives");
  }
  state.counters["genes"] = static_cast<double>(genome.Genes.size());
  const double lookSeconds = BestSeconds(look), walkSeconds = BestSeconds([&] { WalkOverTheGenes(genome); });
  state.counters["ms_look"] = lookSeconds * 1e3;
  state.counters["us_walk"] = walkSeconds * 1e6;
  state.counters["x_walk"] = lookSeconds / (looks * walkSeconds);
}

void BM_GenomeLook(benchmark::State& state) { Looks(state, 1); }
void BM_GenomeSummary(benchmark::State& state) { Looks(state, 2 * kav::kLifeStages); }

}  // namespace

BENCHMARK(BM_GenomeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenomeLook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenomeSummary)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

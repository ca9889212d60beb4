// How the benchmarks time a piece of work against its lower bound in the same run.
#pragma once

#include <algorithm>
#include <ctime>

// Processor seconds of one call of `work`: the best of several timed batches, so that other
// programs on the machine disturb the figure as little as possible. A batch is long enough
// (a millisecond at least) for reading the clock to cost nothing worth counting.
template <typename Work>
double BestSeconds(Work work) {
  auto timed = [&](int calls) {
    std::clock_t start = std::clock();
    for (int i = 0; i < calls; ++i) work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  };
  int calls = 1;
  while (timed(calls) < 1e-3) calls *= 2;
  double best = 1e9;
  for (int batch = 0; batch < 15; ++batch) best = std::min(best, timed(calls) / calls);
  return best;
}

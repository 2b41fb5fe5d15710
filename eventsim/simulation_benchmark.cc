// The longest run twenty events of each kind can cause: times that fall from
// one event to the next, so that each waits for the clock to come round.
#include <benchmark/benchmark.h>

#include "simulation.h"

namespace {

void BM_DescendingTimesWaitForTheClockToWrap(benchmark::State& state) {
  std::int64_t ticks = 0;
  for (auto _ : state) {
    EventQueue queueK, queueN;
    Lanes lanes;
    InitQueue(queueK);
    InitQueue(queueN);
    ClearLanes(lanes);
    for (std::int16_t i = 1; i <= kQueueCapacity; ++i) {
      Enqueue(static_cast<std::int16_t>(-i), queueK);
      Enqueue(static_cast<std::int16_t>(-i - 1), queueN);
    }
    std::int16_t tick = 0;
    ticks = RunSimulation(queueK, queueN, lanes, tick);
    benchmark::DoNotOptimize(ticks);
  }
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_DescendingTimesWaitForTheClockToWrap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

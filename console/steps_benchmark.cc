// What describing a step costs where a host records them: eventsim's lanes, 160
// records of two fields each, the largest description written at every tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "steps.h"

namespace {

void DescribeLanes(ValueWriter& out, std::int64_t tick) {
  out.BeginObject();
  out.Name("TheLanes").BeginArray(0);
  for (int lane = 0; lane < 2; ++lane) {
    out.BeginArray(1);
    for (std::int64_t cell = 0; cell < 80; ++cell) {
      std::int64_t value = (cell + tick) % 7 == 0 ? tick - cell : 0;
      out.BeginRecord("LaneCell");
      out.Name("Value").Number(value);
      out.Name("Empty").Boolean(value == 0);
      out.EndRecord();
    }
    out.EndArray();
  }
  out.EndArray();
  out.Name("Tick").Clock(tick);
  out.EndObject();
}

void BM_DescribeLanes(benchmark::State& state) {
  ValueWriter out;
  std::int64_t tick = 0;
  for (auto _ : state) {
    DescribeLanes(out, ++tick);
    benchmark::DoNotOptimize(out.Written().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.Written().size()));
}
BENCHMARK(BM_DescribeLanes);

}  // namespace

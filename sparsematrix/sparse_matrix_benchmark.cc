// How long the store's list walks take on the largest matrix, where every
// access walks a row of up to 100 nodes.
#include <benchmark/benchmark.h>

#include "heap.h"
#include "matrix_operations.h"
#include "scripted_host.h"
#include "sparse_matrix.h"

namespace {

// Every cell of a 100 x 100 matrix on default 0 set to one of 200 values, which
// the compression can handle (each occurs 50 times).
void FillLargestMatrix(SparseMatrix& m) {
  ResetHeap();
  InitMatrix(m, kMaxOrder, 0);
  for (int i = 1; i <= kMaxOrder; ++i)
    for (int j = 1; j <= kMaxOrder; ++j)
      SetElement(m, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j),
                 static_cast<std::int16_t>((i * kMaxOrder + j) % 200 + 1));
}

void BM_SetEveryElementOfTheLargestMatrix(benchmark::State& state) {
  SparseMatrix m;
  for (auto _ : state) FillLargestMatrix(m);
}
BENCHMARK(BM_SetEveryElementOfTheLargestMatrix)->Unit(benchmark::kMillisecond);

void BM_GetEveryElementOfTheLargestMatrix(benchmark::State& state) {
  SparseMatrix m;
  FillLargestMatrix(m);
  for (auto _ : state) {
    int sum = 0;
    for (int i = 1; i <= kMaxOrder; ++i)
      for (int j = 1; j <= kMaxOrder; ++j) sum += GetElement(m, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GetEveryElementOfTheLargestMatrix)->Unit(benchmark::kMillisecond);

// Includes the two check screens of 100 rows each.
void BM_CompressTheLargestMatrix(benchmark::State& state) {
  SparseMatrix m;
  for (auto _ : state) {
    state.PauseTiming();
    FillLargestMatrix(m);
    ScriptedHost host;
    host.Type("\r\r");
    AttachConsole(host);
    state.ResumeTiming();
    CompressMatrix(m);
  }
}
BENCHMARK(BM_CompressTheLargestMatrix)->Unit(benchmark::kMillisecond);

}  // namespace

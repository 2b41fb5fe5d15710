// How long the window operations take on a full screen: showing a window copies
// the screen once and its rectangle cell by cell.
#include <benchmark/benchmark.h>

#include "scripted_host.h"
#include "textwin.h"

namespace {

// A pass rewrites 2000 cells of the record's Image, then goes over the 78 by 23 interior a second
// time for its colour; the screen is left alone.
void BM_LetrehozFullScreen(benchmark::State& state) {
  ScriptedHost host;
  AttachConsole(host);
  for (auto _ : state) {
    Letrehoz(WindowTable[2], 1, 1, 80, 25, Blue, Yellow, "Teljes");
    benchmark::DoNotOptimize(WindowTable[2].Image);
  }
}
BENCHMARK(BM_LetrehozFullScreen);

void BM_KirajzolSwapTwoWindows(benchmark::State& state) {
  ScriptedHost host;
  AttachConsole(host);
  Letrehoz(WindowTable[2], 3, 3, 78, 9, Red, White, "Fontos ablak");
  Letrehoz(WindowTable[3], 5, 5, 60, 19, Blue, Yellow, "Kékes ablak");
  Kirajzol(WindowTable[2], WindowTable[4]);
  for (auto _ : state) {
    // A pass is two shows. Each saves the screen into the other record, so a pass ends with record
    // 2 in front, as it began.
    Kirajzol(WindowTable[3], WindowTable[2]);
    Kirajzol(WindowTable[2], WindowTable[3]);
    benchmark::DoNotOptimize(ScreenMemory());
  }
}
BENCHMARK(BM_KirajzolSwapTwoWindows);

void BM_LeveszFullScreen(benchmark::State& state) {
  ScriptedHost host;
  AttachConsole(host);
  Letrehoz(WindowTable[2], 1, 1, 80, 25, Red, White, "");
  Letrehoz(WindowTable[3], 1, 1, 80, 25, Blue, Yellow, "");
  for (auto _ : state) {
    Kirajzol(WindowTable[2], WindowTable[4]);
    // Levesz itself shows record 3, so a pass times two shows, a snapshot and the clearing.
    Levesz(WindowTable[2], WindowTable[3]);
    benchmark::DoNotOptimize(ScreenMemory());
  }
}
BENCHMARK(BM_LeveszFullScreen);

}  // namespace

BENCHMARK_MAIN();

/*
 * Times addition, multiplication, parsing and text output of the 6-byte real with Google
 * Benchmark. The arithmetic and text loops cycle through 1024 operands made before timing starts,
 * and the parsing loop cycles through a short list of tokens. Results go to DoNotOptimize, so the
 * compiler cannot drop the work being timed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "real6.h"

namespace {

// Operands near 1, so sums and products stay in range however long the run.
std::vector<Real6> Operands() {
  std::mt19937_64 generator(6);
  std::vector<Real6> values;
  for (int i = 0; i < 1024; ++i) {
    // The shift leaves 40 random bits and the OR sets bit 39, so no operand needs normalizing.
    auto significand = (generator() >> 24) | (std::uint64_t{1} << 39);
    // Exponents of -40 to -37 give magnitudes from 0.5 to below 8.
    values.push_back(*Real6FromParts(generator() & 1, -40 + static_cast<int>(generator() % 4), significand));
  }
  return values;
}

void BM_Add(benchmark::State& state) {
  std::vector<Real6> values = Operands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(values[i % 1024] + values[(i + 1) % 1024]);
    ++i;
  }
}
BENCHMARK(BM_Add);

void BM_Multiply(benchmark::State& state) {
  std::vector<Real6> values = Operands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(values[i % 1024] * values[(i + 1) % 1024]);
    ++i;
  }
}
BENCHMARK(BM_Multiply);

void BM_Parse(benchmark::State& state) {
  const std::vector<std::string> tokens = {"12", "-3.25", "1.5E3", "1e-2", "0.333333333333",
                                           "123456.789012", "6.02214076e23", "1.7e-38"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseReal(tokens[i % tokens.size()]));
    ++i;
  }
}
BENCHMARK(BM_Parse);

void BM_Text(benchmark::State& state) {
  std::vector<Real6> values = Operands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RealText(values[i % 1024], 20, 4));
    ++i;
  }
}
BENCHMARK(BM_Text);

}  // namespace

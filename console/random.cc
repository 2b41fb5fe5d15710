/*
 * Draws share one seed, so each result depends on the calls before it.
 */
#include "random.h"

namespace {
std::uint32_t seed = 0;
}

std::uint32_t& RandomSeed() { return seed; }

std::uint16_t RandomBelow(std::uint16_t n) {
  seed = seed * 134775813u + 1u;
  // Scales the seed by its high bits: seed 0x80000000 with n 10 gives 5.
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
}

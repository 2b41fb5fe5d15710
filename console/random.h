// The run time's pseudo-random generator.
#pragma once

#include <cstdint>

/// A number in 0 .. n - 1 from the linear congruential generator, whose 32-bit
/// seed starts at 0 and is never reseeded.
std::uint16_t RandomBelow(std::uint16_t n);

/// The generator's seed, for tests that restart it.
std::uint32_t& RandomSeed();

// The program's own globals, for the unit that shows them beside the screen.
#pragma once

#include <cstdint>

#include "sparse_matrix.h"

/// The three matrices of the test sequence.
extern SparseMatrix m, m1, m2;

/// The order used, and the loop counters over rows and columns.
extern std::uint8_t n, i, j;

/// The scalar of the last screen.
extern std::int16_t s;

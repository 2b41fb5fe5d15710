// Building and reading back matrices in the tests of the special matrix units.
#pragma once

#include <array>

#include "real6.h"
#include "scripted_host.h"
#include "screen.h"
#include "special_matrix.h"
#include "text_io.h"
#include "runtime.h"

/// Nine numbers, row by row, as the tests write and expect matrices.
using Grid = std::array<std::array<double, MatrixOrder>, MatrixOrder>;

/// A full matrix holding the grid's values, which must be integers.
inline SquareMatrix SquareOf(const Grid& grid) {
  SquareMatrix matrix{};
  for (int r = 1; r <= MatrixOrder; ++r) {
    for (int c = 1; c <= MatrixOrder; ++c) {
      matrix.At(r, c) = Real6FromInteger(static_cast<std::int64_t>(grid[r - 1][c - 1]));
    }
  }
  return matrix;
}

/// The values of a full matrix, exactly.
inline Grid GridOf(const SquareMatrix& matrix) {
  Grid grid{};
  for (int r = 1; r <= MatrixOrder; ++r) {
    for (int c = 1; c <= MatrixOrder; ++c) grid[r - 1][c - 1] = ToDouble(matrix.At(r, c));
  }
  return grid;
}

/// The values of a special matrix at all nine positions, exactly.
inline Grid GridOf(const SpecialMatrix& matrix) {
  Grid grid{};
  for (int r = 1; r <= MatrixOrder; ++r) {
    for (int c = 1; c <= MatrixOrder; ++c) grid[r - 1][c - 1] = ToDouble(SpecialElement(matrix, r, c));
  }
  return grid;
}

/// A special matrix of the kind packed from the grid.
inline SpecialMatrix SpecialOf(MatrixKind kind, const Grid& grid) {
  SpecialMatrix matrix{};
  StoreAsKind(SquareOf(grid), kind, matrix);
  return matrix;
}

/// Starts the console on the host with nothing typed ahead and no error pending.
inline void StartConsole(ScriptedHost& host) {
  AttachConsole(host);
  KeyboardInput().buffer.clear();
  KeyboardInput().position = 0;
  IoResult();
}

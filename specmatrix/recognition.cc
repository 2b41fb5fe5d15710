/*
 * Decides which of the six patterns a full matrix has. Each test gives NoViolation a condition
 * that marks a bad position, and the matrix has the pattern when no position is bad. The tests are
 * independent, so one matrix can pass several: all zeros passes all six.
 */
#include "recognition.h"

// Indexed by the truth value, so false must stay first.
const std::array<BoundedString<255>, 2> YesNoTexts = {"Nem!", "Igen!"};

namespace {

// Scans in row-major order and stops at the first position that breaks the pattern.
template <typename Violation>
bool NoViolation(const SquareMatrix& matrix, Violation violates) {
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) {
      if (violates(matrix, row, column)) return false;
    }
  }
  return true;
}

bool IsZeroAt(const SquareMatrix& matrix, int row, int column) { return IsZero(matrix.At(row, column)); }

}  // namespace

bool IsDiagonal(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) { return c != r && !IsZeroAt(m, r, c); });
}

bool IsUpperTriangular(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) { return c < r && !IsZeroAt(m, r, c); });
}

bool IsLowerTriangular(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) { return c > r && !IsZeroAt(m, r, c); });
}

bool IsSymmetric(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) { return !(m.At(r, c) == m.At(c, r)); });
}

bool IsToeplitz(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) {
    // The bounds come first so that no element outside the matrix is read; positions without a
    // lower right neighbour always pass.
    return r + 1 <= MatrixOrder && c + 1 <= MatrixOrder && !(m.At(r + 1, c + 1) == m.At(r, c));
  });
}

bool IsHankel(SquareMatrix matrix) {
  return NoViolation(matrix, [](const SquareMatrix& m, int r, int c) {
    // Compares with the lower left neighbour, so 1, 2, 3 / 2, 3, 4 / 3, 4, 5 passes.
    return c - 1 >= 1 && r + 1 <= MatrixOrder && !(m.At(r + 1, c - 1) == m.At(r, c));
  });
}

#include "arithmetic.h"

namespace {

// The three operations differ only in how one element of the result is formed.
template <typename ElementRule>
void Combine(const SpecialMatrix& a, const SpecialMatrix& b, SquareMatrix& target, ElementRule element) {
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) {
      element(a, b, row, column, target.At(row, column));
    }
  }
  target.error = false;
}

}  // namespace

void AddSpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target) {
  Combine(a, b, target, [](const SpecialMatrix& x, const SpecialMatrix& y, int r, int c, Real6& result) {
    result = SpecialElement(x, r, c) + SpecialElement(y, r, c);
  });
}

void SubtractSpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target) {
  Combine(a, b, target, [](const SpecialMatrix& x, const SpecialMatrix& y, int r, int c, Real6& result) {
    result = SpecialElement(x, r, c) - SpecialElement(y, r, c);
  });
}

void MultiplySpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target) {
  Combine(a, b, target, [](const SpecialMatrix& x, const SpecialMatrix& y, int r, int c, Real6& result) {
    // Accumulating in the element itself fixes the rounding order: ((0 + p1) + p2) + p3.
    result = Real6FromInteger(0);
    for (int k = 1; k <= MatrixOrder; ++k) result = result + SpecialElement(x, r, k) * SpecialElement(y, k, c);
  });
}

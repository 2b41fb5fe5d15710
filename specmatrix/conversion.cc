#include "conversion.h"

#include "recognition.h"

namespace {

struct Recognition {
  bool (*holds)(SquareMatrix);
  MatrixKind kind;
};

// Diagonal comes before Hankel, and Hankel before symmetric, because a matrix
// with constant anti-diagonals is symmetric too and packs tighter as Hankel.
constexpr Recognition kPriority[] = {
    {IsDiagonal, Diagonal},
    {IsHankel, Hankel},
    {IsSymmetric, Symmetric},
    {IsUpperTriangular, UpperTriangular},
    {IsLowerTriangular, LowerTriangular},
    {IsToeplitz, Toeplitz},
};

}  // namespace

std::optional<MatrixKind> RecognisedKind(SquareMatrix matrix) {
  for (const Recognition& candidate : kPriority) {
    if (candidate.holds(matrix)) return candidate.kind;
  }
  return std::nullopt;
}

void SpecialToSquare(SpecialMatrix source, SquareMatrix& target) {
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) {
      target.At(row, column) = SpecialElement(source, row, column);
    }
  }
  target.error = false;
}

void SquareToSpecial(SquareMatrix source, SpecialMatrix& target) {
  if (HoldsBlock(target)) FreeSpecial(target);
  if (std::optional<MatrixKind> kind = RecognisedKind(source)) {
    StoreAsKind(source, *kind, target);
  } else {
    target.error = true;
  }
}

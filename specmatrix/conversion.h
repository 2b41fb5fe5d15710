// Expanding a special matrix into a full one, and packing a full matrix into
// the first special kind it is recognised as.
#pragma once

#include <optional>

#include "special_matrix.h"

/// The kind a full matrix is packed as: the first of diagonal, Hankel,
/// symmetric, upper and lower triangular and Toeplitz whose pattern it has.
std::optional<MatrixKind> RecognisedKind(SquareMatrix matrix);

/// Fills target with every element of source, which must hold a block.
void SpecialToSquare(SpecialMatrix source, SquareMatrix& target);

/// Releases target's block if it holds one, then packs source as the kind it is
/// recognised as; with no kind found target keeps no block and is marked unusable.
void SquareToSpecial(SquareMatrix source, SpecialMatrix& target);

// Telling which special kinds a full 3x3 matrix has the pattern of.
#pragma once

#include <array>

#include "bounded_string.h"
#include "special_matrix.h"

/// The answer to a yes-or-no question, indexed by the answer.
extern const std::array<BoundedString<255>, 2> YesNoTexts;

/// True when every element off the diagonal is zero.
bool IsDiagonal(SquareMatrix matrix);

/// True when every element below the diagonal is zero.
bool IsUpperTriangular(SquareMatrix matrix);

/// True when every element above the diagonal is zero.
bool IsLowerTriangular(SquareMatrix matrix);

/// True when the matrix equals its transpose.
bool IsSymmetric(SquareMatrix matrix);

/// True when every diagonal is constant.
bool IsToeplitz(SquareMatrix matrix);

/// True when every anti-diagonal is constant.
bool IsHankel(SquareMatrix matrix);

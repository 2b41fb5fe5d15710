// Sum, difference and product of two special matrices of any kinds, each
// operand read through its own address function, into a full matrix.
#pragma once

#include "special_matrix.h"

/// target := a + b.
void AddSpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target);

/// target := a - b.
void SubtractSpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target);

/// target := a * b, a on the left.
void MultiplySpecial(SpecialMatrix a, SpecialMatrix b, SquareMatrix& target);

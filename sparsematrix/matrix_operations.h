// Operations on whole sparse matrices: the compression to the most frequent
// value, and the reading and arithmetic that this system leaves without effect.
#pragma once

#include <cstdint>
#include <string_view>

#include "sparse_matrix.h"

/// Makes the most frequent element value of the Order x Order area the default,
/// so that the fewest nodes remain, showing the matrix fully stored and then
/// compressed. At most 255 distinct values, none more than 255 times: beyond
/// that the program stops with the range error.
void CompressMatrix(SparseMatrix& m);

/// Reading a matrix from the user; does nothing.
void ReadMatrix(std::string_view title, SparseMatrix& m);

/// The sum of a and b into result; does nothing.
void AddMatrices(const SparseMatrix& a, const SparseMatrix& b, SparseMatrix& result);

/// The difference of a and b into result; does nothing.
void SubtractMatrices(const SparseMatrix& a, const SparseMatrix& b, SparseMatrix& result);

/// The product of a and b into result; does nothing.
void MultiplyMatrices(const SparseMatrix& a, const SparseMatrix& b, SparseMatrix& result);

/// a times a scalar into result; does nothing.
void ScaleMatrix(const SparseMatrix& a, std::int16_t scalar, SparseMatrix& result);

// Test support: a plain array that a sparse matrix should equal, and the check
// of the store's structure against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sparse_matrix.h"

/// Every element of the 100 x 100 area; element (i, j) is Grid[i][j], row and
/// column 0 unused.
using Grid = std::array<std::array<std::int16_t, kMaxOrder + 1>, kMaxOrder + 1>;

/// A grid holding value everywhere.
Grid UniformGrid(std::int16_t value);

/// Everything in which the matrix's lists and nodes differ from the grid or
/// break the store's rules (ascending lists, one node per cell, no node holding
/// the default, the stored count), one line each; empty when none.
std::string StoreProblems(const SparseMatrix& m, const Grid& expected);

/// Nodes reachable through the row lists, whatever their indices.
int NodesInRows(const SparseMatrix& m);

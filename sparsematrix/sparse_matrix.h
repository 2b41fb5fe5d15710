// Square matrices of 16-bit integers kept as a default value plus one heap node
// for every element that differs from it, each node linked into the ascending
// list of its row and the ascending list of its column.
#pragma once

#include <array>
#include <cstdint>
#include "source_location.h"
#include <string_view>

/// Entries of the head arrays, and so the largest order and index.
constexpr int kMaxOrder = 100;

/// The run-time error of an index outside the head arrays.
constexpr int kRangeError = 201;

/// One stored element, in the list of its row and in the list of its column.
struct MatrixNode {
  std::int16_t Value;
  std::uint8_t Row;
  std::uint8_t Column;
  MatrixNode* NextInRow;     // greater column, same row
  MatrixNode* NextInColumn;  // greater row, same column
};

/// A sparse matrix: the order shown and counted, the value of every element
/// without a node, and the first node of each row and column. Row and column k
/// (1 to 100) head at index k - 1; the heads cover 100 rows whatever the order.
struct SparseMatrix {
  std::uint8_t Order;
  std::int16_t DefaultValue;
  std::array<MatrixNode*, kMaxOrder> RowHeads;
  std::array<MatrixNode*, kMaxOrder> ColumnHeads;
};

/// Makes m an empty matrix of the order and default; m must hold no nodes, as
/// none are released.
void InitMatrix(SparseMatrix& m, std::uint8_t order, std::int16_t default_value);

/// The node of element (i, j), or null; a row outside 1 to 100 stops the program
/// with the range error.
MatrixNode* FindNode(const SparseMatrix& m, std::uint8_t i, std::uint8_t j);

/// The last node of row i with a column below j, or null.
MatrixNode* RowPredecessor(const SparseMatrix& m, std::uint8_t i, std::uint8_t j);

/// The last node of column j with a row below i, or null.
MatrixNode* ColumnPredecessor(const SparseMatrix& m, std::uint8_t i, std::uint8_t j);

/// Element (i, j): its node's value or the default.
std::int16_t GetElement(const SparseMatrix& m, std::uint8_t i, std::uint8_t j);

/// Makes element (i, j) equal v, adding, changing or removing its node.
void SetElement(SparseMatrix& m, std::uint8_t i, std::uint8_t j, std::int16_t v);

/// Allocates a node for (i, j), which has none, and links it into its row and
/// column; the linking SetElement and the compression share.
MatrixNode* LinkNewNode(SparseMatrix& m, std::uint8_t i, std::uint8_t j, std::int16_t v);

/// Unlinks a node of m from its row and column and releases it.
void UnlinkAndRelease(SparseMatrix& m, MatrixNode* node);

/// The number of elements with both indices in 1 to Order that have a node.
std::uint16_t CountStored(const SparseMatrix& m);

/// Starts a new screen with the title centred on its first line, after waiting
/// for a key (negative pause) or for pause tenths of a second.
void ShowTitle(std::string_view title, std::int16_t pause);

/// Shows the whole matrix and its stored count on one screen, closed by a key.
void PrintMatrix(std::string_view title, const SparseMatrix& m);

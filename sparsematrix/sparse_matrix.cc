#include "sparse_matrix.h"

#include <new>

#include "codepage.h"
#include "heap.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

namespace {

// Indices are checked against the head arrays, not against the order, and only
// where a head is actually used; the stop names the routine that used it.
template <typename Heads>
auto& HeadAt(Heads& heads, std::uint8_t index, SourceLocation where = SourceLocation::current()) {
  if (index < 1 || index > kMaxOrder) RunError(kRangeError, where);
  return heads[index - 1];
}

}  // namespace

void InitMatrix(SparseMatrix& m, std::uint8_t order, std::int16_t default_value) {
  m.Order = order;
  m.DefaultValue = default_value;
  m.RowHeads.fill(nullptr);
  m.ColumnHeads.fill(nullptr);
}

MatrixNode* FindNode(const SparseMatrix& m, std::uint8_t i, std::uint8_t j) {
  MatrixNode* node = HeadAt(m.RowHeads, i);
  while (node != nullptr && node->Column < j) node = node->NextInRow;
  return node != nullptr && node->Column == j ? node : nullptr;
}

MatrixNode* RowPredecessor(const SparseMatrix& m, std::uint8_t i, std::uint8_t j) {
  MatrixNode* passed = nullptr;
  for (MatrixNode* node = HeadAt(m.RowHeads, i); node != nullptr && node->Column < j; node = node->NextInRow)
    passed = node;
  return passed;
}

MatrixNode* ColumnPredecessor(const SparseMatrix& m, std::uint8_t i, std::uint8_t j) {
  MatrixNode* passed = nullptr;
  for (MatrixNode* node = HeadAt(m.ColumnHeads, j); node != nullptr && node->Row < i; node = node->NextInColumn)
    passed = node;
  return passed;
}

std::int16_t GetElement(const SparseMatrix& m, std::uint8_t i, std::uint8_t j) {
  const MatrixNode* node = FindNode(m, i, j);
  return node != nullptr ? node->Value : m.DefaultValue;
}

void SetElement(SparseMatrix& m, std::uint8_t i, std::uint8_t j, std::int16_t v) {
  MatrixNode* node = FindNode(m, i, j);
  if (v == m.DefaultValue) {
    if (node != nullptr) UnlinkAndRelease(m, node);
  } else if (node != nullptr) {
    node->Value = v;
  } else {
    LinkNewNode(m, i, j, v);
  }
}

MatrixNode* LinkNewNode(SparseMatrix& m, std::uint8_t i, std::uint8_t j, std::int16_t v) {
  auto* node = new (HeapAllocate(sizeof(MatrixNode))) MatrixNode{v, i, j, nullptr, nullptr};
  if (MatrixNode* before = RowPredecessor(m, i, j)) {
    node->NextInRow = before->NextInRow;
    before->NextInRow = node;
  } else {
    MatrixNode*& head = HeadAt(m.RowHeads, i);
    node->NextInRow = head;
    head = node;
  }
  if (MatrixNode* above = ColumnPredecessor(m, i, j)) {
    node->NextInColumn = above->NextInColumn;
    above->NextInColumn = node;
  } else {
    MatrixNode*& head = HeadAt(m.ColumnHeads, j);
    node->NextInColumn = head;
    head = node;
  }
  return node;
}

void UnlinkAndRelease(SparseMatrix& m, MatrixNode* node) {
  // The node is still in place here, and a walk stops at the first index that
  // is not below the sought one, so neither predecessor is the node itself.
  std::uint8_t i = node->Row, j = node->Column;
  if (MatrixNode* before = RowPredecessor(m, i, j))
    before->NextInRow = node->NextInRow;
  else
    HeadAt(m.RowHeads, i) = node->NextInRow;
  if (MatrixNode* above = ColumnPredecessor(m, i, j))
    above->NextInColumn = node->NextInColumn;
  else
    HeadAt(m.ColumnHeads, j) = node->NextInColumn;
  node->~MatrixNode();
  HeapRelease(node, sizeof(MatrixNode));
}

std::uint16_t CountStored(const SparseMatrix& m) {
  std::uint16_t count = 0;
  for (int i = 1; i <= m.Order; ++i)
    for (int j = 1; j <= m.Order; ++j)
      if (FindNode(m, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)) != nullptr) ++count;
  return count;
}

void ShowTitle(std::string_view title, std::int16_t pause) {
  // Counted in full width, so that a long pause is waited out rather than
  // wrapping into a short or negative one.
  if (pause < 0)
    WaitKey();
  else
    Pause(pause * 100);
  ClearWindow();
  Write(title, static_cast<int>(title.size() / 2) + 40);
  WriteLine();
}

void PrintMatrix(std::string_view title, const SparseMatrix& m) {
  ShowTitle(title, 0);
  for (int i = 1; i <= m.Order; ++i) {
    WriteInteger(i, 3);
    WriteLine(". sor:");
    for (int j = 1; j <= m.Order; ++j)
      WriteInteger(GetElement(m, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)), 4);
    WriteLine();
  }
  Write("Tárolt elemek száma:"_cp);
  WriteInteger(CountStored(m));
  WriteLine();
  WaitKey();
}

/*
 * Compares a sparse matrix with a plain array and describes the mismatches as text. StoreProblems
 * walks the row lists first and remembers the nodes it meets, then walks the column lists against
 * that memory, and last reads the cells through GetElement and compares node counts. The order
 * matters, as the column pass and the counts rely on the set filled by the row pass. UniformGrid
 * supplies a starting array, and NodesInRows is a bare count without comparison.
 */
#include "store_check.h"

#include <set>

#include "runtime.h"

Grid UniformGrid(std::int16_t value) {
  Grid grid;
  for (auto& row : grid) row.fill(value);
  return grid;
}

std::string StoreProblems(const SparseMatrix& m, const Grid& expected) {
  std::string problems;
  auto at = [](int i, int j) { return "(" + std::to_string(i) + ", " + std::to_string(j) + ")"; };
  std::set<const MatrixNode*> in_rows, in_columns;
  for (int i = 1; i <= kMaxOrder; ++i) {
    int previous = 0;
    for (const MatrixNode* node = m.RowHeads[i - 1]; node != nullptr; node = node->NextInRow) {
      // One set spans all rows, so a node met a second time, in this row or an earlier one, ends
      // the walk instead of cycling forever.
      if (!in_rows.insert(node).second) {
        problems += "row " + std::to_string(i) + " loops\n";
        break;
      }
      if (node->Row != i) problems += "row list " + std::to_string(i) + " holds " + at(node->Row, node->Column) + "\n";
      if (node->Column <= previous) problems += "row " + std::to_string(i) + " not ascending at " + at(i, node->Column) + "\n";
      // An out-of-range column would index outside the grid, so the value checks are skipped and
      // previous keeps the last in-range column.
      if (node->Column < 1 || node->Column > kMaxOrder) continue;
      if (node->Value == m.DefaultValue) problems += "node " + at(i, node->Column) + " holds the default\n";
      if (node->Value != expected[i][node->Column])
        problems += "node " + at(i, node->Column) + " holds " + std::to_string(node->Value) + "\n";
      previous = node->Column;
    }
  }
  for (int j = 1; j <= kMaxOrder; ++j) {
    int previous = 0;
    for (const MatrixNode* node = m.ColumnHeads[j - 1]; node != nullptr; node = node->NextInColumn) {
      if (!in_columns.insert(node).second) {
        problems += "column " + std::to_string(j) + " loops\n";
        break;
      }
      if (node->Column != j)
        problems += "column list " + std::to_string(j) + " holds " + at(node->Row, node->Column) + "\n";
      if (node->Row <= previous) problems += "column " + std::to_string(j) + " not ascending at " + at(node->Row, j) + "\n";
      if (in_rows.count(node) == 0) problems += "node " + at(node->Row, j) + " is in no row list\n";
      previous = node->Row;
    }
  }
  // A column node missing from the rows is already reported above, so without such a report equal
  // sizes mean equal sets.
  if (in_rows.size() != in_columns.size()) problems += "row and column lists hold different nodes\n";

  int differing = 0, differing_within_order = 0;
  for (int i = 1; i <= kMaxOrder; ++i) {
    for (int j = 1; j <= kMaxOrder; ++j) {
      auto row = static_cast<std::uint8_t>(i), column = static_cast<std::uint8_t>(j);
      if (expected[i][j] != m.DefaultValue) {
        ++differing;
        // CountStored is compared within Order only, while the node total covers the full area:
        // with Order 5, a non-default cell (7, 2) raises differing but not differing_within_order.
        if (i <= m.Order && j <= m.Order) ++differing_within_order;
      }
      if (GetElement(m, row, column) != expected[i][j])
        problems += "element " + at(i, j) + " reads " + std::to_string(GetElement(m, row, column)) + "\n";
    }
  }
  if (static_cast<int>(in_rows.size()) != differing)
    problems += std::to_string(in_rows.size()) + " nodes for " + std::to_string(differing) + " elements\n";
  if (m.Order <= kMaxOrder && CountStored(m) != differing_within_order)
    problems += "CountStored " + std::to_string(CountStored(m)) + ", expected " +
                std::to_string(differing_within_order) + "\n";
  return problems;
}

// Each list must end in null, since no visited set stops the walk.
int NodesInRows(const SparseMatrix& m) {
  int nodes = 0;
  for (const MatrixNode* head : m.RowHeads)
    for (const MatrixNode* node = head; node != nullptr; node = node->NextInRow) ++nodes;
  return nodes;
}

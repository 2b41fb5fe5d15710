#include "sparsematrix_steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "heap.h"
#include "variables.h"

namespace {

void Pointer(ValueWriter& out, const MatrixNode* node) {
  if (node == nullptr)
    out.Null();
  else
    out.Ref(std::to_string(HeapBlockNumber(node)));
}

void DescribeHeads(ValueWriter& out, const std::array<MatrixNode*, kMaxOrder>& heads) {
  out.BeginArray(1);
  for (const MatrixNode* node : heads) Pointer(out, node);
  out.EndArray();
}

void DescribeMatrix(ValueWriter& out, const SparseMatrix& matrix) {
  out.BeginRecord("SparseMatrix");
  out.Name("Order").Number(matrix.Order);
  out.Name("DefaultValue").Number(matrix.DefaultValue);
  DescribeHeads(out.Name("RowHeads"), matrix.RowHeads);
  DescribeHeads(out.Name("ColumnHeads"), matrix.ColumnHeads);
  out.EndRecord();
}

}  // namespace

void DescribeSparsematrix(ValueWriter& globals, ValueWriter& heap) {
  DescribeMatrix(globals.Name("m"), m);
  DescribeMatrix(globals.Name("m1"), m1);
  DescribeMatrix(globals.Name("m2"), m2);
  globals.Name("n").Number(n);
  globals.Name("i").Number(i);
  globals.Name("j").Number(j);
  globals.Name("s").Number(s);

  // Every node is in exactly one row list of its matrix.
  static std::vector<const MatrixNode*> nodes;
  nodes.clear();
  for (const SparseMatrix* matrix : {&m, &m1, &m2})
    for (const MatrixNode* row : matrix->RowHeads)
      for (const MatrixNode* node = row; node != nullptr; node = node->NextInRow) nodes.push_back(node);
  std::sort(nodes.begin(), nodes.end(), [](const MatrixNode* a, const MatrixNode* b) {
    return HeapBlockNumber(a) < HeapBlockNumber(b);
  });
  for (const MatrixNode* node : nodes) {
    heap.Name(std::to_string(HeapBlockNumber(node))).BeginRecord("MatrixNode");
    heap.Name("Value").Number(node->Value);
    heap.Name("Row").Number(node->Row);
    heap.Name("Column").Number(node->Column);
    Pointer(heap.Name("NextInRow"), node->NextInRow);
    Pointer(heap.Name("NextInColumn"), node->NextInColumn);
    heap.EndRecord();
  }
}

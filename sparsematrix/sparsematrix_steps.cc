/*
 * Writes the three matrices, the counters and the heap nodes as structured values, and tells each
 * step in Hungarian and in English. TellSparsematrix passes assignments to SayAssignment and other
 * calls to SayMatrixCall, which work out what happened from the live globals and the values saved
 * in shown, shown_n and shown_s. Those are refreshed only after the telling, so during it they
 * still hold the state before the step. DescribeSparsematrix uses none of this history and
 * describes the present state alone.
 */
#include "sparsematrix_steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "heap.h"
#include "variables.h"

namespace {

// The reference is the block number as text, the same key under which DescribeSparsematrix writes
// the node's record; the two must stay alike for a reference to find its node.
void Pointer(ValueWriter& out, const MatrixNode* node) {
  if (node == nullptr)
    out.Null();
  else
    out.Ref(std::to_string(HeapBlockNumber(node)));
}

// Begun at 1 because head k belongs to row or column k, though it is stored at index k - 1. All
// 100 heads are written, whatever the order of the matrix.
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

// What the last step showed: the nodes of each matrix, its default and the counters.
struct ShownMatrix {
  int nodes = 0;
  std::int16_t default_value = 0;
};
// Indexed like kMatrices and kNames: 0 is m, 1 is m1, 2 is m2. The zeros agree with the zeroed
// globals before the first step.
ShownMatrix shown[3];
std::uint8_t shown_n = 0;
std::int16_t shown_s = 0;

const SparseMatrix* const kMatrices[] = {&m, &m1, &m2};
const char* const kNames[] = {"m", "m1", "m2"};

// Follows the row lists only, since each node is also in a column list and would be counted twice.
// It covers all 100 rows and does not stop at Order, unlike CountStored.
int Nodes(const SparseMatrix& matrix) {
  int nodes = 0;
  for (const MatrixNode* row : matrix.RowHeads)
    for (const MatrixNode* node = row; node != nullptr; node = node->NextInRow) ++nodes;
  return nodes;
}

// The result indexes kMatrices and shown as well; -1 means that the name is none of the three.
int Named(std::string_view name) {
  for (int k = 0; k < 3; ++k)
    if (name == kNames[k]) return k;
  return -1;
}

// The row is checked because it indexes the heads. The column needs no check: one without a node
// simply runs to the end of the list. Comparing in 64 bits keeps a column of 257 from matching 1.
const MatrixNode* NodeAt(const SparseMatrix& matrix, std::int64_t row, std::int64_t column) {
  if (row < 1 || row > kMaxOrder) return nullptr;
  for (const MatrixNode* node = matrix.RowHeads[static_cast<std::size_t>(row - 1)]; node; node = node->NextInRow)
    if (node->Column == column) return node;
  return nullptr;
}

// "a 3.", "az 1.": a row's or column's number with its article.
std::string Ordinal(std::int64_t number) {
  return std::string(HungarianArticle(number)) + " " + std::to_string(number) + ".";
}

std::string Arrow(std::int64_t from, std::int64_t to) { return std::to_string(from) + " → " + std::to_string(to); }

void SayAssignment(const StepCall& call, StepTelling& telling, const std::string& head) {
  if (call.Is("n :=")) {
    // The step has already run, so n is the new value and shown_n the old one; the first
    // assignment in main reads 0 → 5.
    telling.Say({head, "a mátrixok rendje n ", Arrow(shown_n, n), "."},
                {head, "the matrices' order n ", Arrow(shown_n, n), "."});
  } else if (call.Is("s :=")) {
    telling.Say({head, "a szorzó s ", Arrow(shown_s, s), "."}, {head, "the scalar s ", Arrow(shown_s, s), "."});
  } else if (call.Is("m.DefaultValue :=")) {
    std::int64_t best = call.ArgumentNumber(0);
    // Every place holds a node while the tally is taken.
    int times = 0, places = 0;
    // Counts again from the nodes of m, which still hold their values because DropDefaultNodes
    // runs only after this assignment. With ten zeros in a full 5 × 5 matrix, times ends at 10 and
    // places at 25, giving "10/25".
    for (const MatrixNode* row : m.RowHeads)
      for (const MatrixNode* node = row; node != nullptr; node = node->NextInRow, ++places)
        times += node->Value == best;
    // With no nodes at all the total is left out, so that no "/0" is shown.
    std::string count = std::to_string(times) + (places ? "/" + std::to_string(places) : "");
    std::string change = "m.DefaultValue " + Arrow(shown[0].default_value, m.DefaultValue);
    telling.Say(
        {head, "a számlálás (Tally) szerint a leggyakoribb érték ", HungarianArticle(best), " ", std::to_string(best),
         " (", count, " helyen; egyenlőségnél az elsőként talált), ez lesz az alapérték: ", change, "."},
        {head, "the tally's most frequent value, ", std::to_string(best), " (at ", count,
         " places; a tie goes to the one met first), becomes the default: ", change, "."});
  }
}

void SayMatrixCall(const StepCall& call, StepTelling& telling, const std::string& head) {
  std::string name = call.ArgumentText(0);
  int k = Named(name);
  if (k < 0) return;
  const SparseMatrix& matrix = *kMatrices[k];
  // The sign of the change in the node count is what tells below whether nodes were added or
  // released.
  int nodes = Nodes(matrix), before = shown[k].nodes;
  std::string count = std::to_string(nodes);
  std::string value = std::to_string(matrix.DefaultValue);
  if (call.Is("InitMatrix")) {
    std::string order = std::to_string(matrix.Order);
    telling.Say({head, name, " ", order, " × ", order, "-es, minden eleme ", value,
                 " (DefaultValue), csomópont nélkül: minden sor- és oszlopfej nil."},
                {head, name, " is ", order, " × ", order, ", every element ", value,
                 " (DefaultValue), with no node: every row and column head is nil."});
  } else if (call.Is("SetElement")) {
    std::int64_t row = call.ArgumentNumber(1), column = call.ArgumentNumber(2), v = call.ArgumentNumber(3);
    std::string at = "(" + std::to_string(row) + "," + std::to_string(column) + ")";
    std::string given = std::to_string(v);
    // SetElement does not report which way it took, so it is inferred. More nodes means one was
    // linked, fewer means one was released. An equal count leaves two cases, which NodeAt
    // separates: a node at the place was overwritten, while none there means the default was set
    // where it already held, as with SetElement(m1, 1, 1, 1) on default 1.
    if (nodes > before)
      telling.Say({head, "új csomópont ", at, " = ", given, ", befűzve ", Ordinal(row), " sor és ", Ordinal(column),
                   " oszlop listájába; ", name, " csomópontjai ", Arrow(before, nodes), "."},
                  {head, "a new node ", at, " = ", given, ", linked into the list of row ", std::to_string(row),
                   " and of column ", std::to_string(column), "; nodes of ", name, " ", Arrow(before, nodes), "."});
    else if (nodes < before)
      telling.Say({head, given, " az alapérték: a ", at, " csomópont kikerül mindkét listából és felszabadul."},
                  {head, given, " is the default: node ", at, " leaves both lists and is released."});
    else if (NodeAt(matrix, row, column) != nullptr)
      telling.Say({head, "a meglévő ", at, " csomópont értéke ", given, " lesz."},
                  {head, "the node ", at, " already there now holds ", given, "."});
    else
      telling.Say({head, given, " az alapérték, és ", at, " helyén nincs csomópont: semmi sem változik."},
                  {head, given, " is the default and ", at, " has no node: nothing changes."});
  } else if (call.Is("FillEveryCell")) {
    // In the first compression m goes from 15 nodes to 25, so 10 are told as new.
    telling.Say({head, "minden csomópont nélküli helyre csomópont kerül ", value,
                 " (DefaultValue) értékkel: ", std::to_string(nodes - before), " új, most ", count, " csomópont."},
                {head, "every place without a node gets one holding ", value,
                 " (DefaultValue): ", std::to_string(nodes - before), " new, ", count, " nodes now."});
  } else if (call.Is("DropDefaultNodes")) {
    // The subtraction is turned round because the count falls: from 25 to 15 gives 10 released.
    // The default is already the newly chosen one, as it was assigned before this step.
    telling.Say({head, HungarianArticle(matrix.DefaultValue), " ", value, " (DefaultValue) értékű ",
                 std::to_string(before - nodes), " csomópont kikerül és felszabadul; ", count, " marad."},
                {head, "the ", std::to_string(before - nodes), " nodes holding ", value,
                 " (DefaultValue) are unlinked and released; ", count, " are left."});
  }
}

}  // namespace

void TellSparsematrix(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + ": ";
  if (call.name.ends_with(":="))
    SayAssignment(call, telling, head);
  else
    SayMatrixCall(call, telling, head);
  // All three matrices are refreshed after every step, even one that produced no sentence;
  // otherwise the next difference would include changes from earlier steps.
  for (int k = 0; k < 3; ++k) shown[k] = {Nodes(*kMatrices[k]), kMatrices[k]->DefaultValue};
  shown_n = n;
  shown_s = s;
}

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
  // The vector is static and keeps its capacity between calls. It must be emptied first, because
  // pointers from the last call may belong to nodes released since then.
  nodes.clear();
  for (const SparseMatrix* matrix : {&m, &m1, &m2})
    for (const MatrixNode* row : matrix->RowHeads)
      for (const MatrixNode* node = row; node != nullptr; node = node->NextInRow) nodes.push_back(node);
  // Sorting by block number makes the order of the records depend on the heap and not on which
  // matrix or row holds a node.
  std::sort(nodes.begin(), nodes.end(),
            [](const MatrixNode* a, const MatrixNode* b) { return HeapBlockNumber(a) < HeapBlockNumber(b); });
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

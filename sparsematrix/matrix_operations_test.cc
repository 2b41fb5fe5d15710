/*
 * Tests compression as a change of storage that must leave the element values alone. A typical
 * test builds a matrix together with a plain grid of the same elements, compresses it with two
 * scripted keys, and reads the stored counts off the full and the compressed screen. The matrix is
 * then compared with the grid, and the free heap tells whether nodes were released. Inputs that
 * stop the program run as death tests in a child process, so the test program goes on.
 */
#include "matrix_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage.h"
#include "heap.h"
#include "scripted_host.h"
#include "store_check.h"
#include "text_io.h"

namespace {

std::uint8_t Index(int k) { return static_cast<std::uint8_t>(k); }

// Keeps, for every screen the console presents, the stored count it shows.
class CountRecordingHost : public ScriptedHost {
 public:
  // Passing 0 to rfind makes it match only at the start of a row. A screen without the label is
  // recorded as -1, so it cannot pass for a stored count of 0.
  void Present(const Console& console) override {
    ScriptedHost::Present(console);
    const std::string label = "Tárolt elemek száma:"_cp;
    int count = -1;
    for (int y = 1; y <= kScreenRows; ++y)
      if (std::string row = ScreenRow(y); row.rfind(label, 0) == 0) count = std::stoi(row.substr(label.size()));
    counts.push_back(count);
  }

  std::vector<int> counts;
};

// A matrix on an emptied heap whose Order x Order area holds the rows given.
SparseMatrix MatrixOf(std::int16_t default_value, const std::vector<std::vector<int>>& rows, Grid& grid) {
  // Emptying the heap takes away the nodes of a matrix built earlier, so a test that needs several
  // matrices at once may call this only for the first.
  ResetHeap();
  SparseMatrix m;
  InitMatrix(m, Index(static_cast<int>(rows.size())), default_value);
  grid = UniformGrid(default_value);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      auto value = static_cast<std::int16_t>(rows[i][j]);
      SetElement(m, Index(static_cast<int>(i + 1)), Index(static_cast<int>(j + 1)), value);
      grid[i + 1][j + 1] = value;
    }
  }
  return m;
}

// Rows of an order x order matrix whose k-th element, row by row from 0, is value(k).
template <typename Value>
std::vector<std::vector<int>> RowsOf(int order, Value value) {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(order));
  for (int k = 0; k < order * order; ++k) rows[static_cast<std::size_t>(k / order)].push_back(value(k));
  return rows;
}

// Compresses m and gives the stored counts of the two check screens. The grid
// follows the new default where the matrix has no node beyond its order.
std::vector<int> CompressShowingCounts(SparseMatrix& m, Grid& grid) {
  CountRecordingHost host;
  host.Type("\r\r");
  AttachConsole(host);
  CompressMatrix(m);
  EXPECT_EQ(host.KeysLeft(), 0u);
  // Elements beyond the order that have no node read the new default after the compression, so
  // their grid cells must follow it. Cells inside the order are left alone, which lets the caller
  // detect a changed value.
  for (int i = 1; i <= kMaxOrder; ++i)
    for (int j = 1; j <= kMaxOrder; ++j)
      if ((i > m.Order || j > m.Order) && FindNode(m, Index(i), Index(j)) == nullptr) grid[i][j] = m.DefaultValue;
  return host.counts;
}

}  // namespace

// The fill stores the default in each cell, so the tally finds one value and the drop removes the
// nodes again. Order 15 gives 225 equal elements, which the byte-wide count can hold; order 16
// would give 256 and stop.
TEST(CompressMatrix, AMatrixWithoutNodesKeepsItsDefaultAndEndsWithoutNodes) {
  for (int order : {1, 7, 15}) {
    for (std::int16_t default_value : std::initializer_list<std::int16_t>{0, -3, 32767}) {
      Grid grid;
      SparseMatrix m = MatrixOf(default_value, RowsOf(order, [&](int) { return default_value; }), grid);
      const std::size_t heap_before = HeapAvailable();
      EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{order * order, 0})) << order;
      EXPECT_EQ(m.DefaultValue, default_value);
      EXPECT_EQ(StoreProblems(m, grid), "") << order;
      EXPECT_EQ(HeapAvailable(), heap_before) << order;
    }
  }
}

TEST(CompressMatrix, AMatrixOfOneStoredValueTakesItAsDefaultAndReleasesEveryNode) {
  for (int order : {1, 4, 15}) {
    ResetHeap();
    const std::size_t heap_at_start = HeapAvailable();
    Grid grid;
    SparseMatrix m = MatrixOf(0, RowsOf(order, [](int) { return 7; }), grid);
    EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{order * order, 0})) << order;
    EXPECT_EQ(m.DefaultValue, 7);
    EXPECT_EQ(StoreProblems(m, grid), "") << order;
    EXPECT_EQ(HeapAvailable(), heap_at_start) << order;
  }
}

// In the first case 3 and 4 both occur twice; 4 does not beat the count of 3, so 3 becomes the
// default and the two 4s stay stored. In the fifth case the best count rises from 1 to 2 to 3, the
// three 0s only tie with it, and 9 - 3 = 6 nodes remain.
TEST(CompressMatrix, ChoosesTheMostFrequentValueAndBreaksTiesByFirstOccurrence) {
  struct Case {
    const char* name;
    std::int16_t default_value;
    std::vector<std::vector<int>> rows;
    std::int16_t chosen;
    int stored_after;
  } cases[] = {
      {"tie, 3 met first", 0, {{3, 4}, {4, 3}}, 3, 2},
      {"tie, 4 met first", 0, {{4, 3}, {3, 4}}, 4, 2},
      {"tie with the old default met first", 0, {{0, 5}, {5, 0}}, 0, 2},
      {"tie with the old default met later", 0, {{5, 0}, {0, 5}}, 5, 2},
      {"a later value needs strictly more", 0, {{1, 2, 2}, {3, 3, 3}, {0, 0, 0}}, 3, 6},
      {"the most frequent value met last", 1, {{1, 2}, {2, 2}}, 2, 1},
      {"the old default is not the most frequent", 0, {{5, 0, 5}, {5, 0, 5}, {5, 0, 5}}, 5, 3},
      {"negative values", 0, {{-32768, 32767}, {-32768, -1}}, -32768, 2},
  };
  for (const Case& c : cases) {
    Grid grid;
    SparseMatrix m = MatrixOf(c.default_value, c.rows, grid);
    const int cells = static_cast<int>(c.rows.size() * c.rows.size());
    EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{cells, c.stored_after})) << c.name;
    EXPECT_EQ(m.DefaultValue, c.chosen) << c.name;
    EXPECT_EQ(StoreProblems(m, grid), "") << c.name << ": the values never change";
  }
}

TEST(CompressMatrix, ASecondCompressionKeepsTheDefaultAndTheStoredElements) {
  Grid grid;
  // k = 6 is row 2, column 2 and gives 22; k = 7 lies right of the diagonal and gives 1. That
  // makes 15 distinct values and ten 1s.
  SparseMatrix m = MatrixOf(0, RowsOf(5, [](int k) { return k % 5 <= k / 5 ? 10 * (k / 5 + 1) + k % 5 + 1 : 1; }),
                            grid);
  EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{25, 15}));
  EXPECT_EQ(m.DefaultValue, 1);
  EXPECT_EQ(ScreenRow(1), std::string(28, ' ') + "ellen\x94rz\x82s -- t\x94m\x94r\xA1tett");
  const std::size_t heap_after_first = HeapAvailable();
  EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{25, 15}));
  EXPECT_EQ(m.DefaultValue, 1);
  EXPECT_EQ(StoreProblems(m, grid), "");
  EXPECT_EQ(HeapAvailable(), heap_after_first);
}

TEST(CompressMatrix, AnEmptyAreaKeepsItsDefault) {
  Grid grid;
  SparseMatrix m = MatrixOf(6, {}, grid);
  EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{0, 0}));
  EXPECT_EQ(m.DefaultValue, 6);
}

TEST(CompressMatrix, NodesBeyondTheOrderAreLeftAsTheyAre) {
  Grid grid;
  SparseMatrix m = MatrixOf(0, RowsOf(3, [](int) { return 7; }), grid);
  // Fill, tally and drop stay inside the 3 x 3 area, so this node survives and appears in neither
  // count.
  SetElement(m, 5, 5, 9);
  EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{9, 0}));
  EXPECT_EQ(m.DefaultValue, 7);
  EXPECT_EQ(NodesInRows(m), 1);
  EXPECT_EQ(GetElement(m, 5, 5), 9);
  EXPECT_EQ(GetElement(m, 6, 6), 7) << "an element without node reads the new default";
}

// The first case holds 0 to 254 and a second 0 in its 256 cells: the tally ends with 255 entries,
// 0 wins with a count of 2, and 254 nodes remain. In the second, 255 sevens just fit the count and
// the single 8 stays.
TEST(CompressMatrix, HandlesUpTo255DistinctValuesOfUpTo255OccurrencesEach) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> rows;
    std::int16_t chosen;
    int stored_after;
  } cases[] = {
      {"255 distinct values", RowsOf(16, [](int k) { return k == 255 ? 0 : k; }), 0, 254},
      {"one value 255 times", RowsOf(16, [](int k) { return k == 100 ? 8 : 7; }), 7, 1},
  };
  for (const Case& c : cases) {
    Grid grid;
    SparseMatrix m = MatrixOf(-1, c.rows, grid);
    EXPECT_EQ(CompressShowingCounts(m, grid), (std::vector<int>{256, c.stored_after})) << c.name;
    EXPECT_EQ(m.DefaultValue, c.chosen) << c.name;
    EXPECT_EQ(StoreProblems(m, grid), "") << c.name;
  }
}

// A count is wider than a byte while tallying, so 256 or 288 equal elements stop only when
// ChooseBestValue narrows the best count. With 256 distinct values, the search index wraps from
// 255 to 0 in TallyValues, and entry 0 is refused there.
TEST(CompressMatrix, StopsBeyondTheTallysByteWideLimits) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> rows;
    const char* stop;
  } cases[] = {
      {"256 equal elements", RowsOf(16, [](int) { return 4; }), "Runtime error 201 at ChooseBestValue"},
      {"a later value 288 times", RowsOf(17, [](int k) { return k == 0 ? 3 : 9; }),
       "Runtime error 201 at ChooseBestValue"},
      {"256 distinct values", RowsOf(16, [](int k) { return k; }), "Runtime error 201 at TallyValues"},
  };
  for (const Case& c : cases) {
    Grid grid;
    SparseMatrix m = MatrixOf(-1, c.rows, grid);
    CountRecordingHost host;
    host.Type("\r\r");
    AttachConsole(host);
    EXPECT_EXIT(CompressMatrix(m), testing::ExitedWithCode(201), c.stop) << c.name;
  }
}

TEST(CompressMatrix, StopsWhenTheFillFindsNoHeapOrAnOrderAboveTheHeads) {
  ScriptedHost host;
  host.Type("\r\r");
  AttachConsole(host);
  Grid grid;
  SparseMatrix m = MatrixOf(0, RowsOf(5, [](int k) { return k; }), grid);
  // k = 0 equals the default, so element (1, 1) has no node yet. With the rest of the heap taken,
  // the fill cannot allocate one.
  HeapAllocate(HeapAvailable());
  EXPECT_EXIT(CompressMatrix(m), testing::ExitedWithCode(203), "Runtime error 203");

  ResetHeap();
  SparseMatrix large;
  // InitMatrix does not check the order. The fill gets through row 1 up to column 100; for column
  // 101 FindNode checks only the row and returns null, and the linking then stops at the column
  // head.
  InitMatrix(large, 101, 0);
  EXPECT_EXIT(CompressMatrix(large), testing::ExitedWithCode(201), "Runtime error 201 at ColumnPredecessor");
}

TEST(MatrixOperations, ReadingAndArithmeticLeaveEveryMatrixAndTheScreenAsTheyWere) {
  Grid grid_a, grid_b, grid_result;
  SparseMatrix a = MatrixOf(1, {{1, 2}, {3, 4}}, grid_a);
  SparseMatrix b, result;
  InitMatrix(b, 2, 0);
  SetElement(b, 2, 1, 5);
  grid_b = UniformGrid(0);
  grid_b[2][1] = 5;
  InitMatrix(result, 3, 9);
  SetElement(result, 3, 3, 8);
  grid_result = UniformGrid(9);
  grid_result[3][3] = 8;

  ScriptedHost host;
  // This key must still be queued at the end, which shows that none of the five calls read it.
  host.Type("x");
  AttachConsole(host);
  Write("before");
  const std::size_t heap_before = HeapAvailable();
  ReadMatrix("Mátrix-beolvasás"_cp, b);
  AddMatrices(a, b, result);
  SubtractMatrices(a, b, result);
  MultiplyMatrices(a, b, result);
  ScaleMatrix(a, 2, result);

  EXPECT_EQ(StoreProblems(a, grid_a), "");
  EXPECT_EQ(StoreProblems(b, grid_b), "");
  EXPECT_EQ(StoreProblems(result, grid_result), "");
  EXPECT_EQ(result.Order, 3);
  EXPECT_EQ(HeapAvailable(), heap_before);
  EXPECT_EQ(ScreenRow(1), "before");
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(host.presents, 0);
  EXPECT_EQ(host.KeysLeft(), 1u);
}

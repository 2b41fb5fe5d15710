/*
 * Tests the linked store by making each change twice, in the sparse matrix and in a plain grid,
 * and then comparing the two. The free heap serves as a second witness: it must shrink or recover
 * exactly as nodes come and go. Further tests pin down which indices are refused and by which
 * routine, and how a matrix looks on the scripted screen. Stops are caught in a child process, or
 * as an exception where the screen must be examined afterwards.
 */
#include "sparse_matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codepage.h"
#include "heap.h"
#include "runtime.h"
#include "scripted_host.h"
#include "stops_throw.h"
#include "store_check.h"
#include "text_io.h"

namespace {

// A new empty matrix, on a heap emptied first so that every test has room.
SparseMatrix FreshMatrix(std::uint8_t order, std::int16_t default_value) {
  // The reset also takes away the nodes of a matrix made before, so a test must be done with one
  // matrix before it asks for the next.
  ResetHeap();
  SparseMatrix m;
  InitMatrix(m, order, default_value);
  return m;
}

std::uint8_t Index(int k) { return static_cast<std::uint8_t>(k); }

// An element assignment: matrix and grid together.
void Set(SparseMatrix& m, Grid& grid, int i, int j, std::int16_t v) {
  SetElement(m, Index(i), Index(j), v);
  // The grid uses the matrix's own indices from 1, without a shift, and is updated even for
  // elements beyond the order, since those are stored too.
  grid[i][j] = v;
}

}  // namespace

TEST(SparseMatrix, InitMatrixGivesAnEmptyMatrixOfEveryOrder) {
  for (int order : {0, 1, 5, 100, 255}) {
    SparseMatrix m;
    // The heads start as non-null junk, so one that InitMatrix failed to clear would show. The
    // junk is never followed as long as the clearing works.
    m.RowHeads.fill(reinterpret_cast<MatrixNode*>(&m));
    m.ColumnHeads.fill(reinterpret_cast<MatrixNode*>(&m));
    InitMatrix(m, Index(order), -7);
    EXPECT_EQ(m.Order, order);
    EXPECT_EQ(m.DefaultValue, -7);
    EXPECT_EQ(NodesInRows(m), 0) << order;
    for (const MatrixNode* head : m.ColumnHeads) EXPECT_EQ(head, nullptr) << order;
  }
}

TEST(SparseMatrix, RandomAssignmentsKeepTheStoreEqualToAPlainArray) {
  struct Run {
    std::uint8_t order;
    std::int16_t default_value;
    std::uint32_t seed;
  } runs[] = {{60, 0, 1}, {100, -1, 2}, {1, 3, 3}};
  for (const Run& run : runs) {
    SparseMatrix m = FreshMatrix(run.order, run.default_value);
    const std::size_t heap_at_start = HeapAvailable();
    Grid grid = UniformGrid(run.default_value);
    std::mt19937 random(run.seed);
    // Indices run to 100 whatever the order, so the runs of order 60 and 1 also store elements
    // beyond it. Each run's default lies within -3 to 3, so about one assignment in seven sets the
    // default and can remove a node.
    std::uniform_int_distribution<int> index(1, kMaxOrder), value(-3, 3);
    for (int step = 1; step <= 30000; ++step) {
      Set(m, grid, index(random), index(random), static_cast<std::int16_t>(value(random)));
      if (step % 5000 == 0) {
        ASSERT_EQ(StoreProblems(m, grid), "") << "seed " << run.seed << " step " << step;
      }
    }

    std::vector<std::pair<int, int>> cells;
    for (int i = 1; i <= kMaxOrder; ++i)
      for (int j = 1; j <= kMaxOrder; ++j) cells.emplace_back(i, j);
    // Clearing the cells in random order removes nodes from the front, middle and end of their
    // lists, not just from the heads as an ordered sweep would.
    std::shuffle(cells.begin(), cells.end(), random);
    for (auto [i, j] : cells) Set(m, grid, i, j, run.default_value);
    EXPECT_EQ(StoreProblems(m, grid), "") << "seed " << run.seed;
    EXPECT_EQ(NodesInRows(m), 0);
    EXPECT_EQ(HeapAvailable(), heap_at_start) << "every node released, seed " << run.seed;
  }
}

TEST(SparseMatrix, SingleAssignmentsChangeTheStoredCountAsExpected) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> before;  // i, j, value
    std::array<int, 3> assignment;
    int count_after;
  } cases[] = {
      {"default into a cell without node", {{2, 2, 7}}, {3, 3, 0}, 1},
      {"default into a stored cell", {{2, 2, 7}, {2, 3, 8}}, {2, 2, 0}, 1},
      {"other value into a stored cell", {{2, 2, 7}}, {2, 2, -9}, 1},
      {"same value into a stored cell", {{2, 2, 7}}, {2, 2, 7}, 1},
      {"in front of a row's first node", {{2, 4, 5}}, {2, 1, 6}, 2},
      {"in front of a column's first node", {{4, 2, 5}}, {1, 2, 6}, 2},
      {"between two nodes of a row and a column", {{3, 1, 1}, {3, 5, 2}, {1, 3, 3}, {5, 3, 4}}, {3, 3, 9}, 5},
      {"removing the middle of a row and a column", {{3, 1, 1}, {3, 3, 9}, {3, 5, 2}, {1, 3, 3}, {5, 3, 4}},
       {3, 3, 0}, 4},
      {"removing a row's and a column's first node", {{1, 1, 1}, {1, 2, 2}, {2, 1, 3}}, {1, 1, 0}, 2},
      {"removing a row's and a column's last node", {{5, 5, 1}, {5, 4, 2}, {4, 5, 3}}, {5, 5, 0}, 2},
  };
  for (const Case& c : cases) {
    SparseMatrix m = FreshMatrix(5, 0);
    Grid grid = UniformGrid(0);
    for (auto [i, j, v] : c.before) Set(m, grid, i, j, static_cast<std::int16_t>(v));
    // Looked up before the assignment, which may release the node. Afterwards the pointer is only
    // compared and never followed.
    const MatrixNode* node_before = FindNode(m, Index(c.assignment[0]), Index(c.assignment[1]));
    const std::size_t heap_before = HeapAvailable();
    auto [i, j, v] = c.assignment;
    Set(m, grid, i, j, static_cast<std::int16_t>(v));
    EXPECT_EQ(CountStored(m), c.count_after) << c.name;
    EXPECT_EQ(GetElement(m, Index(i), Index(j)), v) << c.name;
    EXPECT_EQ(StoreProblems(m, grid), "") << c.name;
    // The default is 0 here, so a nonzero value in a stored cell must reuse its node without
    // touching the heap, and a 0 must release it.
    if (node_before != nullptr && v != 0) {
      EXPECT_EQ(FindNode(m, Index(i), Index(j)), node_before) << c.name << ": the node is kept";
      EXPECT_EQ(HeapAvailable(), heap_before) << c.name;
    }
    if (v == 0) {
      if (node_before != nullptr) {
        EXPECT_GT(HeapAvailable(), heap_before) << c.name << ": released";
      } else {
        EXPECT_EQ(HeapAvailable(), heap_before) << c.name;
      }
    }
  }
}

// Element (4, 5) belongs to both lists: row 4 holds columns 2, 5 and 9, and column 5 holds rows 3,
// 4 and 7. The predecessor lies strictly before the index, so j = 5 gives column 2 and not 5. j =
// 255 gives 9, because the row walk does not check the column against the heads.
TEST(SparseMatrix, PredecessorsAreTheLastNodesBeforeTheIndex) {
  SparseMatrix m = FreshMatrix(10, 0);
  for (int j : {2, 5, 9}) SetElement(m, 4, Index(j), 1);
  for (int i : {3, 7}) SetElement(m, Index(i), 5, 1);
  struct Case {
    int j;
    int column;  // of the row predecessor in row 4, 0 for none
  } row_cases[] = {{1, 0}, {2, 0}, {3, 2}, {5, 2}, {6, 5}, {9, 5}, {10, 9}, {255, 9}};
  for (const Case& c : row_cases) {
    const MatrixNode* before = RowPredecessor(m, 4, Index(c.j));
    EXPECT_EQ(before == nullptr ? 0 : before->Column, c.column) << "j " << c.j;
  }
  EXPECT_EQ(RowPredecessor(m, 6, 9), nullptr) << "empty row";
  struct ColumnCase {
    int i;
    int row;  // of the column predecessor in column 5, 0 for none
  } column_cases[] = {{1, 0}, {3, 0}, {4, 3}, {5, 4}, {7, 4}, {8, 7}};
  for (const ColumnCase& c : column_cases) {
    const MatrixNode* above = ColumnPredecessor(m, Index(c.i), 5);
    EXPECT_EQ(above == nullptr ? 0 : above->Row, c.row) << "i " << c.i;
  }
}

TEST(SparseMatrix, ElementsBeyondTheOrderAreStoredButNeitherShownNorCounted) {
  SparseMatrix m = FreshMatrix(3, 0);
  Grid grid = UniformGrid(0);
  Set(m, grid, 4, 4, 9);
  Set(m, grid, 1, 100, 3);
  Set(m, grid, 100, 1, 4);
  Set(m, grid, 2, 2, 5);
  EXPECT_EQ(StoreProblems(m, grid), "");
  // Of the four nodes only (2, 2) has both indices within the order of 3.
  EXPECT_EQ(CountStored(m), 1);
  EXPECT_EQ(NodesInRows(m), 4);
  EXPECT_EQ(GetElement(m, 100, 1), 4);

  ScriptedHost host;
  host.Type("\r");
  AttachConsole(host);
  PrintMatrix("t", m);
  // The title takes screen row 1 and each matrix row takes two, a label and its values, so the
  // values of row 2 are on screen row 5 and the count is on 2 * 3 + 2 = 8.
  EXPECT_EQ(ScreenRow(5), "   0   5   0");
  EXPECT_EQ(ScreenRow(8), "Tárolt elemek száma:1"_cp);
  EXPECT_EQ(ScreenRow(9), "");
}

// FindNode checks the row alone. For column 0 the walk stops at once, for 101 or 255 it runs off
// the end of the list, and either way no node is found, so the default is read. Only LinkNewNode
// needs the column's head; it has already linked the node into its row when ColumnPredecessor
// stops, but that happens in the child process and the matrix here stays whole.
TEST(SparseMatrix, ColumnsOutsideTheHeadsReadAsTheDefaultAndStopOnlyWhenANodeIsNeeded) {
  ScriptedHost host;
  AttachConsole(host);
  for (int j : {0, 101, 255}) {
    SparseMatrix m = FreshMatrix(5, 4);
    SetElement(m, 1, 1, 9);
    EXPECT_EQ(GetElement(m, 1, Index(j)), 4) << j;
    SetElement(m, 1, Index(j), 4);
    EXPECT_EQ(NodesInRows(m), 1) << j << ": setting the default changes nothing";
    EXPECT_EXIT(SetElement(m, 1, Index(j), 5), testing::ExitedWithCode(201), "Runtime error 201 at ColumnPredecessor")
        << j;
  }
}

// FindNode is the first step of both reading and setting, so a bad row stops the program even when
// the value set is the default and no node would be needed.
TEST(SparseMatrix, RowsOutsideTheHeadsStopTheProgram) {
  ScriptedHost host;
  AttachConsole(host);
  for (int i : {0, 101, 255}) {
    SparseMatrix m = FreshMatrix(5, 0);
    EXPECT_EXIT(GetElement(m, Index(i), 1), testing::ExitedWithCode(201), "Runtime error 201 at FindNode") << i;
    EXPECT_EXIT(SetElement(m, Index(i), 1, 0), testing::ExitedWithCode(201), "Runtime error 201 at FindNode") << i;
    EXPECT_EXIT(SetElement(m, Index(i), 1, 3), testing::ExitedWithCode(201), "Runtime error 201 at FindNode") << i;
  }
  SparseMatrix edge = FreshMatrix(5, 0);
  SetElement(edge, 100, 100, 1);
  EXPECT_EQ(GetElement(edge, 100, 100), 1);
}

TEST(SparseMatrix, AnOrderAboveTheHeadsStopsTheFirstWalkOverTheRowsAtRow101) {
  ScriptedHost host;
  host.Type("\r");
  AttachConsole(host);
  SparseMatrix m = FreshMatrix(101, 0);
  SetElement(m, 100, 100, 6);
  EXPECT_EXIT(CountStored(m), testing::ExitedWithCode(201), "Runtime error 201 at FindNode");

  // The screen must be read after the stop, which a child process would not allow, so here the
  // stop arrives as an exception in this process.
  StopsThrow stops_throw;
  int status = 0;
  try {
    PrintMatrix("nagy", m);
  } catch (const ProgramStopped& stopped) {
    status = stopped.status;
  }
  EXPECT_EQ(status, 201);
  EXPECT_EQ(host.presents, 0) << "no key was waited for";
  // Row 100's 101 fields fill five screen rows and four columns of a sixth.
  EXPECT_EQ(ScreenRow(21).substr(76), "   6") << "element (100, 100), the only stored one";
  // Row 100 writes 101 fields of 4, or 404 characters. Field 100 ends at character 400, the end of
  // the fifth line of 80; field 101 starts the sixth and shows the default, because column 101 is
  // not refused on reading.
  EXPECT_EQ(ScreenRow(22), "   0");
  EXPECT_EQ(ScreenRow(23), "101. sor:");
  EXPECT_EQ(ScreenRow(24).rfind("Runtime error 201 at FindNode", 0), 0u) << ScreenRow(24);
}

TEST(SparseMatrix, ANewNodeWithoutHeapStopsTheProgram) {
  ScriptedHost host;
  AttachConsole(host);
  SparseMatrix m = FreshMatrix(5, 0);
  SetElement(m, 1, 1, 1);
  // Takes the whole rest of the heap, so that the next request for a node must fail.
  HeapAllocate(HeapAvailable());
  SetElement(m, 1, 1, 2);
  SetElement(m, 2, 2, 0);
  EXPECT_EQ(GetElement(m, 1, 1), 2) << "changing a value or keeping the default needs no memory";
  EXPECT_EXIT(SetElement(m, 2, 2, 1), testing::ExitedWithCode(203), "Runtime error 203");
  // Gives the heap back, so that later tests do not start with an exhausted one.
  ResetHeap();
}

TEST(SparseMatrix, ShowTitleCentresTheTitleInAFieldOfHalfItsLengthPlus40) {
  // The blanks are size / 2 + 40 - size: 13 characters give 6 + 40 - 13 = 33, and 79 give 39 + 40
  // - 79 = 0. The first literal is split after \xA2 because the letters b and a are hexadecimal
  // digits and would otherwise be read as part of the escape.
  struct Case {
    std::string title;
    std::size_t blanks;
  } cases[] = {
      {"Hi\xA0nyos m\xA0trix -- Pr\xA2" "ba", 28}, {"csupa 1: m1", 34}, {"nyomkövetés m"_cp, 33},
      {"ellenörzés -- tömörített"_cp, 28}, {"m1*s", 38}, {"x", 39}, {std::string(79, 'y'), 0},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    AttachConsole(host);
    Write("old text");
    ShowTitle(c.title, 0);
    EXPECT_EQ(ScreenRow(1), std::string(c.blanks, ' ') + c.title) << c.title;
    EXPECT_EQ(ScreenRow(2), "") << c.title;
    EXPECT_EQ(CursorRow(), 2) << c.title;
    EXPECT_EQ(CursorColumn(), 1) << c.title;
  }
}

// Tenths of a second are multiplied by 100: 3 sleeps 300, and 400 sleeps 40000, which a 16-bit
// product could not hold. A pause of 0 still records a sleep of 0, while a negative one takes a
// key and records no sleep.
TEST(SparseMatrix, ShowTitleWaitsForAKeyOrForTenthsOfASecond) {
  struct Case {
    std::int16_t pause;
    std::vector<int> slept;
    std::size_t keys_taken;
  } cases[] = {{0, {0}, 0}, {3, {300}, 0}, {400, {40000}, 0}, {32767, {3276700}, 0}, {-1, {}, 1}};
  for (const Case& c : cases) {
    ScriptedHost host;
    host.Type("ab");
    AttachConsole(host);
    ShowTitle("cim", c.pause);
    EXPECT_EQ(host.slept, c.slept) << c.pause;
    EXPECT_EQ(host.KeysLeft(), 2 - c.keys_taken) << c.pause;
    EXPECT_EQ(ScreenRow(1), std::string(38, ' ') + "cim") << c.pause;
  }
}

TEST(SparseMatrix, PrintMatrixShowsLabelsFieldsOfFourAndTheCountAfterTheColon) {
  SparseMatrix m = FreshMatrix(5, 0);
  SetElement(m, 1, 1, 11);
  SetElement(m, 3, 2, -1234);
  SetElement(m, 5, 5, 32767);
  SetElement(m, 4, 1, -32768);
  ScriptedHost host;
  host.Type("\r");
  AttachConsole(host);
  PrintMatrix("csupa 1: m1", m);
  // Four is a minimum width: -1234 and -32768 are written in full, touch their neighbours and push
  // the rest of the row to the right. Title, ten matrix lines and the count fill 12 rows, which
  // leaves the cursor on row 13.
  const std::vector<std::string> expected = {
      std::string(34, ' ') + "csupa 1: m1",
      "  1. sor:",
      "  11   0   0   0   0",
      "  2. sor:",
      "   0   0   0   0   0",
      "  3. sor:",
      "   0-1234   0   0   0",
      "  4. sor:",
      "-32768   0   0   0   0",
      "  5. sor:",
      "   0   0   0   032767",
      "T\xA0rolt elemek sz\xA0ma:4",
      "",
  };
  for (std::size_t y = 0; y < expected.size(); ++y)
    EXPECT_EQ(ScreenRow(static_cast<int>(y + 1)), expected[y]) << "row " << y + 1;
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(CursorRow(), 13);
}

TEST(SparseMatrix, PrintMatrixOfOrderZeroShowsTheTitleAndACountOfZero) {
  SparseMatrix m = FreshMatrix(0, 0);
  // Stored, but beyond an order of 0, so the count on the screen stays 0.
  SetElement(m, 1, 1, 5);
  ScriptedHost host;
  host.Type("\r");
  AttachConsole(host);
  PrintMatrix("ures", m);
  EXPECT_EQ(ScreenRow(1), std::string(38, ' ') + "ures");
  EXPECT_EQ(ScreenRow(2), "Tárolt elemek száma:0"_cp);
  EXPECT_EQ(ScreenRow(3), "");
}

TEST(SparseMatrix, AFunctionKeyClosesTwoMatrixScreens) {
  SparseMatrix m = FreshMatrix(2, 0);
  ScriptedHost host;
  // This one key press satisfies two waits, so the second screen closes without another key and
  // the queue ends empty.
  host.Extended(scan::kUp);
  AttachConsole(host);
  PrintMatrix("egy", m);
  PrintMatrix("ketto", m);
  EXPECT_EQ(host.presents, 2);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(ScreenRow(1), std::string(37, ' ') + "ketto");
}

/*
 * Pins the packed layouts of the six kinds: which index a position gets, how large the block is,
 * and which element wins when several share a slot. Index grids are written out by hand and
 * compared with what the address functions return, then the block sizes are checked against those
 * same indices. The remaining tests follow a block from allocation to release through the heap's
 * free space, and check the exit codes for a missing block and a full heap.
 */
#include "special_matrix.h"

#include <gtest/gtest.h>

#include <map>

#include "heap.h"
#include "test_matrices.h"

namespace {

using IndexGrid = std::array<std::array<int, MatrixOrder>, MatrixOrder>;

// Calls the function with the column first but stores by row first, so the result reads like the
// matrix on paper. A function that swapped its arguments would show up as a transposed grid.
IndexGrid IndicesOf(AddressFunction address) {
  IndexGrid grid{};
  for (int r = 1; r <= MatrixOrder; ++r) {
    for (int c = 1; c <= MatrixOrder; ++c) {
      grid[r - 1][c - 1] = address(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r));
    }
  }
  return grid;
}

}  // namespace

// The accented letters are compared as single bytes, 0x94 and 0xA2, so a name left in UTF-8 would
// fail.
TEST(SpecialMatrix, KindNamesHoldTheirCodePageBytes) {
  EXPECT_EQ(KindNames[Diagonal].str(), "DIAG");
  EXPECT_EQ(KindNames[UpperTriangular].str(), "FELS\x94");
  EXPECT_EQ(KindNames[LowerTriangular].str(), "ALS\xA2");
  EXPECT_EQ(KindNames[Symmetric].str(), "SZIM");
  EXPECT_EQ(KindNames[Toeplitz].str(), "TOEP");
  EXPECT_EQ(KindNames[Hankel].str(), "HANK");
  EXPECT_EQ(sizeof(MatrixKind), 1u);
}

TEST(SpecialMatrix, AddressFunctionsReproduceTheIndexGridsColumnFirst) {
  struct Case {
    MatrixKind kind;
    AddressFunction address;
    IndexGrid rows;
  } cases[] = {
      {Diagonal, DiagonalAddress, {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}},
      {UpperTriangular, UpperAddress, {{{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}}},
      {LowerTriangular, LowerAddress, {{{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}}},
      {Symmetric, SymmetricAddress, {{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}}},
      {Toeplitz, ToeplitzAddress, {{{0, -1, -2}, {1, 0, -1}, {2, 1, 0}}}},
      {Hankel, HankelAddress, {{{-2, -1, 0}, {-1, 0, 1}, {0, 1, 2}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndicesOf(c.address), c.rows) << KindNames[c.kind].str();
    EXPECT_EQ(AddressOf(c.kind), c.address) << KindNames[c.kind].str();
  }
  // These calls spell out the argument order: (3, 1) is column 3 of row 1, the upper right corner,
  // which the upper triangular kind stores at 3 and the lower one does not store.
  EXPECT_EQ(UpperAddress(3, 1), 3);
  EXPECT_EQ(UpperAddress(1, 3), 0);
  EXPECT_EQ(LowerAddress(1, 3), 4);
  EXPECT_EQ(SymmetricAddress(3, 1), 4);
  EXPECT_EQ(SymmetricAddress(1, 3), 4);
  EXPECT_EQ(ToeplitzAddress(1, 3), 2);
  EXPECT_EQ(HankelAddress(1, 1), -2);
}

TEST(SpecialMatrix, BlocksCoverExactlyTheIndexRangeOfTheirKind) {
  struct Case {
    MatrixKind kind;
    std::size_t bytes;
    int base;
    bool zero_element;
  } cases[] = {
      {Diagonal, 24, 0, true},    {UpperTriangular, 42, 0, true}, {LowerTriangular, 42, 0, true},
      {Symmetric, 36, 1, false},  {Toeplitz, 30, -2, false},      {Hankel, 30, -2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StorageSize(c.kind), c.bytes) << KindNames[c.kind].str();
    EXPECT_EQ(IndexBase(c.kind), c.base) << KindNames[c.kind].str();
    EXPECT_EQ(HasZeroElement(c.kind), c.zero_element) << KindNames[c.kind].str();
    // Every index the address function gives lands inside the block, and every
    // slot is reached.
    IndexGrid indices = IndicesOf(AddressOf(c.kind));
    // Maps a slot number to how many positions share it. For Toeplitz, indices -2 to 2 become
    // slots 0 to 4.
    std::map<int, int> used;
    for (const auto& row : indices) {
      for (int index : row) ++used[index - c.base];
    }
    EXPECT_EQ(used.begin()->first, 0) << KindNames[c.kind].str();
    // The highest slot plus one, times the element size, must equal the block size: 5 * 6 = 30
    // bytes for Toeplitz.
    EXPECT_EQ(static_cast<std::size_t>(used.rbegin()->first + 1) * sizeof(Real6), c.bytes)
        << KindNames[c.kind].str();
    // With slot 0 and the last slot both reached, an equal count of distinct slots proves there is
    // no gap between them.
    EXPECT_EQ(used.size() * sizeof(Real6), c.bytes) << KindNames[c.kind].str();
  }
}

TEST(SpecialMatrix, PositionsOutsideThePatternReadTheZeroElement) {
  for (MatrixKind kind : {Diagonal, UpperTriangular, LowerTriangular}) {
    SpecialMatrix matrix{};
    AllocateSpecial(matrix, kind);
    EXPECT_TRUE(IsZero(StorageSlot(matrix, 0))) << KindNames[kind].str();
    for (int r = 1; r <= MatrixOrder; ++r) {
      for (int c = 1; c <= MatrixOrder; ++c) {
        // AllocateSpecial gives a value to the zero element alone, so this test reads only
        // positions that map to index 0.
        if (matrix.address(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)) == 0) {
          EXPECT_TRUE(IsZero(SpecialElement(matrix, r, c))) << KindNames[kind].str() << " " << r << "," << c;
        }
      }
    }
    FreeSpecial(matrix);
  }
  SpecialMatrix diagonal = SpecialOf(Diagonal, {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}});
  EXPECT_EQ(GridOf(diagonal), (Grid{{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}));
  FreeSpecial(diagonal);
}

TEST(SpecialMatrix, StoreAsKindKeepsTheLastPositionInRowMajorOrderOfEachSlot) {
  // Element (r, c) of the source is 10r + c, so each slot shows which position won.
  const Grid source = {{{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}};
  // Traced for Diagonal: index 0 receives 12, 13, 21, 23, 31 and finally 32, so 32 remains. For
  // Toeplitz, index 0 receives 11, 22 and then 33.
  struct Case {
    MatrixKind kind;
    std::map<int, double> slots;  // index -> value
  } cases[] = {
      {Diagonal, {{0, 32}, {1, 11}, {2, 22}, {3, 33}}},
      {UpperTriangular, {{0, 32}, {1, 11}, {2, 12}, {3, 13}, {4, 22}, {5, 23}, {6, 33}}},
      {LowerTriangular, {{0, 23}, {1, 11}, {2, 21}, {3, 22}, {4, 31}, {5, 32}, {6, 33}}},
      {Symmetric, {{1, 11}, {2, 21}, {3, 22}, {4, 31}, {5, 32}, {6, 33}}},
      {Toeplitz, {{-2, 13}, {-1, 23}, {0, 33}, {1, 32}, {2, 31}}},
      {Hankel, {{-2, 11}, {-1, 21}, {0, 31}, {1, 32}, {2, 33}}},
  };
  for (const Case& c : cases) {
    SpecialMatrix matrix{};
    // Set beforehand so the check below proves that StoreAsKind clears the flag.
    matrix.error = true;
    StoreAsKind(SquareOf(source), c.kind, matrix);
    EXPECT_EQ(matrix.kind, c.kind);
    EXPECT_EQ(matrix.address, AddressOf(c.kind));
    EXPECT_FALSE(SpecialHasError(matrix));
    for (const auto& [index, value] : c.slots) {
      EXPECT_EQ(ToDouble(StorageSlot(matrix, static_cast<std::int16_t>(index))), value)
          << KindNames[c.kind].str() << " index " << index;
    }
    FreeSpecial(matrix);
  }
}

TEST(SpecialMatrix, FreeSpecialReleasesTheBlockAndKeepsKindAndFunction) {
  // Starts from an empty heap so that the free space measured next is a fixed baseline for both
  // comparisons.
  ResetHeap();
  const std::size_t available = HeapAvailable();
  SpecialMatrix matrix = SpecialOf(Toeplitz, {{{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}});
  EXPECT_LT(HeapAvailable(), available);
  FreeSpecial(matrix);
  EXPECT_EQ(HeapAvailable(), available);
  // Kind and function outlive the block; only the pointer and the error flag change.
  EXPECT_EQ(matrix.kind, Toeplitz);
  EXPECT_EQ(matrix.address, ToeplitzAddress);
  EXPECT_EQ(matrix.storage, nullptr);
  EXPECT_TRUE(SpecialHasError(matrix));
  EXPECT_FALSE(HoldsBlock(matrix));
}

TEST(SpecialMatrix, ErrorGettersGiveTheFlags) {
  // Value initialisation zeroes both records, so the flags start out false.
  SpecialMatrix special{};
  SquareMatrix square{};
  EXPECT_FALSE(SpecialHasError(special));
  EXPECT_FALSE(SquareHasError(square));
  special.error = true;
  square.error = true;
  EXPECT_TRUE(SpecialHasError(special));
  EXPECT_TRUE(SquareHasError(square));
}

TEST(SpecialMatrixDeathTest, FreeingAMatrixWithoutABlockStopsWith204) {
  SpecialMatrix empty{};
  // The death test runs the statement in a child process, so the exit does not end the test
  // program.
  EXPECT_EXIT(FreeSpecial(empty), testing::ExitedWithCode(204), "Runtime error 204");
}

TEST(SpecialMatrixDeathTest, AFullHeapStopsWith203) {
  EXPECT_EXIT(
      {
        ResetHeap();
        for (;;) {
          // The record goes out of scope on each pass but its block is not released, so the heap
          // fills by 42 bytes or more each time until an allocation fails.
          SpecialMatrix matrix{};
          AllocateSpecial(matrix, UpperTriangular);
        }
      },
      testing::ExitedWithCode(203), "Runtime error 203");
}

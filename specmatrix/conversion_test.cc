/*
 * Checks which kind a full matrix is packed as, how a packed one is expanded, and what happens to
 * the heap block when a matrix is packed back into itself. The heap tests note the free space
 * after a reset and expect the same amount at the end, so a leaked block would show.
 */
#include "conversion.h"

#include <gtest/gtest.h>

#include "heap.h"
#include "test_matrices.h"

// Several rows fit more than one kind, so the expected value tells which is tried first. The
// all-sevens matrix is Hankel, symmetric and Toeplitz and must come out Hankel; {1, 2, 3}, {0, 1,
// 2}, {0, 0, 1} is upper triangular and Toeplitz and must come out upper triangular.
TEST(SpecialConversion, PacksAsTheFirstKindInPriorityOrder) {
  struct Case {
    const char* name;
    Grid rows;
    std::optional<MatrixKind> kind;
  } cases[] = {
      {"Toeplitz with five equal values", {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}}, Hankel},
      {"Toeplitz 1, 0, 0, 2, 3", {{{1, 2, 3}, {0, 1, 2}, {0, 0, 1}}}, UpperTriangular},
      {"symmetric Toeplitz", {{{1, 2, 3}, {2, 1, 2}, {3, 2, 1}}}, Symmetric},
      {"symmetric with zero off-diagonal", {{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}}, Diagonal},
      {"Hankel 1..5", {{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}}, Hankel},
      {"Hankel 0, 0, 3, 0, 5", {{{5, 0, 0}, {0, 0, 0}, {0, 0, 3}}}, Diagonal},
      {"diagonal and Hankel", {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, Diagonal},
      {"zero", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, Diagonal},
      {"lower triangular", {{{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}}, LowerTriangular},
      {"Toeplitz only", {{{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}}, Toeplitz},
      {"lower and Toeplitz", {{{1, 0, 0}, {2, 1, 0}, {3, 2, 1}}}, LowerTriangular},
      {"no kind", {{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RecognisedKind(SquareOf(c.rows)), c.kind) << c.name;
}

TEST(SpecialConversion, SpecialToSquareExpandsEveryPosition) {
  SpecialMatrix diagonal = SpecialOf(Diagonal, {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}});
  SpecialMatrix symmetric = SpecialOf(Symmetric, {{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}});
  SquareMatrix square{};
  square.error = true;
  SpecialToSquare(diagonal, square);
  EXPECT_EQ(GridOf(square), (Grid{{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}));
  EXPECT_FALSE(SquareHasError(square));
  // The same target is filled again, so the nonzero off-diagonal values must replace the zeros
  // left by the first expansion.
  SpecialToSquare(symmetric, square);
  EXPECT_EQ(GridOf(square), (Grid{{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}}));
  FreeSpecial(diagonal);
  FreeSpecial(symmetric);
}

TEST(SpecialConversion, BackConversionReplacesTheTargetsBlock) {
  ResetHeap();
  const std::size_t available = HeapAvailable();
  // Packed as Toeplitz although the zeros below the diagonal make it upper triangular too, so the
  // way back has to change the kind and the address function along with the block.
  SpecialMatrix matrix = SpecialOf(Toeplitz, {{{1, 2, 3}, {0, 1, 2}, {0, 0, 1}}});
  SquareMatrix square{};
  SpecialToSquare(matrix, square);
  SquareToSpecial(square, matrix);
  EXPECT_EQ(matrix.kind, UpperTriangular);
  EXPECT_EQ(matrix.address, UpperAddress);
  EXPECT_FALSE(SpecialHasError(matrix));
  EXPECT_EQ(GridOf(matrix), (Grid{{{1, 2, 3}, {0, 1, 2}, {0, 0, 1}}}));
  FreeSpecial(matrix);
  EXPECT_EQ(HeapAvailable(), available) << "the Toeplitz block was released before the new one";
}

TEST(SpecialConversion, BackConversionIntoAnEmptyMatrixAllocatesOnly) {
  SpecialMatrix empty{};
  SquareToSpecial(SquareOf({{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}}), empty);
  EXPECT_EQ(empty.kind, Hankel);
  EXPECT_EQ(GridOf(empty), (Grid{{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}}));
  FreeSpecial(empty);
}

TEST(SpecialConversion, FailedBackConversionLeavesNoBlockAndTheOldKind) {
  ResetHeap();
  const std::size_t available = HeapAvailable();
  SpecialMatrix matrix = SpecialOf(Symmetric, {{{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}});
  // No pattern fits this source, so the old block is released and nothing takes its place; kind
  // and address stay as they were and describe no live data.
  SquareToSpecial(SquareOf({{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}}), matrix);
  EXPECT_TRUE(SpecialHasError(matrix));
  EXPECT_FALSE(HoldsBlock(matrix));
  EXPECT_EQ(matrix.kind, Symmetric);
  EXPECT_EQ(matrix.address, SymmetricAddress);
  EXPECT_EQ(HeapAvailable(), available);
  // A second failure must not release anything again.
  SquareToSpecial(SquareOf({{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}}), matrix);
  EXPECT_FALSE(HoldsBlock(matrix));
  EXPECT_EQ(HeapAvailable(), available);
}

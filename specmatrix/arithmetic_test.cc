/*
 * Checks the three operations on 3 x 3 matrices whose results can be worked out by hand, then two
 * limits of the arithmetic: rounding in the product and overflow. Each test packs its operands,
 * lets the operation write a full matrix, checks the outcome and frees the operand blocks itself,
 * because the operations leave them allocated.
 */
#include "arithmetic.h"

#include <gtest/gtest.h>

#include "test_matrices.h"

namespace {

const Grid kDiagonal123 = {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}};
const Grid kHankel12345 = {{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}};

}  // namespace

// The two products show operand order: a diagonal on the left scales rows, so row 2 becomes 2 *
// (4, 1, 2) = (8, 2, 4), while on the right it scales columns, so row 1 becomes (5 * 1, 4 * 2, 1 *
// 3) = (5, 8, 3).
TEST(SpecialArithmetic, CombinesADiagonalAndAHankelMatrix) {
  SpecialMatrix first = SpecialOf(Diagonal, kDiagonal123);
  SpecialMatrix second = SpecialOf(Hankel, kHankel12345);
  struct Case {
    const char* name;
    void (*operation)(SpecialMatrix, SpecialMatrix, SquareMatrix&);
    SpecialMatrix a, b;
    Grid result;
  } cases[] = {
      {"sum", AddSpecial, first, second, {{{6, 4, 1}, {4, 3, 2}, {1, 2, 6}}}},
      {"difference", SubtractSpecial, first, second, {{{-4, -4, -1}, {-4, 1, -2}, {-1, -2, 0}}}},
      {"product", MultiplySpecial, first, second, {{{5, 4, 1}, {8, 2, 4}, {3, 6, 9}}}},
      {"exchanged product", MultiplySpecial, second, first, {{{5, 8, 3}, {4, 2, 6}, {1, 4, 9}}}},
      {"self difference", SubtractSpecial, second, second, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SquareMatrix result{};
    // Starts as true so that the check below proves the operation clears it.
    result.error = true;
    c.operation(c.a, c.b, result);
    EXPECT_EQ(GridOf(result), c.result) << c.name;
    EXPECT_FALSE(SquareHasError(result)) << c.name;
  }
  EXPECT_EQ(GridOf(first), kDiagonal123) << "operands stay as they were";
  EXPECT_EQ(GridOf(second), kHankel12345) << "operands stay as they were";
  FreeSpecial(first);
  FreeSpecial(second);
}

TEST(SpecialArithmetic, UpperTimesLowerGivesAFullMatrix) {
  SpecialMatrix upper = SpecialOf(UpperTriangular, {{{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}});
  SpecialMatrix lower = SpecialOf(LowerTriangular, {{{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}});
  SquareMatrix result{};
  MultiplySpecial(upper, lower, result);
  EXPECT_EQ(GridOf(result), (Grid{{{17, 21, 18}, {28, 37, 30}, {24, 30, 36}}}));
  FreeSpecial(upper);
  FreeSpecial(lower);
}

TEST(SpecialArithmetic, TwoOperandsOfOneKindAreReadThroughTheirOwnBlocks) {
  SpecialMatrix a = SpecialOf(Toeplitz, {{{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}});
  SpecialMatrix b = SpecialOf(Toeplitz, {{{10, 40, 50}, {20, 10, 40}, {30, 20, 10}}});
  ASSERT_NE(a.storage, b.storage);
  SquareMatrix result{};
  AddSpecial(a, b, result);
  EXPECT_EQ(GridOf(result), (Grid{{{11, 44, 55}, {22, 11, 44}, {33, 22, 11}}}));
  // The sum is still in result and the product must overwrite it. Element (1, 1) is 1 * 10 + 4 *
  // 20 + 5 * 30 = 240.
  MultiplySpecial(a, b, result);
  EXPECT_EQ(GridOf(result), (Grid{{{240, 180, 260}, {160, 170, 180}, {100, 160, 240}}}));
  FreeSpecial(a);
  FreeSpecial(b);
}

TEST(SpecialArithmetic, TheProductAccumulatesFromZeroInTheOrderOfK) {
  // 2^40 + 1 has no exact 40-bit form, so only ((0 + 2^40) + 1) - 2^40 loses the 1.
  SpecialMatrix a = SpecialOf(UpperTriangular, {{{1 << 20, 1, 1 << 20}, {0, 0, 0}, {0, 0, 0}}});
  // Row 1 times column 1 gives the partial products 2^40, 1 and -2^40, in that order of k.
  SpecialMatrix b = SpecialOf(LowerTriangular, {{{1 << 20, 0, 0}, {1, 0, 0}, {-(1 << 20), 0, 0}}});
  SquareMatrix result{};
  MultiplySpecial(a, b, result);
  EXPECT_TRUE(IsZero(result.At(1, 1))) << ToDouble(result.At(1, 1));
  FreeSpecial(a);
  FreeSpecial(b);
}

TEST(SpecialArithmeticDeathTest, AResultBeyondTheRangeStopsWith205) {
  SquareMatrix huge = SquareOf({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  huge.At(1, 1) = *ParseReal("1E38");
  SpecialMatrix a{};
  StoreAsKind(huge, Diagonal, a);
  SquareMatrix result{};
  // Adding 1E38 to itself gives 2E38, and squaring it gives 1E76, both too large for the type.
  // EXPECT_EXIT runs each statement in a child process, so a is still held here and has to be
  // freed.
  EXPECT_EXIT(AddSpecial(a, a, result), testing::ExitedWithCode(205), "Runtime error 205");
  EXPECT_EXIT(MultiplySpecial(a, a, result), testing::ExitedWithCode(205), "Runtime error 205");
  FreeSpecial(a);
}

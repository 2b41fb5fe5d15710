/*
 * Runs the six pattern predicates on hand-made 3x3 grids and compares their results as one Answers
 * value, so a failure shows the whole set of answers at once. Grids enter as whole numbers through
 * SquareOf; tests that need a fraction or a minus zero overwrite single elements with ParseReal
 * afterwards. The later tests pin exact comparison, minus zero, the ignored error flag and the
 * answer texts.
 */
#include "recognition.h"

#include <gtest/gtest.h>

#include "test_matrices.h"

namespace {

// Filled by position, so the order must match AnswersFor and the table rows. All six are bool, so
// a swap would still compile.
struct Answers {
  bool diagonal, upper, lower, symmetric, toeplitz, hankel;
  bool operator==(const Answers&) const = default;
};

Answers AnswersFor(SquareMatrix m) {
  return {IsDiagonal(m), IsUpperTriangular(m), IsLowerTriangular(m), IsSymmetric(m), IsToeplitz(m), IsHankel(m)};
}

// Lets a failed comparison print six digits, such as 111110 for the identity matrix.
std::ostream& operator<<(std::ostream& out, const Answers& a) {
  return out << a.diagonal << a.upper << a.lower << a.symmetric << a.toeplitz << a.hankel;
}

}  // namespace

TEST(SpecialRecognition, PredicatesAnswerForTheTypicalMatrices) {
  struct Case {
    const char* name;
    Grid rows;
    Answers answers;
  } cases[] = {
      {"zero", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {true, true, true, true, true, true}},
      {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {true, true, true, true, true, false}},
      {"only (3,1)", {{{0, 0, 0}, {0, 0, 0}, {7, 0, 0}}}, {false, false, true, false, true, false}},
      {"1 2 3 / 2 3 4 / 3 4 5", {{{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}}, {false, false, false, true, false, true}},
      {"all equal", {{{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}}, {false, false, false, true, true, true}},
      {"upper", {{{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}}, {false, true, false, false, false, false}},
      {"toeplitz", {{{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}}, {false, false, false, false, true, false}},
      {"hankel 5 4 1", {{{5, 4, 1}, {4, 1, 2}, {1, 2, 3}}}, {false, false, false, true, false, true}},
      {"only (1,3)", {{{0, 0, 9}, {0, 0, 0}, {0, 0, 0}}}, {false, true, false, false, true, false}},
      {"anti-diagonal", {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}}, {false, false, false, true, false, true}},
      {"full", {{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}}, {false, false, false, false, false, false}},
  };
  // A lone 7 at (3,1) still counts as Toeplitz, because that corner is a diagonal of length one.
  // It fails Hankel, because its anti-diagonal reads 0, 0, 7.
  for (const Case& c : cases) EXPECT_EQ(AnswersFor(SquareOf(c.rows)), c.answers) << c.name;
}

TEST(SpecialRecognition, ComparesElementsExactly) {
  SquareMatrix almost = SquareOf({{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}});
  // Position (3,3) is alone on its anti-diagonal, so Hankel survives, but it shares the main
  // diagonal with two ones, so Toeplitz fails.
  almost.At(3, 3) = *ParseReal("1.0000000001");
  EXPECT_FALSE(IsToeplitz(almost));
  EXPECT_TRUE(IsHankel(almost));
  almost.At(1, 2) = *ParseReal("1.0000000001");
  EXPECT_FALSE(IsSymmetric(almost));
}

TEST(SpecialRecognition, MinusZeroReadsAsZeroAndKeepsADiagonalPattern) {
  SquareMatrix matrix = SquareOf({{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}});
  // One minus zero goes below the diagonal and one above, so both triangular predicates meet one.
  matrix.At(2, 1) = *ParseReal("-0");
  matrix.At(1, 3) = *ParseReal("-0.0");
  EXPECT_TRUE(IsDiagonal(matrix));
  EXPECT_TRUE(IsUpperTriangular(matrix));
  EXPECT_TRUE(IsLowerTriangular(matrix));
}

TEST(SpecialRecognition, PredicatesIgnoreTheErrorFlag) {
  SquareMatrix matrix = SquareOf({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  matrix.error = true;
  EXPECT_EQ(AnswersFor(matrix), (Answers{true, true, true, true, true, false}));
}

TEST(SpecialRecognition, YesNoTextsAreIndexedByTheAnswer) {
  EXPECT_EQ(YesNoTexts[0].str(), "Nem!");
  EXPECT_EQ(YesNoTexts[1].str(), "Igen!");
}

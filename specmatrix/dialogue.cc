/*
 * Reads and prints the matrices on the console. A special matrix is read in three stages that must
 * keep their order: a kind name is asked for until one matches, a block is allocated for that
 * kind, and then only the positions in the kind's table are asked for and stored through its
 * address function. A full matrix is read and printed element by element. Printing a special
 * matrix goes through SpecialElement, so all nine places appear although fewer may be stored.
 */
#include "dialogue.h"

#include <array>
#include <span>

#include "codepage.h"
#include "runtime.h"
#include "screen.h"
#include "steps.h"
#include "text_io.h"

namespace {

struct Position {
  int row;
  int column;
};

// The free positions of each kind in the order the user is asked for them. A
// symmetric matrix is asked like a lower triangular one, since it keeps that half.
constexpr Position kDiagonalAsked[] = {{1, 1}, {2, 2}, {3, 3}};
constexpr Position kUpperAsked[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
constexpr Position kLowerAsked[] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}};
// One position for each diagonal: column minus row gives 0, -1, -2, 1 and 2, so five values settle
// all nine elements.
constexpr Position kToeplitzAsked[] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {1, 3}};
// One position for each anti-diagonal: row plus column gives 4, 5, 6, 3 and 2.
constexpr Position kHankelAsked[] = {{3, 1}, {3, 2}, {3, 3}, {2, 1}, {1, 1}};

std::span<const Position> AskedPositions(MatrixKind kind) {
  switch (kind) {
    case Diagonal: return kDiagonalAsked;
    case UpperTriangular: return kUpperAsked;
    case LowerTriangular:
    case Symmetric: return kLowerAsked;
    case Toeplitz: return kToeplitzAsked;
    case Hankel: return kHankelAsked;
  }
  // A value outside the six kinds gets an empty span, so nothing would be asked for it.
  return {};
}

void WriteElement(Real6 value) {
  WriteReal(value, 20, 4);
  Write(" ");
}

std::int16_t Coordinate(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

void PressEnterPause() {
  WriteLine();
  WriteLine("Nyomjon egy \"ENTER\"-t a program folytatásához..."_cp);
  WaitKey();
  WriteLine();
}

BoundedString<255> UpperCaseAscii(BoundedString<255> text) { return UpCaseAscii(text); }

void ReadKindName(SpecialMatrix& matrix) {
  BoundedString<255> line = ReadString(KeyboardInput(), 255);
  SkipLine(KeyboardInput());
  BoundedString<255> typed = UpperCaseAscii(line);
  // The counter serves both as index into KindNames and as the enumerator's value, so the two must
  // keep the same order. When nothing matches, kind keeps its former value and only error changes.
  for (int code = 0; code < KindCount; ++code) {
    if (typed == UpperCaseAscii(KindNames[static_cast<std::size_t>(code)])) {
      matrix.kind = static_cast<MatrixKind>(code);
      matrix.error = false;
      return;
    }
  }
  matrix.error = true;
}

Real6 ReadElement(int row, int column) {
  for (;;) {
    Write("Adja meg a mátrix elemét ["_cp);
    WriteInteger(row);
    Write(";");
    WriteInteger(column);
    Write("]: ");
    Real6 value;
    int result;
    {
      // A bad token leaves its error pending, so the line skip does nothing and
      // whatever follows the token on the line answers the repeated prompt.
      IoChecksSuspended take_result_ourselves;
      value = ReadReal(KeyboardInput());
      // After a good number the rest of the line is dropped: "7 8" gives 7, and the 8 is not taken
      // for the next element.
      SkipLine(KeyboardInput());
      result = IoResult();
    }
    if (result == 0) return value;
  }
}

void ReadSpecialMatrix(BoundedString<255> prompt, SpecialMatrix& matrix) {
  do {
    for (const BoundedString<255>& name : KindNames) WriteLine(name);
    Write(prompt);
    matrix.error = false;
    STEP_AS(ReadKindName(matrix), "ReadKindName", StepRecordArgument(matrix));
  } while (matrix.error);

  STEP_AS(AllocateSpecial(matrix, matrix.kind), "AllocateSpecial", StepRecordArgument(matrix), KindConstants[matrix.kind]);
  for (Position position : AskedPositions(matrix.kind)) {
    Real6 value = ReadElement(position.row, position.column);
    // The address function takes the column first, so row 1, column 3 is looked up as address(3,
    // 1).
    STEP_AS(StorageSlot(matrix, matrix.address(Coordinate(position.column), Coordinate(position.row))) = value,
            "ReadElement", position.row, position.column, StepRecordFact("Matrix", matrix));
  }
  matrix.error = false;
}

void ReadSquareMatrix(BoundedString<255> caption, SquareMatrix& matrix) {
  WriteLine(caption);
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column)
      STEP_AS(matrix.At(row, column) = ReadElement(row, column), "ReadElement", row, column,
              StepRecordFact("Matrix", matrix));
  }
  matrix.error = false;
}

void PrintSpecialMatrix(BoundedString<255> caption, SpecialMatrix matrix) {
  WriteLine(caption);
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) WriteElement(SpecialElement(matrix, row, column));
    WriteLine();
  }
}

void PrintSquareMatrix(BoundedString<255> caption, SquareMatrix matrix) {
  WriteLine(caption);
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) WriteElement(matrix.At(row, column));
    WriteLine();
  }
}

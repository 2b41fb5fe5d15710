// Reads two packed special 3x3 matrices, converts, adds, subtracts and
// multiplies them, and tells the kinds of a typed full matrix.
#include "demonstration.h"
#include "runtime.h"
#include "special_matrix.h"
#include "steps.h"
#include "specmatrix_steps.h"
#include "variables.h"

SpecialMatrix FirstMatrix, SecondMatrix;
SquareMatrix MatrixM;

int main() {
  SetUpConsole();
  DescribeStepsWith(kSpecmatrixSteps, "SetUpConsole()");
  ShowTitle();
  ReadFirstMatrixScreen(FirstMatrix);
  ReadSecondMatrixScreen(SecondMatrix);
  ShowConversionScreens(SecondMatrix, MatrixM);
  ShowArithmeticScreens(FirstMatrix, SecondMatrix, MatrixM);
  ShowRecognitionScreen(MatrixM);
  ShowClosing(FirstMatrix, SecondMatrix);
  return 0;
}

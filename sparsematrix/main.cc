// Builds sparse matrices element by element, compresses them to their most
// frequent value and shows every stage on a screen of its own.
#include <cstdint>

#include "codepage.h"
#include "matrix_operations.h"
#include "runtime.h"
#include "sparse_matrix.h"
#include "steps.h"
#include "sparsematrix_steps.h"
#include "variables.h"

// Static storage zeroes these before main, so all heads are null and the step code can walk m and
// m2 before InitMatrix has reached them.
SparseMatrix m, m1, m2;
std::uint8_t n, i, j;
std::int16_t s;

int main() {
  SetUpConsole();
  DescribeStepsWith(kSparsematrixSteps, "SetUpConsole()");

  ShowTitle("Hiányos mátrix -- Próba"_cp, 0);
  STEP_AS(n = 5, "n :=", n);
  STEP_AS(InitMatrix(m1, n, 1), "InitMatrix", "m1", n, 1);
  PrintMatrix("csupa 1: m1", m1);
  STEP_AS(InitMatrix(m2, n, 2), "InitMatrix", "m2", n, 2);
  PrintMatrix("csupa 2: m2", m2);

  // The default of m1 is 1, so i = 1 stores nothing and only the diagonal elements 2 to 5 get
  // nodes.
  for (i = 1; i <= n; ++i) STEP_AS(SetElement(m1, i, i, i), "SetElement", "m1", i, i, i);
  PrintMatrix("szimmetrikus m1", m1);

  STEP_AS(InitMatrix(m, n, 0), "InitMatrix", "m", n, 0);
  for (i = 1; i <= n; ++i) {
    for (j = 1; j <= i; ++j) {
      // Row 3, column 2 gives 32, so each value is distinct and shows its own place.
      std::int16_t value = static_cast<std::int16_t>(10 * i + j);
      STEP_AS(SetElement(m, i, j, value), "SetElement", "m", i, j, value);
      PrintMatrix("nyomkövetés m"_cp, m);
    }
  }

  // The ten zeros outnumber the 15 distinct values, so the default stays 0 and 15 nodes remain.
  CompressMatrix(m);
  PrintMatrix("alsó-3-szög (0) m"_cp, m);

  for (i = 1; i <= n; ++i) {
    for (j = 1; j <= n; ++j) {
      if (GetElement(m, i, j) == 0) {
        STEP_AS(SetElement(m, i, j, 1), "SetElement", "m", i, j, 1);
        PrintMatrix("nyomkövetés m"_cp, m);
      }
    }
  }

  // Now 1 occurs ten times and becomes the default, again leaving 15 nodes.
  CompressMatrix(m);
  PrintMatrix("alsó-3-szög (1) m"_cp, m);

  ReadMatrix("Mátrix-beolvasás"_cp, m2);
  AddMatrices(m1, m2, m);
  PrintMatrix("m1+m2", m);
  SubtractMatrices(m1, m2, m);
  PrintMatrix("m1-m2", m);
  MultiplyMatrices(m1, m2, m);
  PrintMatrix("m1*m2", m);
  STEP_AS(s = 2, "s :=", s);
  ScaleMatrix(m1, s, m);
  PrintMatrix("m1*s", m);
  return 0;
}

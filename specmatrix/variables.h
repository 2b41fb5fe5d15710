// The main routine's own variables, for the unit that shows them beside the screen.
#pragma once

#include "special_matrix.h"

/// The two special matrices of the demonstration, "első" and "második".
extern SpecialMatrix FirstMatrix, SecondMatrix;

/// The full matrix of the conversions, the arithmetic and the recognition.
extern SquareMatrix MatrixM;

// The console side of the special matrices: reading a special matrix by kind
// name and free elements, reading a full matrix, printing both as a 3x3 grid,
// and the pause between screens.
#pragma once

#include "bounded_string.h"
#include "real6.h"
#include "special_matrix.h"

/// Waits for any key under a line that asks for Enter.
void PressEnterPause();

/// The text with a to z upper-cased; accented letters stay as they are.
BoundedString<255> UpperCaseAscii(BoundedString<255> text);

/// Reads one typed line and sets matrix.kind to the kind it names, or
/// matrix.error when it names none.
void ReadKindName(SpecialMatrix& matrix);

/// Asks for one element until the typed token is a number.
Real6 ReadElement(int row, int column);

/// Asks for a kind name until one matches, then gives the matrix a new block
/// and asks for the kind's free elements.
void ReadSpecialMatrix(BoundedString<255> prompt, SpecialMatrix& matrix);

/// Shows the caption on a line of its own, then asks for all nine elements row by row.
void ReadSquareMatrix(BoundedString<255> caption, SquareMatrix& matrix);

/// Writes the caption and the matrix as a full 3x3 grid.
void PrintSpecialMatrix(BoundedString<255> caption, SpecialMatrix matrix);

/// Writes the caption and the matrix as a 3x3 grid.
void PrintSquareMatrix(BoundedString<255> caption, SquareMatrix matrix);

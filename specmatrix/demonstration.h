// The screens of the demonstration, in the order the main routine shows them.
#pragma once

#include "special_matrix.h"

/// Clears the screen and writes the red title and the white introduction.
void ShowTitle();

/// Announces the first matrix, reads it and shows it.
void ReadFirstMatrixScreen(SpecialMatrix& first);

/// Announces the second matrix, reads it and shows it.
void ReadSecondMatrixScreen(SpecialMatrix& second);

/// Expands the second matrix into square and packs it back into second as the
/// kind it is recognised as.
void ShowConversionScreens(SpecialMatrix& second, SquareMatrix& square);

/// The sum, the difference and the product of the two matrices into result,
/// one screen each; nothing when either holds no block.
void ShowArithmeticScreens(SpecialMatrix first, SpecialMatrix second, SquareMatrix& result);

/// Reads a full matrix into square and tells which of the six kinds it has.
void ShowRecognitionScreen(SquareMatrix& square);

/// Releases the blocks the two matrices still hold and says goodbye.
void ShowClosing(SpecialMatrix& first, SpecialMatrix& second);

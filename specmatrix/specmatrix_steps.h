// What a step of specmatrix shows: the two special matrices with their kinds,
// address functions and packed blocks, and the full matrix M.
#pragma once

#include "steps.h"

/// Writes FirstMatrix, SecondMatrix and MatrixM, and each block a special
/// matrix holds as a heap entry named by its place in the heap, its slots
/// numbered from the kind's IndexBase.
void DescribeSpecmatrix(ValueWriter& globals, ValueWriter& heap);

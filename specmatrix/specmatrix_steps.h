// What a step of specmatrix shows: the two special matrices with their kinds,
// address functions and packed blocks, and the full matrix M; and what each
// operation did, a position read with its address calculation.
#pragma once

#include <cstdint>
#include <string>

#include "special_matrix.h"
#include "steps.h"

/// Writes FirstMatrix, SecondMatrix and MatrixM, and each block a special
/// matrix holds as a heap entry named by its place in the heap, its slots
/// numbered from the kind's IndexBase.
void DescribeSpecmatrix(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did; a position read into a special matrix comes with
/// its address calculation, and every step with the calculation of each
/// position of each special matrix that has an address function.
void TellSpecmatrix(const StepCall& call, StepTelling& telling);

/// The name the steps give a matrix a call is passed: "FirstMatrix" or
/// "SecondMatrix" (a copy of one is known by its block), "MatrixM".
const char* NameMatrix(const void* matrix);

/// All three, for DescribeStepsWith.
inline constexpr StepDescriber kSpecmatrixSteps{DescribeSpecmatrix, TellSpecmatrix, NameMatrix};

/// The address function's own arithmetic at a position, with the numbers:
/// "LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4".
std::string AddressCalculation(AddressFunction address, std::int16_t column, std::int16_t row);

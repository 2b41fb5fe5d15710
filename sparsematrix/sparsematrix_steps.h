// What a step of sparsematrix shows: the three matrices with their head
// arrays, the program's counters, and every node on the heap with its links;
// and what each operation did to them.
#pragma once

#include "steps.h"

/// Writes m, m1, m2, n, i, j and s, and every MatrixNode of the three
/// matrices as a heap entry named by its place in the heap, in heap order.
void DescribeSparsematrix(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did to the matrix it names: the node linked, changed or
/// released, the nodes filled in or dropped, a new default with its tally.
void TellSparsematrix(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kSparsematrixSteps{DescribeSparsematrix, TellSparsematrix};

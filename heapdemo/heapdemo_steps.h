// What a step of heapdemo shows: the cells with their links, the head of the
// chain and the program's five variables; and what each operation did to them.
#pragma once

#include "steps.h"

/// Writes Cells, FreeHead and a to e as they stand; heapdemo has no heap entries.
void DescribeHeapdemo(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did to the chain and the variables; its facts are the
/// chain from FreeHead in order, as PrintFreeList prints it, and the cells held.
void TellHeapdemo(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kHeapdemoSteps{DescribeHeapdemo, TellHeapdemo};

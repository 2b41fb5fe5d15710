// What a step of heapdemo shows: the cells with their links, the head of the
// chain and the program's five variables.
#pragma once

#include "steps.h"

/// Writes Cells, FreeHead and a to e as they stand; heapdemo has no heap entries.
void DescribeHeapdemo(ValueWriter& globals, ValueWriter& heap);

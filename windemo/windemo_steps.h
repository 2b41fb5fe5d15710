// What a step of windemo shows: the window table, the names of its entries,
// and the program's two variables.
#pragma once

#include "steps.h"

/// Writes WindowTable, StartScreen, CreditWindow, RedWindow, BlueWindow,
/// GreenWindow, LastKey and NumberText; windemo has no heap entries.
void DescribeWindemo(ValueWriter& globals, ValueWriter& heap);

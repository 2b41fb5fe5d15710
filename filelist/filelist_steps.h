// What a step of filelist shows: the window table, the names of its entries,
// and the key of the final wait.
#pragma once

#include "steps.h"

/// Writes WindowTable, StartScreen, CreditWindow, ListWindow and LastKey;
/// filelist has no heap entries.
void DescribeFilelist(ValueWriter& globals, ValueWriter& heap);

// What a step shows of the window unit: the twelve window records, each with
// its copy of the screen, and the names a program gives to entries of the table.
#pragma once

#include <initializer_list>
#include <utility>

#include "steps.h"
#include "textwin.h"

/// Writes WindowTable, then StartScreen, CreditWindow and each of names as the
/// number of the table entry it names.
void DescribeWindows(ValueWriter& globals, std::initializer_list<std::pair<const char*, const TextWindow*>> names);

// What a step of windemo shows: the window table, the names of its entries,
// and the program's two variables; and what each window operation did.
#pragma once

#include "steps.h"

/// Writes WindowTable, StartScreen, CreditWindow, RedWindow, BlueWindow,
/// GreenWindow, LastKey and NumberText; windemo has no heap entries.
void DescribeWindemo(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did to the windows, naming them as the program does.
void TellWindemo(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kWindemoSteps{DescribeWindemo, TellWindemo};

// What a step of filelist shows: the window table, the names of its entries,
// and the key of the final wait; and what each window operation did.
#pragma once

#include "steps.h"

/// Writes WindowTable, StartScreen, CreditWindow, ListWindow and LastKey;
/// filelist has no heap entries.
void DescribeFilelist(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did to the windows; a listed line's step carries the
/// listing's count of lines and its page length as facts.
void TellFilelist(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kFilelistSteps{DescribeFilelist, TellFilelist};

// What a step of cardpack shows: the table, the hand and the current card,
// with the names of the suits and ranks the sets are laid out by; and what
// each operation did with the cards.
#pragma once

#include "steps.h"

/// Writes Table, Hand, Current, SuitNames and RankNames; cardpack has no heap entries.
void DescribeCardpack(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did with the cards; its facts are the suits' and ranks'
/// names (first step) and the current card with its name and place in the pack.
void TellCardpack(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kCardpackSteps{DescribeCardpack, TellCardpack};

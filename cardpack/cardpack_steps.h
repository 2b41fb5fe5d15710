// What a step of cardpack shows: the table, the hand and the current card,
// with the names of the suits and ranks the sets are laid out by.
#pragma once

#include "steps.h"

/// Writes Table, Hand, Current, SuitNames and RankNames; cardpack has no heap entries.
void DescribeCardpack(ValueWriter& globals, ValueWriter& heap);

// What a step of weekdays shows: the day names, the day typed in and whether
// the last read failed; and how ReadDay searched the names.
#pragma once

#include "steps.h"

/// Writes DayNames, Today and ReadFailed; weekdays has no heap entries.
void DescribeWeekdays(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did; ReadDay's facts are the line compared, the names it
/// was compared with in order, the day found and the days before and after it.
void TellWeekdays(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kWeekdaysSteps{DescribeWeekdays, TellWeekdays};

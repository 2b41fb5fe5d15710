// What a step of weekdays shows: the day names, the day typed in and whether
// the last read failed.
#pragma once

#include "steps.h"

/// Writes DayNames, Today and ReadFailed; weekdays has no heap entries.
void DescribeWeekdays(ValueWriter& globals, ValueWriter& heap);

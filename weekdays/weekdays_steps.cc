#include "weekdays_steps.h"

#include "variables.h"

void DescribeWeekdays(ValueWriter& globals, ValueWriter&) {
  globals.Name("DayNames").BeginArray(0);
  for (const auto& name : DayNames) globals.Text(name.str());
  globals.EndArray();
  globals.Name("Today").Number(Today);
  globals.Name("ReadFailed").Boolean(ReadFailed);
}

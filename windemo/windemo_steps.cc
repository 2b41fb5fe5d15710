/*
 * Passes this program's three window names to the shared window descriptions and adds its two
 * variables; kNames ties each name to its record's address.
 */
#include "windemo_steps.h"

#include "demo.h"
#include "window_records.h"

namespace {

const WindowName kNames[] = {{"RedWindow", &RedWindow}, {"BlueWindow", &BlueWindow}, {"GreenWindow", &GreenWindow}};

}  // namespace

void DescribeWindemo(ValueWriter& globals, ValueWriter&) {
  DescribeWindows(globals, kNames);
  globals.Name("LastKey").Number(LastKey);
  globals.Name("NumberText").Text(NumberText.str());
}

void TellWindemo(const StepCall& call, StepTelling& telling) { TellWindows(call, telling, kNames); }

#include "windemo_steps.h"

#include "demo.h"
#include "window_records.h"

void DescribeWindemo(ValueWriter& globals, ValueWriter&) {
  DescribeWindows(globals, {{"RedWindow", &RedWindow}, {"BlueWindow", &BlueWindow}, {"GreenWindow", &GreenWindow}});
  globals.Name("LastKey").Number(LastKey);
  globals.Name("NumberText").Text(NumberText.str());
}

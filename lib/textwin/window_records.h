// What a step shows of the window unit: the twelve window records, each with
// its copy of the screen, and the names a program gives to entries of the
// table; and what each of the unit's operations did to them.
#pragma once

#include <span>
#include <utility>

#include "steps.h"
#include "textwin.h"

/// A program's names of table entries, beside StartScreen and CreditWindow.
using WindowName = std::pair<const char*, const TextWindow*>;
using WindowNames = std::span<const WindowName>;

/// Writes WindowTable, then StartScreen, CreditWindow and each of names as the
/// number of the table entry it names.
void DescribeWindows(ValueWriter& globals, WindowNames names);

/// Tells what a step of the window operations (Letrehoz, Kirajzol, BeleIr,
/// Torol, Levesz) did, naming the windows as the program does; the first
/// step's facts are the colours' and the entries' names.
void TellWindows(const StepCall& call, StepTelling& telling, WindowNames names);

/// The name of a colour (0-15) as the console's constants name it: "Red", "White".
const char* ColorName(int colour);

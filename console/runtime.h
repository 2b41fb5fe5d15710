// The run time as a main routine and the in-process tests see it: the console
// set up on the host that fits this process, or afresh on a test's host; with
// the stops and checks (run_error.h) and the console (screen.h) it builds on.
#pragma once

#include "run_error.h"
#include "screen.h"

/// Sets up the console on the host that fits this process and makes every way
/// out of the program show the final screen and restore the terminal. The first
/// statement of every main routine.
void SetUpConsole();

/// Starts the console afresh on a host (StartConsole) with no typed-ahead
/// keyboard input and no pending input/output error left by an earlier one.
void AttachConsole(ConsoleHost& host);

/*
 * Swaps the stop hook for one that throws, and clears it again.
 */
#include "stops_throw.h"

#include "screen.h"

void ThrowProgramStopped(int status) { throw ProgramStopped{status}; }

StopsThrow::StopsThrow() { SetStopHookForTesting(ThrowProgramStopped); }

StopsThrow::~StopsThrow() { SetStopHookForTesting(nullptr); }

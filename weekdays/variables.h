// The program's own variable, for the unit that shows it beside the screen.
#pragma once

#include "day.h"

/// The day typed in.
extern Day Today;

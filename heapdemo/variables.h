// The program's own variables, for the units that show them beside the screen.
#pragma once

#include "free_list.h"

/// The five variables through which the program takes and gives back cells.
extern CellNumber a, b, c, d, e;

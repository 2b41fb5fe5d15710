// The fewest bytes that bring a terminal from what it shows to what it should
// show: the yardstick the terminal host's updates are measured against.
#pragma once

#include <cstddef>

#include "pty_harness.h"

/// Whether two cells look alike: blanks by the colour they show (the
/// background, or the foreground in reverse video), other cells by glyph and pen.
bool LookAlike(const PtyCell& a, const PtyCell& b);

/// The fewest bytes an ECMA-48 terminal (xterm-like) needs to go from before
/// to after: cursor moves (CUP, CHA, VPA, CUF, CUB, CUU, CUD, CR, LF, BS),
/// attribute switches (one SGR, the shortest, from the pen it has), the changed
/// cells' UTF-8, rewriting short runs of unchanged cells where that is cheaper
/// than moving over them, erasing (EL, ECH, ED) and scrolling (SU, SD, DL, IL,
/// or a scrolling region) where cheaper, and the cursor's final place and
/// visibility. Cells that look alike count as unchanged (a blank's foreground
/// is not seen).
std::size_t PerfectDiffBytes(const TerminalSnapshot& before, const TerminalSnapshot& after);

/// What a host that redraws every cell sends for after: home, every cell in
/// order with the shortest switch where the pen changes, the cursor's place.
std::size_t FullRedrawBytes(const TerminalSnapshot& before, const TerminalSnapshot& after);

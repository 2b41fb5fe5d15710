// How a console cell should look on a terminal emulator that shows it with a
// given colour depth: for the renderer's replay test and its fuzz target.
#pragma once

#include <string>

#include "console_state.h"
#include "pty_harness.h"
#include "terminal_pen.h"

/// The cell as libvterm shows it: glyph (UTF-8), the palette's colours red
/// first, bright as bold with eight colours and a glyph in its background's
/// colour blank, bold and reverse without colours.
inline PtyCell ExpectedCell(ScreenCell cell, ColourDepth depth, std::string glyph) {
  // The terminal's palette counts red first, the console blue first.
  constexpr int kPalette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  PtyCell expected;
  expected.glyph = std::move(glyph);
  int foreground = cell.attribute & 0x0F, background = (cell.attribute >> 4) & 0x07;
  expected.blink = (cell.attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      expected.foreground = kPalette[foreground];
      expected.background = kPalette[background];
      break;
    case ColourDepth::kEight:
      expected.foreground = kPalette[foreground & 7];
      expected.background = kPalette[background];
      expected.bold = foreground >= 8;
      if (foreground == background) expected.glyph = " ";
      break;
    case ColourDepth::kNone:
      expected.bold = foreground >= 8;
      expected.reverse = background != 0;
      break;
  }
  return expected;
}

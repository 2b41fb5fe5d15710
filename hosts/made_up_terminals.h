// Terminals made up for the renderer's tests, their strings written out, and
// the code page's own glyphs as a UTF-8 terminal shows them.
#pragma once

#include "codepage.h"
#include "terminal_capabilities.h"

// A terminal like xterm with 16 colours, its strings written out here.
inline TerminalCapabilities XtermLike() {
  TerminalCapabilities c;
  c.carriage_return = "\r";
  c.cursor_home = "\x1b[H";
  c.cursor_up = "\x1b[A";
  c.cursor_down = "\n";
  c.cursor_left = "\b";
  c.cursor_right = "\x1b[C";
  c.clear_screen = "\x1b[H\x1b[2J";
  c.clear_to_end_of_line = "\x1b[K";
  c.scroll_forward = "\n";
  c.scroll_reverse = "\x1bM";
  c.reset_pen = "\x1b(B\x1b[m";
  c.bold = "\x1b[1m";
  c.reverse = "\x1b[7m";
  c.blink = "\x1b[5m";
  c.enter_line_drawing = "\x1b(0";
  c.exit_line_drawing = "\x1b(B";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.place_cursor = "\x1b[%i%p1%d;%p2%dH";
  c.column_address = "\x1b[%i%p1%dG";
  c.row_address = "\x1b[%i%p1%dd";
  c.cursor_up_by = "\x1b[%p1%dA";
  c.cursor_down_by = "\x1b[%p1%dB";
  c.cursor_left_by = "\x1b[%p1%dD";
  c.cursor_right_by = "\x1b[%p1%dC";
  c.erase_characters = "\x1b[%p1%dX";
  c.scroll_region = "\x1b[%i%p1%d;%p2%dr";
  c.scroll_forward_by = "\x1b[%p1%dS";
  c.scroll_reverse_by = "\x1b[%p1%dT";
  c.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.line_drawing_letters = "``aaffggjjkkllmmnnooqqssttuuvvwwxx~~";
  c.colours = 256;
  c.wraps_at_margin = c.wraps_late = c.erases_in_colour = true;
  return c;
}

// xterm with eight colours.
inline TerminalCapabilities EightColours() {
  TerminalCapabilities c = XtermLike();
  c.foreground = "\x1b[3%p1%dm";
  c.background = "\x1b[4%p1%dm";
  c.colours = 8;
  return c;
}

// A terminal like the vt100: no colours, no column or row addresses, no
// erasing of characters, erasing only in its own colours.
inline TerminalCapabilities Vt100Like() {
  TerminalCapabilities c = XtermLike();
  c.foreground = c.background = {};
  c.column_address = c.row_address = c.erase_characters = {};
  c.scroll_forward_by = c.scroll_reverse_by = {};
  c.reset_pen = "\x1b[m\x0f";
  c.enter_line_drawing = "\x0e";
  c.exit_line_drawing = "\x0f";
  c.clear_screen = "\x1b[H\x1b[J";
  c.colours = 0;
  c.erases_in_colour = false;
  return c;
}

// The code page's own glyphs, in UTF-8.
inline TerminalGlyphs Utf8Glyphs() {
  TerminalGlyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    AppendUtf8(glyphs.text[static_cast<std::size_t>(byte)], GlyphOf(static_cast<std::uint8_t>(byte)));
    glyphs.plain[static_cast<std::size_t>(byte)] = glyphs.text[static_cast<std::size_t>(byte)];
  }
  return glyphs;
}

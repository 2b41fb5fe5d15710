// What to send a terminal to make it show the console's screen: the renderer
// keeps what the terminal shows (cells, pen, cursor) and works out each
// update's bytes from the difference, the cheapest of the ways it tries. Cells
// in, bytes out: it writes nothing.
#pragma once

#include <string>
#include <vector>

#include "console_state.h"
#include "terminal_capabilities.h"
#include "terminal_drawing.h"
#include "terminal_final_screen.h"
#include "terminal_pen.h"

/// Keeps the picture of one terminal and turns the console's screens into the
/// bytes that bring the terminal from what it shows to them.
class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCapabilities capabilities, ColourDepth depth, TerminalGlyphs glyphs);

  /// The terminal's size; what it shows is then unknown.
  void SetSize(int rows, int columns);

  /// Forgets what the terminal shows, after someone else has had it.
  void Forget();

  /// The bytes that make the terminal show screen with the cursor at column
  /// cursor_x, row cursor_y (1-based), shown or hidden; empty when it already does.
  std::string Update(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_visible);

  /// The bytes that show a few lines of code page 852 text alone, plain, on a
  /// terminal of any size, with the cursor hidden.
  std::string Notice(const std::vector<std::string>& lines);

  /// The tables the final screen is written with on this terminal, for the host
  /// and for a dump written from a signal handler.
  FinalScreenTables FinalScreen() const {
    return {drawing_.Glyphs().plain.data(), drawing_.Pens().WholeSwitches().data(), &drawing_.Pens().Reset()};
  }

  /// The terminal's capabilities, for what the host sends outside an update (the bell).
  const TerminalCapabilities& Capabilities() const { return drawing_.Capabilities(); }

 private:
  // The cheapest way found so far to the screen wanted, with what it leaves.
  struct Best {
    TerminalPicture picture;
    std::string bytes;
    bool found = false;
  };
  void Consider(Best& best, TerminalPicture trial, std::string bytes, int row, int column, bool visible) const;
  void TryMovedRows(Best& best, const TerminalPicture& base, const TerminalCell* wanted, const bool* in_place,
                    int row, int column, bool visible) const;

  TerminalDrawing drawing_;
  bool valid_ = false;
  // Whether the terminal's scroll region is known to be the whole of it.
  bool region_known_ = false;
  TerminalPicture shown_;
};

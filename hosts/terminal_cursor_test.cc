/*
 * Compares the exact bytes CursorMoves gives with an expected string, so a move that arrives
 * correctly but takes another way fails too. One table holds the terminal, the start, the target
 * and the bytes, and a single loop runs it with a fresh CursorMoves for each entry.
 */
#include "terminal_cursor.h"

#include <string>

#include <gtest/gtest.h>

#include "made_up_terminals.h"

namespace {

constexpr int kUnknown = CursorMoves::kUnknown;

TEST(CursorMoves, TakesTheShortestWayFromWhereTheCursorIs) {
  struct MoveCase {
    std::string name;
    TerminalCapabilities capabilities;
    int row, column, to_row, to_column;
    bool for_text;
    std::string bytes;
  };
  // Positions here are 0-based, addresses in the bytes count from 1: row 9, column 19 is placed
  // with 10;20. Counts are plain differences, 60 - 7 = 53. Some entries pin down ties: from row 3
  // to row 5, a column address and two line feeds would take 7 bytes, as many as the placing
  // expected.
  const MoveCase cases[] = {
      {"nowhere to go", XtermLike(), 3, 7, 3, 7, false, ""},
      {"from a place not known: placing", XtermLike(), kUnknown, kUnknown, 9, 19, false, "\x1b[10;20H"},
      {"a step right", XtermLike(), 3, 7, 3, 8, false, "\x1b[C"},
      {"back one: backspace", XtermLike(), 3, 7, 3, 6, false, "\b"},
      {"far along the row: a column address, no longer than a count", XtermLike(), 3, 7, 3, 60, false, "\x1b[61G"},
      {"far along the row without a column address: by a count", Vt100Like(), 3, 7, 3, 60, false, "\x1b[53C"},
      {"to the row's start: carriage return", XtermLike(), 3, 50, 3, 0, false, "\r"},
      {"down one: line feed", XtermLike(), 3, 7, 4, 7, false, "\n"},
      {"a row and its start", XtermLike(), 3, 50, 4, 0, false, "\n\r"},
      {"far up: a row address", XtermLike(), 20, 7, 2, 7, false, "\x1b[3d"},
      {"far up without a row address: by a count", Vt100Like(), 20, 7, 2, 7, false, "\x1b[18A"},
      {"a known row, a column not known: down and a column address", XtermLike(), 3, kUnknown, 4, 40, false,
       "\x1b[41G\n"},
      {"a known row, a column not known, far: placing", XtermLike(), 3, kUnknown, 5, 40, false, "\x1b[6;41H"},
      {"to the top left: home", XtermLike(), 20, 70, 0, 0, false, "\x1b[H"},
      {"past the last column, the next character wraps by itself", XtermLike(), 3, 80, 4, 0, true, ""},
      {"past the last column, a move that is no character's", XtermLike(), 3, 80, 4, 0, false, "\r\n"},
      {"no column address: placing", Vt100Like(), 3, kUnknown, 3, 40, false, "\r\x1b[40C"},
  };
  for (const MoveCase& move : cases) {
    SCOPED_TRACE(move.name);
    // SetColumns is not called, so the width stays 80 and a start in column 80 means just past the
    // last column.
    CursorMoves moves(move.capabilities);
    EXPECT_EQ(moves.Move(move.row, move.column, move.to_row, move.to_column, move.for_text), move.bytes);
  }
}

}  // namespace

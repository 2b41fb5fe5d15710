/*
 * Checks the replay emulator by feeding it escape sequences directly, without starting a program.
 * Snapshots from before and after show which cells really changed, and these are held against the
 * list of drawn cells. Further tests cover full redraws, a hard reset compared with a new
 * terminal, and the plain values read from single cells.
 */
#include "pty_harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "perfect_diff.h"

namespace {

// Rows numbered in their first columns, in colours, so that any cell moved,
// erased or written over looks different afterwards.
std::string ColouredRows() {
  // Row 12, for example, gets colour 12 % 8 = 4 and the text "84 row 12". The end resets the pen
  // and puts the cursor on row 12, column 4, inside that text, so that erasing, inserting and
  // deleting there have something to change.
  std::string rows;
  for (int row = 1; row <= 25; ++row)
    rows += "\x1b[" + std::to_string(row) + ";1H\x1b[3" + std::to_string(row % 8) + "m" + std::to_string(row * 7) +
            " row " + std::to_string(row);
  return rows + "\x1b[m\x1b[12;4H";
}

TEST(TerminalReplay, NotesEveryCellTheBytesChange) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"letters", "abc"},
      {"the end of a line erased", "\x1b[K"},
      {"characters erased", "\x1b[5X"},
      {"a character inserted", "\x1b[@"},
      {"characters deleted", "\x1b[3P"},
      {"a line inserted", "\x1b[L"},
      {"lines deleted", "\x1b[2M"},
      {"the screen scrolled up", "\x1b[3S"},
      {"a region scrolled up", "\x1b[3;9r\x1b[9;1H\n\n\x1b[r"},
      {"a region scrolled down", "\x1b[5;20r\x1b[5;1H\x1bM\x1b[r"},
      {"the screen cleared", "\x1b[2J"},
      {"the screen cleared in a colour", "\x1b[44m\x1b[2J"},
      {"the last column written", "\x1b[7;80Hxy"},
  };
  for (const Case& c : cases) {
    TerminalReplay replay(25, 80);
    replay.Feed(ColouredRows());
    TerminalSnapshot before = replay.Snapshot();
    // Setting up drew on the whole terminal; without this the list would hold every cell and the
    // check below could not fail.
    replay.ForgetDrawnCells();
    replay.Feed(c.bytes);
    TerminalSnapshot after = replay.Snapshot();
    std::set<int> drawn(replay.DrawnCells().begin(), replay.DrawnCells().end());
    EXPECT_EQ(drawn.size(), replay.DrawnCells().size()) << c.name << ": a cell noted twice";
    int changed = 0;
    // Checks one direction: a changed cell must be noted, while a noted cell may look the same as
    // before.
    for (int cell = 0; cell < 25 * 80; ++cell)
      if (!LookAlike(before.cells[static_cast<std::size_t>(cell)], after.cells[static_cast<std::size_t>(cell)])) {
        ++changed;
        EXPECT_TRUE(drawn.count(cell)) << c.name << ": cell " << cell / 80 + 1 << "," << cell % 80 + 1 << " not noted";
      }
    EXPECT_GT(changed, 0) << c.name << ": the case changes nothing";
  }
}

TEST(TerminalReplay, CountsANewResizedOrResetTerminalAsDrawnEverywhere) {
  TerminalReplay replay(25, 80);
  EXPECT_EQ(replay.DrawnCells().size(), 25u * 80);
  replay.ForgetDrawnCells();
  EXPECT_TRUE(replay.DrawnCells().empty());
  replay.Resize(30, 90);
  EXPECT_EQ(replay.DrawnCells().size(), 30u * 90);
  replay.ForgetDrawnCells();
  // Shrinks after the growth above, so the marks are resized both ways.
  replay.Reset(26, 81);
  EXPECT_EQ(replay.DrawnCells().size(), 26u * 81);
}

TEST(TerminalReplay, ResetLeavesItAsANewTerminal) {
  TerminalReplay used(30, 90);
  // Leaves behind a scroll region, a hidden cursor, a coloured pen, line drawing and insert mode,
  // at another size.
  used.Feed(ColouredRows() + "\x1b[5;9r\x1b[?25l\x1b[1;7;41m\x1b(0lqk\x1b[4h");
  used.Reset(25, 80);
  TerminalReplay fresh(25, 80);
  // The same bytes after the reset draw the same as on a new terminal: no
  // region, pen, line drawing or insert mode left over.
  for (TerminalReplay* replay : {&used, &fresh}) replay->Feed("ab\x1b[20;1H\n\n\n\n\n\n\n\nqx\x1b[Hc");
  TerminalSnapshot a = used.Snapshot(), b = fresh.Snapshot();
  ASSERT_EQ(a.rows, b.rows);
  ASSERT_EQ(a.columns, b.columns);
  for (std::size_t cell = 0; cell < a.cells.size(); ++cell) {
    EXPECT_EQ(a.cells[cell].glyph, b.cells[cell].glyph) << cell;
    EXPECT_TRUE(LookAlike(a.cells[cell], b.cells[cell])) << cell;
  }
  EXPECT_EQ(a.At(0, 0).glyph, "c");
  EXPECT_EQ(a.At(24, 0).glyph, "q");
  EXPECT_EQ(a.At(24, 1).glyph, "x");
  EXPECT_TRUE(used.CursorVisible());
  EXPECT_EQ(used.CursorRow(), fresh.CursorRow());
  EXPECT_EQ(used.CursorColumn(), fresh.CursorColumn());
  EXPECT_TRUE(LookAlike(a.pen, b.pen));
}

TEST(TerminalReplay, ReadsACellsCharactersColoursAndAttributes) {
  TerminalReplay replay(25, 80);
  // Codes 32 and 45 give palette colours 2 and 5. Reverse is reported as an attribute and does not
  // swap them. The q in line drawing mode becomes U+2500.
  replay.Feed("\x1b[1;5;7;32;45m\xc3\xa9\x1b[m \x1b(0q\x1b(B");
  PtyCellLook letter = replay.LookAt(0, 0);
  EXPECT_EQ(letter.characters[0], U'\u00e9');
  EXPECT_EQ(letter.characters[1], 0u);
  EXPECT_EQ(letter.foreground, 2);
  EXPECT_EQ(letter.background, 5);
  EXPECT_TRUE(letter.bold && letter.blink && letter.reverse);
  PtyCellLook blank = replay.LookAt(0, 1);
  EXPECT_EQ(blank.characters[0], U' ');
  EXPECT_EQ(blank.background, -1);
  EXPECT_FALSE(blank.bold || blank.blink || blank.reverse);
  EXPECT_EQ(replay.LookAt(0, 2).characters[0], U'\u2500');
  // A cell never written holds a blank.
  EXPECT_EQ(replay.LookAt(0, 3), blank);
  EXPECT_EQ(replay.CursorColumn(), 3);
}

}  // namespace

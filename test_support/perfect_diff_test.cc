#include "perfect_diff.h"

#include <string>

#include <gtest/gtest.h>

#include "pty_harness.h"

namespace {

struct DiffCase {
  std::string name;
  std::string before;  // sent to a fresh terminal first
  std::string update;  // then this; its effect is what is measured
  std::size_t perfect;
};

// Rows 1 to 25 each "row N" and the cursor home.
std::string NumberedRows() {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += "\x1b[" + std::to_string(row) + "Hrow " + std::to_string(row);
  return text + "\x1b[H";
}

TEST(PerfectDiff, CountsTheFewestBytesForEachKindOfChange) {
  const DiffCase cases[] = {
      {"nothing", "abc", "", 0},
      {"a letter at the cursor", "abc", "d", 1},
      {"a letter in a colour of its own", "abc", "\x1b[31md", 6},
      {"a letter elsewhere, the cursor back", "abc", "\x1b[11;41Hx\x1b[1;4H", 8 + 1 + 6},
      {"the end of a line erased", "hello world\x1b[1;6H", "\x1b[K", 3},
      {"two letters with one kept between", "abcdef\x1b[1;2H", "X\x1b[CY", 3},
      {"a run of letters erased", std::string(20, 'a') + "bbb\x1b[H", "\x1b[20X", 5},
      {"a cursor hidden", "abc", "\x1b[?25l", 6},
      {"the screen scrolled up a row and a new one written", NumberedRows() + "\x1b[25;1H",
       "\n\x1b[25;1Hnew", 1 + 3},
      {"the screen cleared but for one letter", NumberedRows(), "\x1b[2J\x1b[3;3Hz\x1b[H", 4 + 6 + 1 + 3},
  };
  for (const DiffCase& diff : cases) {
    TerminalReplay replay(25, 80);
    replay.Feed(diff.before);
    TerminalSnapshot before = replay.Snapshot();
    replay.Feed(diff.update);
    TerminalSnapshot after = replay.Snapshot();
    EXPECT_EQ(PerfectDiffBytes(before, after), diff.perfect) << diff.name;
    EXPECT_LE(PerfectDiffBytes(before, after), diff.update.size()) << diff.name;
  }
}

TEST(FullRedraw, CountsEveryCellOfTheScreen) {
  TerminalReplay replay(25, 80);
  TerminalSnapshot before = replay.Snapshot();
  replay.Feed("\x1b[31mX\x1b[m");
  TerminalSnapshot after = replay.Snapshot();
  // Home is where the cursor was; red on, X, back to plain, 1999 blanks, and the
  // cursor from the end of the screen to column 2 of row 1.
  EXPECT_EQ(FullRedrawBytes(before, after), 5u + 1 + 3 + 1999 + 6);
}

}  // namespace

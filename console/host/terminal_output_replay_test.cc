// The output filter against a terminal emulator: whatever it leaves out or
// rewrites, the terminal must end up showing what the bytes given to it show.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "perfect_diff.h"
#include "pty_harness.h"
#include "terminal_output.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

// One step of the sort ncurses sends: a move, text, a switch, an erase or a
// scroll, chosen at random.
std::string RandomStep(std::mt19937& random) {
  auto number = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto n = [&](int low, int high) { return std::to_string(number(low, high)); };
  // Half the rows at the edges of the screen and of the scrolling region below.
  auto row = [&] {
    static const int kEdges[] = {1, 4, 5, 11, 12, 13, 24, 25};
    return std::to_string(number(0, 1) ? kEdges[number(0, 7)] : number(1, kRows));
  };
  static const char* const kSwitches[] = {"\x1b[m",   "\x1b(B\x1b[m", "\x1b[39;49m", "\x1b[31m",    "\x1b[44m",
                                          "\x1b[5m",  "\x1b[25m",     "\x1b[1m",     "\x1b[22m",    "\x1b[7m",
                                          "\x1b[27m", "\x1b[93;41m",  "\x1b[37;40m", "\x1b[0;5;32m"};
  static const char* const kTexts[] = {"a", "xyz", " ", "   ", "ő", "Árvíz", "═╗", "-1.0000", "\xc5\x91 b"};
  switch (number(0, 16)) {
    case 0: case 1: case 2: return "\x1b[" + row() + ";" + n(1, kColumns) + "H";
    case 3: return "\x1b[" + row() + "d";
    case 4: return "\x1b[" + n(1, kColumns) + "G";
    case 5: return "\x1b[" + n(1, 12) + (number(0, 1) ? "C" : "D");
    case 6: return std::string(1, "\r\n\b"[number(0, 2)]);
    case 7: case 8: case 9: return kTexts[number(0, std::size(kTexts) - 1)];
    case 10: case 11: return kSwitches[number(0, std::size(kSwitches) - 1)];
    case 12: return number(0, 1) ? "\x1b[K" : "\x1b[" + n(1, 30) + "X";
    case 13: return number(0, 3) == 0 ? "\x1b[J" : "\x1b[1K";
    case 14: return "\x1b[" + n(1, 4) + (number(0, 1) ? "S" : "T");
    case 15: {
      int top = number(1, kRows - 1);
      switch (number(0, 2)) {
        case 0: return "\x1b[r";
        case 1: return "\x1b[4;12r";
        default: return "\x1b[" + std::to_string(top) + ";" + n(top + 1, kRows) + "r";
      }
    }
    default: return number(0, 1) ? "\x1bM" : "\x1b[" + row() + ";" + std::to_string(kColumns) + "Hqr";
  }
}

// Whether the terminal shows the same.
void ExpectSameScreen(const TerminalSnapshot& sent, const TerminalSnapshot& asked, const std::string& bytes) {
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      ASSERT_TRUE(LookAlike(sent.At(row, column), asked.At(row, column)))
          << "cell " << row << "," << column << " after " << bytes;
  ASSERT_EQ(sent.cursor_row, asked.cursor_row) << bytes;
  ASSERT_EQ(sent.cursor_column, asked.cursor_column) << bytes;
}

TEST(TerminalOutputFilter, LeavesTheTerminalShowingWhatTheBytesItTidiesShow) {
  std::mt19937 random(20261222);
  for (int run = 0; run < 1000; ++run) {
    TerminalOutputFilter filter(true);
    filter.SetSize(kRows, kColumns);
    TerminalReplay asked(kRows, kColumns), sent(kRows, kColumns);
    std::string all;
    // A run of updates, each tidied on its own as the host does.
    for (int update = 0; update < 8; ++update) {
      std::string bytes;
      for (int step = 0; step < 12; ++step) bytes += RandomStep(random);
      all += bytes;
      asked.Feed(bytes);
      sent.Feed(filter.Filter(bytes));
      ExpectSameScreen(sent.Snapshot(), asked.Snapshot(), all);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

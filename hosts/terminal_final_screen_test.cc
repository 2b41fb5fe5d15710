/*
 * Checks a final screen's text against strings written out by hand, then takes that text as the
 * measure for the descriptor path. Switches are spelled as readable marks such as <30>, so an
 * expected string shows where the attribute changes and where a row resets. The tables are handed
 * over as pointers into a Tables object, which must stay alive while they are used.
 */
#include "terminal_final_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepage.h"

namespace {

// Plain letters, and each attribute's switch written as <attribute>.
struct Tables {
  Tables() {
    for (int byte = 0; byte < 256; ++byte) {
      glyphs[byte] = std::string(1, PlainStandIn(static_cast<std::uint8_t>(byte)));
      switches[byte] = "<" + std::to_string(byte) + ">";
    }
  }
  FinalScreenTables Of() const { return {glyphs, switches, &reset}; }
  std::string glyphs[256], switches[256], reset = "<r>";
};

struct Cell {
  int x, y;  // 0-based
  ScreenCell cell;
};

ScreenBuffer ScreenWith(ScreenCell blank, const std::vector<Cell>& cells) {
  ScreenBuffer screen;
  screen.fill(blank);
  for (const Cell& cell : cells) screen[static_cast<std::size_t>(cell.y * kScreenColumns + cell.x)] = cell.cell;
  return screen;
}

TEST(FinalScreen, WritesRowsDownToTheLastFilledOneWithTheirAttributes) {
  struct FinalCase {
    std::string name;
    ScreenBuffer screen;
    std::string text;
  };
  // Attribute 0x1E comes out as <30>. The cell at column 79 of row 4 is a blank on a coloured
  // background, which counts as content, so 79 plain blanks are written before its <64>.
  const FinalCase cases[] = {
      {"rows, a switch where the attribute changes, a blank row, a coloured blank last",
       ScreenWith({' ', 0x07}, {{0, 0, {'A', 0x07}}, {1, 0, {0x94, 0x1E}}, {3, 2, {'Z', 0x07}}, {79, 4, {' ', 0x40}}}),
       "<7>A<30>o<r>\r\n<r>\r\n<7>   Z<r>\r\n<r>\r\n<7>" + std::string(79, ' ') + "<64> <r>\r\n"},
      {"an empty screen leaves nothing", ScreenWith({' ', 0x0E}, {}), ""},
      {"blanks on black end no row, NUL and 255 are blanks too",
       ScreenWith({0, 0x0F}, {{0, 0, {'x', 0x07}}, {1, 0, {255, 0x07}}}), "<7>x<r>\r\n"},
  };
  Tables tables;
  for (const FinalCase& final_case : cases) {
    SCOPED_TRACE(final_case.name);
    EXPECT_EQ(FinalScreenText(final_case.screen, tables.Of()), final_case.text);
  }
}

// The signal handler's way writes the same bytes, also for a screen longer than its buffer.
TEST(FinalScreen, WritesToADescriptorWhatTheTextHolds) {
  ScreenBuffer screen;
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = {static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 256)};
  Tables tables;
  // Neighbouring cells differ in attribute, so each one brings a switch of at least 19 bytes,
  // which takes the text past the 16384 checked below.
  for (std::string& switch_bytes : tables.switches) switch_bytes = "<a long switch " + switch_bytes + ">";
  std::string expected = FinalScreenText(screen, tables.Of());
  ASSERT_GT(expected.size(), 16384u);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Nothing reads until the write has returned, so the pipe must hold the whole text or the test
  // would hang.
  fcntl(pipe_ends[1], F_SETPIPE_SZ, 1 << 20);
  ASSERT_TRUE(WriteFinalScreen(pipe_ends[1], screen, tables.Of()));
  close(pipe_ends[1]);
  std::string written;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    written.append(buffer, static_cast<std::size_t>(count));
  close(pipe_ends[0]);
  EXPECT_EQ(written, expected);
}

}  // namespace

// The renderer against a terminal emulator: after every update of random runs
// of screens, the terminal shows what the console's screen holds.
#include <clocale>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "codepage.h"
#include "perfect_diff.h"
#include "pty_harness.h"
#include "terminal_capabilities.h"
#include "terminal_expected_cell.h"
#include "terminal_renderer.h"

namespace {

// How a cell should look on a terminal with the given colours.
PtyCell Expected(ScreenCell cell, ColourDepth depth) {
  std::string glyph;
  AppendUtf8(glyph, GlyphOf(cell.character));
  return ExpectedCell(cell, depth, glyph);
}

// The next screen of a run: a few cells, a row of text, a block of blanks, or
// rows moved up or down with some of them changed.
void Change(ScreenBuffer& screen, std::mt19937& random) {
  auto number = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto attribute = [&] {
    static const std::uint8_t kCommon[] = {0x07, 0x1E, 0x0F, 0x70, 0x4F, 0x9A};
    return number(0, 2) ? kCommon[number(0, 5)] : static_cast<std::uint8_t>(number(0, 255));
  };
  auto character = [&] {
    static const char kCharacters[] = "aZ 9.-\x82\x8b\xa0\xc4\xcd\xb3\xdb";
    return number(0, 5) ? static_cast<std::uint8_t>(kCharacters[number(0, 12)]) : static_cast<std::uint8_t>(number(0, 255));
  };
  auto at = [&](int x, int y) -> ScreenCell& { return screen[static_cast<std::size_t>(y * kScreenColumns + x)]; };
  switch (number(0, 4)) {
    case 0:
      for (int i = number(1, 6); i > 0; --i) at(number(0, 79), number(0, 24)) = {character(), attribute()};
      break;
    case 1: {
      int y = number(0, 24), x = number(0, 79);
      std::uint8_t pen = attribute();
      for (int i = number(1, 80); i > 0 && x < kScreenColumns; --i, ++x) at(x, y) = {character(), pen};
      break;
    }
    case 2: {
      int top = number(0, 24), left = number(0, 79);
      int bottom = number(top, 24), right = number(left, 79);
      ScreenCell blank{' ', attribute()};
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) at(x, y) = blank;
      break;
    }
    default: {
      int top = number(0, 23), bottom = number(top + 1, 24);
      int by = number(1, bottom - top) * (number(0, 1) ? 1 : -1);
      ScreenBuffer before = screen;
      for (int y = top; y <= bottom; ++y) {
        int from = y + by;
        for (int x = 0; x < kScreenColumns; ++x)
          at(x, y) = from >= top && from <= bottom ? before[static_cast<std::size_t>(from * kScreenColumns + x)]
                                                   : ScreenCell{' ', 0x07};
      }
      for (int i = number(0, 3); i > 0; --i) at(number(0, 79), number(top, bottom)) = {character(), attribute()};
      break;
    }
  }
}

// Bytes with their escapes and controls readable.
std::string Escaped(const std::string& bytes) {
  std::string text;
  for (char byte : bytes) {
    if (byte == '\x1b')
      text += "\\e";
    else if (static_cast<unsigned char>(byte) < 32)
      text += "^" + std::string(1, static_cast<char>(byte + 64));
    else
      text += byte;
  }
  return text;
}

TEST(TerminalRenderer, LeavesTheTerminalShowingTheScreenAfterEveryUpdate) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Terminal {
    std::string type;
    ColourDepth depth;
    int rows, columns;
  };
  const Terminal terminals[] = {
      {"xterm-256color", ColourDepth::kSixteen, kScreenRows, kScreenColumns},
      {"xterm-256color", ColourDepth::kSixteen, 30, 100},
      {"xterm", ColourDepth::kEight, kScreenRows, kScreenColumns},
      {"vt100", ColourDepth::kNone, kScreenRows, kScreenColumns},
      // Wraps at once after the last column: its bottom right cell cannot be written as the others.
      {"ansi", ColourDepth::kEight, kScreenRows, kScreenColumns},
  };
  std::mt19937 random(20261225);
  for (const Terminal& type : terminals) {
    SCOPED_TRACE(type.type + " " + std::to_string(type.columns) + "x" + std::to_string(type.rows));
    int status = 0;
    ASSERT_TRUE(LoadTerminalType(type.type.c_str(), -1, status));
    TerminalCapabilities capabilities = CurrentTerminalCapabilities();
    for (int run = 0; run < 100; ++run) {
      TerminalRenderer renderer(capabilities, type.depth, GlyphsForLocale(capabilities));
      renderer.SetSize(type.rows, type.columns);
      TerminalReplay terminal(type.rows, type.columns);
      ScreenBuffer screen;
      screen.fill({' ', 0x07});
      for (int update = 0; update < 12; ++update) {
        if (update > 0) Change(screen, random);
        int cursor_x = std::uniform_int_distribution<int>(1, kScreenColumns)(random);
        int cursor_y = std::uniform_int_distribution<int>(1, kScreenRows)(random);
        std::string bytes = renderer.Update(screen, cursor_x, cursor_y, true);
        terminal.Feed(bytes);
        TerminalSnapshot shown = terminal.Snapshot();
        for (int y = 0; y < type.rows; ++y)
          for (int x = 0; x < type.columns; ++x) {
            bool inside = y < kScreenRows && x < kScreenColumns;
            ScreenCell cell = inside ? screen[static_cast<std::size_t>(y * kScreenColumns + x)] : ScreenCell{' ', 0x07};
            PtyCell expected = Expected(cell, type.depth);
            ASSERT_TRUE(LookAlike(expected, shown.At(y, x)))
                << "run " << run << " update " << update << ": cell " << x + 1 << "," << y + 1 << " shows '"
                << shown.At(y, x).glyph << "' " << shown.At(y, x).foreground << "/" << shown.At(y, x).background
                << ", not '" << expected.glyph << "' " << expected.foreground << "/" << expected.background
                << " after " << Escaped(bytes);
          }
        ASSERT_EQ(shown.cursor_row, cursor_y - 1) << "run " << run << " update " << update;
        ASSERT_EQ(shown.cursor_column, cursor_x - 1) << "run " << run << " update " << update;
      }
    }
  }
}

// Every cell of the console's part of a terminal against the screen; empty when alike.
std::string FirstUnlikeCell(const ScreenBuffer& screen, const TerminalSnapshot& shown, ColourDepth depth) {
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenColumns; ++x) {
      PtyCell expected = Expected(screen[static_cast<std::size_t>(y * kScreenColumns + x)], depth);
      if (!LookAlike(expected, shown.At(y, x)))
        return "cell " + std::to_string(x + 1) + "," + std::to_string(y + 1) + " shows '" + shown.At(y, x).glyph +
               "', not '" + expected.glyph + "'";
    }
  return "";
}

// A screen of text to the last column of every row, each row its own.
ScreenBuffer FullScreen(int seed) {
  ScreenBuffer screen;
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenColumns; ++x)
      screen[static_cast<std::size_t>(y * kScreenColumns + x)] = {static_cast<std::uint8_t>('a' + (x + y + seed) % 26),
                                                                  static_cast<std::uint8_t>(0x07 + (y % 2) * 0x10)};
  return screen;
}

// An update cut short by a resize may leave a scroll region of its own behind
// (the terminal ignored the one that would have put the whole back): a full
// redraw, as after every resize, starts from the whole screen as the region.
TEST(TerminalRenderer, StartsAFullRedrawFromTheWholeScreenAsTheScrollRegion) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (std::string type : {"xterm-256color", "screen", "vt100"}) {
    SCOPED_TRACE(type);
    int status = 0;
    ASSERT_TRUE(LoadTerminalType(type.c_str(), -1, status));
    TerminalCapabilities capabilities = CurrentTerminalCapabilities();
    ColourDepth depth = capabilities.colours >= 8 ? ColourDepth::kEight : ColourDepth::kNone;
    TerminalRenderer renderer(capabilities, depth, GlyphsForLocale(capabilities));
    TerminalReplay terminal(kScreenRows, kScreenColumns);
    terminal.Feed("\x1b[3;10r");
    renderer.SetSize(kScreenRows, kScreenColumns);
    ScreenBuffer screen = FullScreen(0);
    terminal.Feed(renderer.Update(screen, 1, 1, true));
    ASSERT_EQ(FirstUnlikeCell(screen, terminal.Snapshot(), depth), "");
    // The whole screen moved up a row, as when text scrolls.
    ScreenBuffer scrolled = FullScreen(1);
    for (int y = 0; y + 1 < kScreenRows; ++y)
      for (int x = 0; x < kScreenColumns; ++x)
        scrolled[static_cast<std::size_t>(y * kScreenColumns + x)] = screen[static_cast<std::size_t>((y + 1) * kScreenColumns + x)];
    terminal.Feed(renderer.Update(scrolled, 1, 1, true));
    EXPECT_EQ(FirstUnlikeCell(scrolled, terminal.Snapshot(), depth), "");
  }
}

}  // namespace

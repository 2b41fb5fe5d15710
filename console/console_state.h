// What the console holds: the screen memory and its cells, the keys, and the
// console's record of window, cursor and attribute. Plain data, which the
// console (screen.h) works on and the hosts (console_host.h) show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class ConsoleHost;

/// Columns and rows of the text screen.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

/// One character position: a code page 852 byte, then its attribute (bits 0-3
/// foreground, 4-6 background, 7 blink).
struct ScreenCell {
  std::uint8_t character;
  std::uint8_t attribute;

  bool operator==(const ScreenCell&) const = default;
};
static_assert(sizeof(ScreenCell) == 2);

/// The screen memory, row after row; cell (x, y) is element (y - 1) * 80 + (x - 1).
using ScreenBuffer = std::array<ScreenCell, kScreenColumns * kScreenRows>;
static_assert(sizeof(ScreenBuffer) == 4000);

/// The cell at column x, row y (1-based) of a screen.
constexpr ScreenCell& CellAt(ScreenBuffer& screen, int x, int y) {
  return screen[static_cast<std::size_t>((y - 1) * kScreenColumns + (x - 1))];
}
constexpr const ScreenCell& CellAt(const ScreenBuffer& screen, int x, int y) {
  return screen[static_cast<std::size_t>((y - 1) * kScreenColumns + (x - 1))];
}

/// The scan codes of the function and cursor keys, which a key with code 0
/// carries (Key below).
namespace scan {
constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67,
                       kF10 = 68;
constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                       kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr std::uint8_t kF11 = 133, kF12 = 134;
}  // namespace scan

/// Exit status of a program the user breaks off with Ctrl-C, the shell's own
/// for it.
constexpr int kBreakExitStatus = 130;

/// The colour numbers of the console.
enum Colour : std::uint8_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

/// A key press as the keyboard delivers it: a character, or code 0 and the scan
/// code of a function or cursor key.
struct Key {
  std::uint8_t code;
  std::uint8_t scan = 0;
};

/// Everything the console holds. Coordinates are 1-based screen positions.
struct Console {
  ScreenBuffer screen;
  int window_left = 1, window_top = 1, window_right = kScreenColumns, window_bottom = kScreenRows;
  int cursor_x = 1, cursor_y = 1;
  std::uint8_t attribute = 0x07;
  std::optional<std::uint8_t> pending_scan;
  std::string previous_line;
  ConsoleHost* host = nullptr;
};

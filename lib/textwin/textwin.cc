#include "textwin.h"

#include "source_location.h"

#include "runtime.h"
#include "steps.h"
#include "text_io.h"
#include "window_records.h"

std::array<TextWindow, kWindowCount> WindowTable;
TextWindow& StartScreen = WindowTable[0];
TextWindow& CreditWindow = WindowTable[1];

namespace {

constexpr int kRangeError = 201;

// Positions and bytes are computed in int and checked before they are narrowed,
// so a window reaching past the screen stops the program instead of writing
// beside it.
ScreenCell& CheckedCell(ScreenBuffer& buffer, int x, int y,
                        SourceLocation where = SourceLocation::current()) {
  if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) RunError(kRangeError, where);
  return CellAt(buffer, x, y);
}

std::uint8_t CheckedByte(int value, SourceLocation where = SourceLocation::current()) {
  if (value < 0 || value > 255) RunError(kRangeError, where);
  return static_cast<std::uint8_t>(value);
}

// The console reports positions inside an 80 by 25 screen, which fit a byte.
void RecordCursor(TextWindow& window) {
  window.CursorX = static_cast<std::uint8_t>(CursorColumn());
  window.CursorY = static_cast<std::uint8_t>(CursorRow());
}

}  // namespace

void Letrehoz(TextWindow& window, std::uint8_t left, std::uint8_t top, std::uint8_t right,
              std::uint8_t bottom, std::uint8_t background, std::uint8_t foreground,
              BoundedString<kMaxText> title) {
  window.Left = left;
  window.Top = top;
  window.Right = right;
  window.Bottom = bottom;
  window.Background = background;
  window.Foreground = foreground;
  window.Title = title.str();
  window.Active = false;
  window.CursorX = 1;
  window.CursorY = 1;

  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      ScreenCell& cell = CheckedCell(window.Image, x, y);
      cell = {' ', CheckedByte(foreground * 16)};
    }

  // Centred between Left + 1 and Right, an odd spare column going to the right.
  int length = static_cast<int>(window.Title.size());
  for (int i = 1; i <= length; ++i) {
    int spare = CheckedByte(right - left - length);
    ScreenCell& cell = CheckedCell(window.Image, left + spare / 2 + i, top);
    cell.character = window.Title[static_cast<std::size_t>(i - 1)];
    cell.attribute = static_cast<std::uint8_t>(cell.attribute | background);
  }

  for (int y = top + 1; y <= bottom - 1; ++y)
    for (int x = left + 1; x <= right - 1; ++x) {
      ScreenCell& cell = CheckedCell(window.Image, x, y);
      cell.attribute = CheckedByte(background * 16);
    }
}

void Kirajzol(TextWindow& window, TextWindow& save) {
  save.Image = ScreenMemory();
  save.Active = false;
  RecordCursor(save);

  for (int y = window.Top; y <= window.Bottom; ++y)
    for (int x = window.Left; x <= window.Right; ++x)
      CheckedCell(ScreenMemory(), x, y) = CheckedCell(window.Image, x, y);

  // A window without interior gives a rectangle the console ignores; the
  // previous console window then stays current with this window's colours.
  SetWindow(CheckedByte(window.Left + 1), CheckedByte(window.Top + 1), CheckedByte(window.Right - 1),
            CheckedByte(window.Bottom - 1));
  SetTextBackground(window.Background);
  SetTextColor(window.Foreground);
  MoveCursor(window.CursorX, window.CursorY);
  window.Active = true;
}

void BeleIr(TextWindow& window, BoundedString<kMaxText> text) {
  WriteLine(text);
  RecordCursor(window);
}

void Torol(TextWindow& window) {
  ClearWindow();
  window.CursorX = 1;
  window.CursorY = 1;
}

void Levesz(TextWindow& window, TextWindow& under) {
  window.Image = ScreenMemory();
  RecordCursor(window);
  window.Active = false;
  SetWindow(window.Left, window.Top, window.Right, window.Bottom);
  SetTextBackground(Black);
  ClearWindow();
  // Nothing reads the screen that under's show stores away.
  TextWindow discarded{};
  Kirajzol(under, discarded);
}

bool Aktiv(const TextWindow& window) { return window.Active; }

std::uint8_t KurzorX(const TextWindow& window) { return window.CursorX; }

std::uint8_t KurzorY(const TextWindow& window) { return window.CursorY; }

void StartWindowUnit(BoundedString<kMaxText> credit_title, std::uint8_t credit_foreground) {
  STEP_AS(Letrehoz(CreditWindow, 1, 1, 80, 25, Black, credit_foreground, credit_title), "Letrehoz", "CreditWindow", 1,
          1, 80, 25, "Black", ColorName(credit_foreground), StepText(credit_title.str()));
  STEP(Kirajzol(CreditWindow, StartScreen));
}

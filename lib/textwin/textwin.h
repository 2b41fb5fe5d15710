// Framed, titled, coloured text windows drawn straight into the screen memory.
// Each window keeps a copy of the whole screen; showing one window over another
// stores the screen into the covered one, so that showing the covered one again
// brings it back exactly as it was. Which record receives the screen is always
// the caller's choice: the unit keeps no list and no notion of a top window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bounded_string.h"
#include "screen.h"

/// Longest title a window keeps.
constexpr std::size_t kMaxTitle = 78;

/// Longest text the operations take.
constexpr std::size_t kMaxText = 255;

/// One window: its frame's corners (1-based screen positions), title, colours,
/// whether it is shown, its recorded cursor and its copy of the whole screen.
struct TextWindow {
  std::uint8_t Left, Top, Right, Bottom;
  BoundedString<kMaxTitle> Title;
  std::uint8_t Background, Foreground;
  bool Active;
  std::uint8_t CursorX, CursorY;
  ScreenBuffer Image;
};

/// Records in the window table.
constexpr std::size_t kWindowCount = 12;

/// The only window records the programs use, alive for the whole run.
extern std::array<TextWindow, kWindowCount> WindowTable;

/// Entry 0: receives the screen as the program found it; never shown.
extern TextWindow& StartScreen;

/// Entry 1: the full-screen credit window the unit shows at start-up.
extern TextWindow& CreditWindow;

/// Fills in the record and draws the window into its own Image, leaving the
/// screen alone; stops with run-time error 201 on a cell off the screen, a
/// colour above 15 or a title wider than the frame.
void Letrehoz(TextWindow& window, std::uint8_t left, std::uint8_t top, std::uint8_t right,
              std::uint8_t bottom, std::uint8_t background, std::uint8_t foreground,
              BoundedString<kMaxText> title);

/// Stores the screen and cursor into save, puts the window on the screen and
/// makes its interior the console window with its colours and cursor.
void Kirajzol(TextWindow& window, TextWindow& save);

/// Writes the text and a line end in the current console window and records the
/// cursor in the window.
void BeleIr(TextWindow& window, BoundedString<kMaxText> text);

/// Clears the current console window and records the cursor as 1, 1.
void Torol(TextWindow& window);

/// Stores the screen and cursor into the window, blanks its rectangle in black
/// and shows under.
void Levesz(TextWindow& window, TextWindow& under);

/// Whether the window is the one shown.
bool Aktiv(const TextWindow& window);

/// The window's recorded cursor column.
std::uint8_t KurzorX(const TextWindow& window);

/// The window's recorded cursor row.
std::uint8_t KurzorY(const TextWindow& window);

/// The unit's start-up: fills the whole screen with the program's credit window,
/// keeping the screen as it was in StartScreen. Each main routine calls it right
/// after SetUpConsole, before anything of its own.
void StartWindowUnit(BoundedString<kMaxText> credit_title, std::uint8_t credit_foreground);

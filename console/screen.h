// The emulated 80x25 colour text console: its screen memory, current window,
// cursor and attribute, text output onto the screen, the keyboard with its line
// editor, and the way a program on the console ends. The bottom of the
// console: it works on what the console holds (console_state.h) and shows it on
// the host (console_host.h); the run-time stops, text files and the set-up
// build on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console_state.h"

/// The one console of the program.
Console& TheConsole();

/// The screen memory, which the window unit reads and writes directly.
ScreenBuffer& ScreenMemory();

/// The cell at screen column x, row y (1-based).
ScreenCell& CellAt(int x, int y);

/// Starts the console afresh on a host: a blank light grey on black screen, the
/// whole screen as window, the cursor top-left and the attribute under it, no
/// pending scan code, no previous line, and the program not ending.
void StartConsole(ConsoleHost& host);

/// Fills the current window with blanks in the current attribute; cursor to its top-left.
void ClearWindow();

/// Cursor to column x, row y of the current window; ignored when that lies outside it.
void MoveCursor(int x, int y);

/// The cursor's column relative to the current window.
int CursorColumn();

/// The cursor's row relative to the current window.
int CursorRow();

/// Makes the rectangle the current window and homes the cursor, unless it is not
/// 1 <= l <= r <= 80 and 1 <= t <= b <= 25, when nothing changes.
void SetWindow(int left, int top, int right, int bottom);

/// Foreground := c mod 16, blink := c >= 16; the background stays.
void SetTextColor(std::uint8_t colour);

/// Background := c mod 8; the foreground and blink stay.
void SetTextBackground(std::uint8_t colour);

/// Shows one byte at the cursor in the current attribute, obeying CR, LF, BS and
/// BEL, wrapping at the window's right edge and scrolling it at its bottom.
void PutByte(std::uint8_t byte);

/// Shows each byte of a code page 852 text with PutByte.
void PutBytes(std::string_view text);

/// Waits for a key and gives its character; a function or cursor key gives 0 and
/// its scan code on the next call, at once.
std::uint8_t WaitKey();

/// Waits the given number of milliseconds.
void Pause(int milliseconds);

/// Longest line the keyboard line input holds.
constexpr std::size_t kMaxTypedLine = 126;

/// Reads one typed line with the console's line editor and gives it without its
/// line end. Ends the program (EndOfInput) when the keys run out before anything
/// was typed; a partly typed line then counts as ended by Enter.
std::string ReadTypedLine();

/// Shows the final screen and gives the user's terminal back; once, whichever
/// way the program ends.
void FinishConsole();

/// Ends the program with status: the final screen first, so that message
/// (written on standard error) stands below it on a restored terminal. A stop
/// met once the console is finishing (the host could not show the final
/// screen) asks the host nothing more and ends the process on the spot, the
/// message of the stop under way first.
[[noreturn]] void EndProgram(int status, const std::string& message);

/// Ends the program because its keys ran out: final screen, a line on standard
/// error, exit status 1.
[[noreturn]] void EndOfInput();

/// For fuzzing and tests only: a routine that EndProgram, and so RunError and
/// EndOfInput, call with the exit status instead of ending the process. It must
/// not return (it may throw); null restores the normal stop.
using StopHook = void (*)(int status);
void SetStopHookForTesting(StopHook hook);

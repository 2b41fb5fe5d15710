#include "screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console_host.h"
#include "steps.h"

extern "C" char* program_invocation_short_name;

namespace {

constexpr std::uint8_t kBackspace = 8, kBell = 7, kLineFeed = 10, kCarriageReturn = 13;
constexpr std::uint8_t kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19, kEscape = 27;

Console console;

enum class Ending { kRunning, kFinishing, kFinished };
Ending ending = Ending::kRunning;
// What the stop under way writes on standard error once the console is finished.
std::string stop_message;
StopHook stop_hook = nullptr;

std::size_t WindowWidth() { return static_cast<std::size_t>(console.window_right - console.window_left + 1); }

// Fills the window's part of row y with blanks in the current attribute.
void BlankWindowRow(int y) {
  std::fill_n(&CellAt(console.window_left, y), WindowWidth(), ScreenCell{' ', console.attribute});
}

// Each row of the window is one run of cells in the screen memory, moved up
// whole.
void ScrollWindowUp() {
  for (int y = console.window_top; y < console.window_bottom; ++y) {
    ScreenCell* row = &CellAt(console.window_left, y);
    std::copy_n(row + kScreenColumns, WindowWidth(), row);
  }
  BlankWindowRow(console.window_bottom);
}

void NextRow() {
  if (console.cursor_y < console.window_bottom)
    ++console.cursor_y;
  else
    ScrollWindowUp();
}

ConsoleHost& Host() { return *console.host; }

Key NextKeyOrEnd() {
  std::optional<Key> key = Host().NextKey(console);
  if (!key) EndOfInput();
  return *key;
}

// Erases the last typed character from the line and its echo from the screen.
// Each character of the line took one cell after the previous one, so stepping
// back one cell, over the start of a row too, finds its echo; at the window's
// top-left corner the echo has scrolled out of the window and nothing is left
// to blank.
void EraseOne(std::string& line) {
  if (line.empty()) return;
  line.pop_back();
  if (console.cursor_x > console.window_left) {
    --console.cursor_x;
  } else if (console.cursor_y > console.window_top) {
    console.cursor_x = console.window_right;
    --console.cursor_y;
  } else {
    return;
  }
  CellAt(console.cursor_x, console.cursor_y) = {' ', console.attribute};
}

void Retype(std::string& line, std::size_t up_to) {
  while (line.size() < up_to && line.size() < console.previous_line.size()) {
    auto character = static_cast<std::uint8_t>(console.previous_line[line.size()]);
    line += static_cast<char>(character);
    PutByte(character);
  }
}

}  // namespace

Console& TheConsole() { return console; }

ScreenBuffer& ScreenMemory() { return console.screen; }

ScreenCell& CellAt(int x, int y) { return CellAt(console.screen, x, y); }

void StartConsole(ConsoleHost& host) {
  console = Console{};
  console.screen.fill({' ', 0x07});
  console.host = &host;
  console.attribute = CellAt(console.cursor_x, console.cursor_y).attribute;
  ending = Ending::kRunning;
}

void ClearWindow() {
  for (int y = console.window_top; y <= console.window_bottom; ++y) BlankWindowRow(y);
  console.cursor_x = console.window_left;
  console.cursor_y = console.window_top;
}

void MoveCursor(int x, int y) {
  int screen_x = console.window_left + x - 1, screen_y = console.window_top + y - 1;
  if (x < 1 || y < 1 || screen_x > console.window_right || screen_y > console.window_bottom) return;
  console.cursor_x = screen_x;
  console.cursor_y = screen_y;
}

int CursorColumn() { return console.cursor_x - console.window_left + 1; }

int CursorRow() { return console.cursor_y - console.window_top + 1; }

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || left > right || right > kScreenColumns || top < 1 || top > bottom || bottom > kScreenRows)
    return;
  console.window_left = left;
  console.window_top = top;
  console.window_right = right;
  console.window_bottom = bottom;
  console.cursor_x = left;
  console.cursor_y = top;
}

void SetTextColor(std::uint8_t colour) {
  std::uint8_t blink = colour >= 16 ? 0x80 : 0x00;
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | (colour & 0x0F) | blink);
}

void SetTextBackground(std::uint8_t colour) {
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void PutByte(std::uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      console.cursor_x = console.window_left;
      return;
    case kLineFeed:
      NextRow();
      return;
    case kBackspace:
      if (console.cursor_x > console.window_left) --console.cursor_x;
      return;
    case kBell:
      Host().Beep();
      return;
    default:
      CellAt(console.cursor_x, console.cursor_y) = {byte, console.attribute};
      if (++console.cursor_x > console.window_right) {
        console.cursor_x = console.window_left;
        NextRow();
      }
  }
}

void PutBytes(std::string_view text) {
  for (char byte : text) PutByte(static_cast<std::uint8_t>(byte));
}

std::uint8_t WaitKey() {
  // Every wait shows the screen, also the one a pending scan code answers at once,
  // so that a transcript holds one frame for each call.
  MarkStep("WaitKey()");
  Host().Present(console);
  if (console.pending_scan) {
    std::uint8_t scan = *console.pending_scan;
    console.pending_scan.reset();
    return scan;
  }
  Key key = NextKeyOrEnd();
  if (key.code == 0) console.pending_scan = key.scan;
  return key.code;
}

void Pause(int milliseconds) {
  if (StepsRecorded()) steps_internal::Record(PauseLabel(milliseconds).c_str());
  Host().Sleep(console, milliseconds);
}

std::string ReadTypedLine() {
  console.pending_scan.reset();
  MarkStep("ReadTypedLine()");
  Host().Present(console);
  std::string line;
  for (;;) {
    std::optional<Key> key = Host().NextKey(console);
    if (!key) {
      if (line.empty()) EndOfInput();
      key = Key{kCarriageReturn};
    }
    switch (key->code) {
      case 0:  // function and cursor keys do nothing here
        break;
      case kCarriageReturn:
        PutBytes("\r\n");
        console.previous_line = line;
        return line;
      case kBackspace:
      case kCtrlS:
        EraseOne(line);
        break;
      case kEscape:
      case kCtrlA:
        while (!line.empty()) EraseOne(line);
        break;
      case kCtrlD:
        Retype(line, line.size() + 1);
        break;
      case kCtrlF:
        Retype(line, kMaxTypedLine);
        break;
      default:
        if (key->code >= 32 && line.size() < kMaxTypedLine) {
          line += static_cast<char>(key->code);
          PutByte(key->code);
        }
    }
  }
}

void FinishConsole() {
  if (ending != Ending::kRunning) return;
  ending = Ending::kFinishing;
  FlushSteps();
  if (console.host) console.host->Finish(console);
  std::fflush(stdout);
  ending = Ending::kFinished;
}

void EndProgram(int status, const std::string& message) {
  if (stop_hook) stop_hook(status);
  if (ending != Ending::kRunning) {
    // The host is finishing or done: it must not be asked again, and exit may
    // be running already.
    std::fprintf(stderr, "%s%s\n", stop_message.c_str(), message.c_str());
    std::fflush(stderr);
    std::_Exit(status);
  }
  stop_message = message + "\n";
  FinishConsole();
  std::fputs(stop_message.c_str(), stderr);
  std::exit(status);
}

void EndOfInput() {
  EndProgram(1, std::string(program_invocation_short_name) +
                    ": standard input ended while the program waited for a key");
}

void SetStopHookForTesting(StopHook hook) { stop_hook = hook; }

// Runs a built program on a pseudo-terminal and renders what it sends with an
// in-process terminal emulator, so that tests can type at it as a user would and
// read back the screen, its colours and the terminal's modes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

/// How a program is started on the pseudo-terminal.
struct PtyOptions {
  /// The terminal's size.
  int rows = 25, columns = 80;
  /// The terminal type the program is told.
  std::string term = "xterm-256color";
  /// The program's locale (LANG); LC_ALL is never passed on.
  std::string locale = "C.UTF-8";
  /// Whether the emulated terminal has a second screen for full-screen programs.
  bool alternate_screen = true;
  /// Arguments after the program's name.
  std::vector<std::string> arguments;
  /// Whether the program's reads from and writes to the terminal are noted, one
  /// by one (see PtySession::TerminalCalls).
  bool note_terminal_calls = false;
  /// The program's working directory; empty for the test's own.
  std::string directory;
};

/// One read from or write to the terminal by the program.
struct PtyTerminalCall {
  /// True for a write, false for a read that brought bytes.
  bool write = true;
  /// The bytes read or written.
  std::size_t bytes = 0;
  /// What was written.
  std::string data;
};

/// One rendered character cell.
struct PtyCell {
  /// The glyph in UTF-8 (a blank for an empty cell).
  std::string glyph;
  /// Palette index of the colours, or -1 for the terminal's default colour.
  int foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
};

/// A rendered cell as plain values, for comparing many cells fast.
struct PtyCellLook {
  /// The cell's characters (code points), zeros after the last; an empty cell
  /// holds a blank.
  std::array<char32_t, 6> characters{};
  /// As in PtyCell.
  int foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;

  bool operator==(const PtyCellLook&) const = default;
};

/// What an emulated terminal shows at one moment.
struct TerminalSnapshot {
  /// The terminal's size.
  int rows = 0, columns = 0;
  /// Row after row.
  std::vector<PtyCell> cells;
  /// The cursor, 0-based.
  int cursor_row = 0, cursor_column = 0;
  /// Whether the terminal shows its cursor.
  bool cursor_visible = true;
  /// The attributes that text written now would get (its glyph unused).
  PtyCell pen;

  /// The cell at row, column (0-based).
  const PtyCell& At(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
};

/// A terminal emulator that is fed by hand, to replay a program's writes one by
/// one and see what each did.
class TerminalReplay {
 public:
  TerminalReplay(int rows, int columns);
  ~TerminalReplay();
  TerminalReplay(const TerminalReplay&) = delete;
  TerminalReplay& operator=(const TerminalReplay&) = delete;

  /// Renders bytes as the terminal would.
  void Feed(std::string_view bytes);

  /// Changes the terminal's size, as a user resizing the window would.
  void Resize(int rows, int columns);

  /// Makes it a new terminal of that size again (a hard reset), for a test
  /// that replays many runs without allocating a terminal for each.
  void Reset(int rows, int columns);

  /// What the terminal shows now.
  TerminalSnapshot Snapshot() const;

  /// The cell at row, column (0-based) as plain values, with no glyph to
  /// build: for checks of many cells after every write, without a snapshot.
  PtyCellLook LookAt(int row, int column) const;

  /// The cursor now, 0-based, and whether it is shown.
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }

  /// The cells (row * columns + column) that bytes fed or a resize have drawn
  /// on since ForgetDrawnCells, each once: every other cell shows what it did
  /// then. A new terminal and a resize count as drawing on every cell.
  const std::vector<int>& DrawnCells() const { return drawn_; }
  void ForgetDrawnCells();

 private:
  friend struct PtyCallbacks;
  void NoteDrawn(int top, int bottom, int left, int right);
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  int columns_ = 0;
  std::vector<int> drawn_;
  std::vector<bool> is_drawn_;
};

/// A key of the emulated terminal's keyboard that sends a sequence.
enum class PtyKey {
  kEnter, kTab, kBackspace, kEscape, kUp, kDown, kLeft, kRight,
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12
};

/// How a program ended.
struct PtyExit {
  /// The exit status, or 128 + the signal that ended it; -1 if it did not end in time.
  int status = -1;
  /// True when a signal ended it.
  bool signalled = false;
};

/// A program running on a pseudo-terminal of its own.
class PtySession {
 public:
  /// Starts program (a path) with options; a test fails at once if it cannot.
  explicit PtySession(const std::string& program, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Sends bytes as the terminal's keyboard would.
  void Send(std::string_view bytes);

  /// Presses a key: the emulated terminal sends what it sends for that key in
  /// its current keypad mode.
  void Press(PtyKey key);

  /// Types UTF-8 text character by character as the emulated terminal sends it.
  void Type(std::string_view text);

  /// Renders the program's output until condition holds; false when the deadline
  /// passes or the program has ended first. The deadline only guards against hangs.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds deadline = std::chrono::seconds(20));

  /// Waits until text (UTF-8) shows somewhere on the screen.
  bool WaitForText(std::string_view text);

  /// Waits for the program to end, rendering everything it sent before.
  PtyExit WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(20));

  /// Changes the terminal's size, as a user resizing the window would.
  void Resize(int rows, int columns);

  /// Sends a signal to the program.
  void Signal(int signal_number);

  /// Closes the terminal's far end, as a window closed under the program.
  void HangUp();

  /// Row y (1-based) as UTF-8 glyphs, trailing blanks removed.
  std::string Row(int y) const;

  /// Every row of the screen, each ended by a newline, trailing empty rows removed.
  std::string ScreenText() const;

  /// The cell at column x, row y (1-based).
  PtyCell CellAt(int x, int y) const;

  /// The cursor's column (1-based).
  int CursorColumn() const;

  /// The cursor's row (1-based).
  int CursorRow() const;

  /// Whether the terminal shows its cursor.
  bool CursorVisible() const { return cursor_visible_; }

  /// Whether the terminal is on its second screen.
  bool OnAlternateScreen() const { return alternate_screen_on_; }

  /// The window title the program set, empty when none.
  const std::string& Title() const { return title_; }

  /// How often the terminal was asked to ring its bell.
  int Bells() const { return bells_; }

  /// Every byte the program has sent to the terminal.
  const std::string& Output() const { return output_; }

  /// The program's reads and writes on the terminal so far, in order, when the
  /// options asked for them to be noted.
  const std::vector<PtyTerminalCall>& TerminalCalls() const { return calls_; }

  /// The terminal's current line discipline settings.
  termios Modes() const;

  /// The settings the terminal had before the program started.
  const termios& InitialModes() const { return initial_modes_; }

 private:
  bool Pump(int timeout_ms);
  void ReadCallLog();
  void Render(const char* bytes, std::size_t size);
  friend struct PtyCallbacks;

  int master_ = -1, slave_ = -1;
  int call_log_ = -1;
  std::string call_log_text_;
  std::vector<PtyTerminalCall> calls_;
  pid_t child_ = -1;
  bool ended_ = false;
  PtyExit exit_;
  termios initial_modes_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  std::string title_;
  bool cursor_visible_ = true;
  bool alternate_screen_on_ = false;
  int bells_ = 0;
};

/// True when both settings are the same in every field a program may change.
bool SameModes(const termios& a, const termios& b);

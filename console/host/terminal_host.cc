#include "terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>
#include <langinfo.h>

#include "codepage.h"
#include "run_error.h"
#include "terminal_output.h"

// ncurses last: its headers define many short macros. NCURSES_NOMACROS keeps
// names such as erase and clear free for the standard library.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace {

// ------------------------------------------------------------------------
// Fixed tables: colours, stand-ins for glyphs the terminal lacks, keys.

// The console numbers its eight base colours blue-first, terminals red-first.
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The line-drawing letter (terminfo acsc) that comes closest to a byte's glyph, or 0.
char AlternateCharacter(std::uint8_t byte) {
  switch (byte) {
    case 4: return '`';
    case 7: return '~';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 0xB0: return 'h';
    case 0xB1: case 0xB2: return 'a';
    case 0xB3: case 0xBA: return 'x';
    case 0xB4: case 0xB9: return 'u';
    case 0xBB: case 0xBF: return 'k';
    case 0xBC: case 0xD9: return 'j';
    case 0xC0: case 0xC8: return 'm';
    case 0xC1: case 0xCA: return 'v';
    case 0xC2: case 0xCB: return 'w';
    case 0xC3: case 0xCC: return 't';
    case 0xC4: case 0xCD: return 'q';
    case 0xC5: case 0xCE: return 'n';
    case 0xC9: case 0xDA: return 'l';
    case 0xDB: case 0xDC: case 0xDF: case 0xFE: return '0';
    case 0xF8: return 'f';
    default: return 0;
  }
}

Key Extended(std::uint8_t scan) { return Key{0, scan}; }

std::optional<Key> FunctionKey(wint_t code) {
  switch (code) {
    case KEY_UP: return Extended(scan::kUp);
    case KEY_DOWN: return Extended(scan::kDown);
    case KEY_LEFT: return Extended(scan::kLeft);
    case KEY_RIGHT: return Extended(scan::kRight);
    case KEY_HOME: case KEY_A1: return Extended(scan::kHome);
    case KEY_END: case KEY_C1: return Extended(scan::kEnd);
    case KEY_PPAGE: case KEY_A3: return Extended(scan::kPageUp);
    case KEY_NPAGE: case KEY_C3: return Extended(scan::kPageDown);
    case KEY_IC: return Extended(scan::kInsert);
    case KEY_DC: return Extended(scan::kDelete);
    case KEY_F(11): return Extended(scan::kF11);
    case KEY_F(12): return Extended(scan::kF12);
    case KEY_BACKSPACE: return Key{8};
    case KEY_ENTER: return Key{13};
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Extended(static_cast<std::uint8_t>(59 + (code - KEY_F(1))));
  return std::nullopt;
}

constexpr wint_t kCtrlC = 3, kCtrlZ = 26, kDelete = 127;

bool IsBlankByte(std::uint8_t byte) { return byte == ' ' || byte == 0 || byte == 255; }

// A cell that shows nothing on a black background.
bool IsEmptyCell(ScreenCell cell) { return IsBlankByte(cell.character) && (cell.attribute & 0xF0) == 0; }

const std::string kRowEnd = "\r\n";

// The final screen's text, piece by piece; it allocates nothing itself, so that
// a signal handler can use it too.
template <typename Append>
void DumpScreen(const ScreenBuffer& screen, const std::string* glyph_text, const std::string* attribute_switch,
                const std::string& reset, Append&& append) {
  auto cell = [&](int x, int y) { return screen[static_cast<std::size_t>(y * kScreenColumns + x)]; };
  auto row_end = [&](int y) {
    int end = kScreenColumns;
    while (end > 0 && IsEmptyCell(cell(end - 1, y))) --end;
    return end;
  };
  int last_row = kScreenRows - 1;
  while (last_row >= 0 && row_end(last_row) == 0) --last_row;
  for (int y = 0; y <= last_row; ++y) {
    int current = -1;
    for (int x = 0, end = row_end(y); x < end; ++x) {
      ScreenCell here = cell(x, y);
      if (here.attribute != current) {
        append(attribute_switch[here.attribute]);
        current = here.attribute;
      }
      append(glyph_text[here.character]);
    }
    append(reset);
    append(kRowEnd);
  }
}

// ------------------------------------------------------------------------
// Signals. The handlers only set flags and wake the wait, except for the
// signals that end the program: those restore the terminal from data
// prepared in advance, with async-signal-safe calls only, and _exit.

volatile sig_atomic_t resize_pending = 0, stop_pending = 0, resume_pending = 0;
int wake_pipe[2] = {-1, -1};

struct EmergencyExit {
  int terminal_fd = -1;
  termios modes{};
  std::string leave;
  // What the terminal shows, twice: the handler reads the copy current_screen
  // names while the other one is being written.
  std::array<ScreenBuffer, 2> screens{};
  volatile sig_atomic_t current_screen = -1;
  const std::string* glyphs = nullptr;
  const std::string* switches = nullptr;
  const std::string* reset = nullptr;
};
EmergencyExit emergency;

// False when the terminal would take no more.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) { return WriteAll(fd, text.data(), text.size()); }

void Wake() {
  int saved_errno = errno;
  if (wake_pipe[1] >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void OnResize(int) { resize_pending = 1; Wake(); }
void OnStop(int) { stop_pending = 1; Wake(); }
void OnResume(int) { resume_pending = 1; Wake(); }

// Whether this process's group is the one the terminal serves now: only then may
// it change the terminal's modes or screen, and a job in the background that
// tried would be stopped for it.
bool OwnsTerminal(int fd) { return tcgetpgrp(fd) == getpgrp(); }

void OnTerminatingSignal(int signal_number) {
  if (emergency.terminal_fd >= 0 && OwnsTerminal(emergency.terminal_fd)) {
    tcsetattr(emergency.terminal_fd, TCSANOW, &emergency.modes);
    WriteAll(emergency.terminal_fd, emergency.leave);
    int shown = emergency.current_screen;
    if (shown >= 0 && emergency.glyphs != nullptr) {
      static char text[16384];
      std::size_t used = 0;
      DumpScreen(emergency.screens[static_cast<std::size_t>(shown)], emergency.glyphs, emergency.switches,
                 *emergency.reset, [&used](const std::string& piece) {
                   if (used + piece.size() > sizeof text) {
                     WriteAll(emergency.terminal_fd, text, used);
                     used = 0;
                   }
                   std::memcpy(text + used, piece.data(), piece.size());
                   used += piece.size();
                 });
      WriteAll(emergency.terminal_fd, text, used);
    }
  }
  _exit(128 + signal_number);
}

struct HandledSignal {
  int number;
  void (*handler)(int);
};
constexpr HandledSignal kHandledSignals[] = {
    {SIGWINCH, OnResize},           {SIGTSTP, OnStop},
    {SIGCONT, OnResume},            {SIGTERM, OnTerminatingSignal},
    {SIGHUP, OnTerminatingSignal},  {SIGINT, OnTerminatingSignal},
    {SIGQUIT, OnTerminatingSignal}};
constexpr std::size_t kHandledSignalCount = std::size(kHandledSignals);

// A terminfo string capability, empty when the terminal lacks it.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string Parameterised(const char* name, int value) {
  char* pattern = tigetstr(name);
  if (pattern == nullptr || pattern == reinterpret_cast<char*>(-1)) return {};
  char* result = tiparm(pattern, value);
  return result ? std::string(result) : std::string();
}

// The parameters of a switch ("37" of "ESC [ 37 m"), or nothing for any
// other string.
std::string SwitchParameters(const std::string& sequence) {
  if (sequence.size() < 4 || !sequence.starts_with("\x1b[") || sequence.back() != 'm') return {};
  std::string parameters = sequence.substr(2, sequence.size() - 3);
  return IsNumericParameters(parameters) ? parameters : std::string();
}

enum class ColourDepth { kSixteen, kEight, kNone };

// Light grey on black, the console's plain attribute; also that of the notice.
constexpr std::uint8_t kNoticeAttribute = 0x07;

bool SameCells(const ScreenCell* a, const ScreenCell* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(ScreenCell)) == 0;
}

}  // namespace

std::string ScreenDumpText(const ScreenBuffer& screen, const std::string* glyph_text,
                           const std::string* attribute_switch, const std::string& reset) {
  std::string text;
  DumpScreen(screen, glyph_text, attribute_switch, reset, [&text](const std::string& piece) { text += piece; });
  return text;
}

// ------------------------------------------------------------------------
// The terminal's state as this host keeps it.
//
// ncurses draws into a memory file rather than onto the terminal: everything
// it sends for one update is collected there, tidied and sent with a single
// write, so that the terminal never shows half an update. ncurses cannot set
// the terminal's modes through the memory file; the host does that itself.

struct TerminalHost::Terminal {
  SCREEN* screen = nullptr;
  WINDOW* keys = nullptr;
  int input_fd = -1, output_fd = -1;
  std::FILE* curses_output = nullptr;
  int collected_fd = -1;
  off_t collected_offset = 0;
  termios shell_modes{}, program_modes{};
  bool finished = false;
  bool output_failed = false;
  // Given back to the shell (suspended, or continued in the background).
  bool away = false;
  std::unique_ptr<TerminalOutputFilter> filter;
  ColourDepth depth = ColourDepth::kNone;
  int first_pair = 1;
  bool plain_is_pair_zero = false;
  bool has_alternate_screen = false;
  std::string after_program;

  // How each byte is drawn: a wide character where the locale can show it in
  // one column, else a line-drawing character, else a plain stand-in.
  std::array<wchar_t, 256> wide{};
  std::array<chtype, 256> narrow{};
  std::array<std::string, 256> dump_glyph;
  std::array<std::string, 256> dump_attribute;
  // Each attribute's switch from a reset, and the clearing of the screen.
  std::array<std::string, 256> full_pen;
  std::string clearing;
  bool first_frame = true;
  // Whether the terminal moves its cursor as ECMA-48 says and wraps only
  // before the character after the last column; whether PaintFirstFrame may
  // send the first screen.
  bool ecma_48_moves = false;
  bool can_paint = false;
  // Whether the output filter follows the cursor: it counts characters as
  // UTF-8 encodes them.
  bool follows_cursor = false;
  std::string dump_reset;

  // Where ncurses last left the cursor (0-based), which is where it believes
  // it is, and where the cursor is when an update this host sent itself has
  // left it elsewhere (row -1 when it has not).
  int curses_cursor_x = -1, curses_cursor_y = -1;
  int moved_cursor_x = -1, moved_cursor_y = -1;
  // What the terminal shows, as far as this host has sent it: the cells as
  // drawn (see LooksOfRow), and the console's cells they were drawn for.
  ScreenBuffer shown{};
  ScreenBuffer shown_cells{};
  bool shown_valid = false;
  int shown_cursor_x = 0, shown_cursor_y = 0;
  // A terminal shows its cursor until told otherwise.
  bool cursor_shown = true;
  bool notice_shown = false;
  bool unsent_output = false;
  // Whether ncurses may hold keys it has read but not given out.
  bool keys_held = false;
  bool too_small = false;
  bool cursor_wanted = false;
  std::deque<Key> typed;
  std::array<struct sigaction, kHandledSignalCount> previous_actions{};

  // How ncurses is to show an attribute byte.
  struct Look {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    bool hidden = false;
  };
  Look LookOf(std::uint8_t attribute) const;
  void LooksOfRow(const ScreenCell* cells, ScreenCell* looks) const;
  void Draw(int x, int y, ScreenCell cell);
  void DrawNotice();
  // Brings the terminal up to date; with hide_only_with_news the cursor is
  // hidden only along with something else to show.
  void Update(const Console& console, bool show_cursor, bool hide_only_with_news = false);
  bool Send();
  std::optional<std::uint8_t> ClearInCommonestBlank(const ScreenBuffer& cells);
  bool CanPaint(const ScreenBuffer& looks) const;
  bool SendSmallUpdate(const Console& console, int row, int first, int last);
  void GiveCursorBackToCurses();
  void PaintFirstFrame(std::uint8_t cleared, int cursor_row);
  void Collect(const std::string& bytes);
  std::string TakeCollected();
  void Discard();
  void PrepareEmergencyScreen();
  void MeasureSize();
  void HandleSignals(const Console& console);
  bool Pump(const Console& console, int timeout_ms);
  // False when no key at all could be read.
  bool ReadAvailableKeys(const Console& console);
  void Suspend(const Console& console);
  void InstallSignals();
  void RestoreSignals();
  void Leave();
};

TerminalHost::Terminal::Look TerminalHost::Terminal::LookOf(std::uint8_t attribute) const {
  int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
  Look look;
  look.attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  int combination = 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      combination = background * 16 + foreground;
      break;
    case ColourDepth::kEight:
      combination = background * 8 + (foreground & 7);
      if (foreground >= 8) look.attributes |= A_BOLD;
      break;
    case ColourDepth::kNone:
      if (foreground >= 8) look.attributes |= A_BOLD;
      if (background != 0) look.attributes |= A_REVERSE;
      break;
  }
  look.pair = static_cast<short>(combination + first_pair);
  if (plain_is_pair_zero && (attribute & 0x7F) == kNoticeAttribute) look.pair = 0;
  // With one pair too few, black on black shares the terminal's own pair 0;
  // its text cannot be seen either way, so a blank is drawn.
  look.hidden = depth != ColourDepth::kNone && look.pair == 0 && foreground == 0;
  return look;
}

// A space in colour shows its background only, so every space is drawn light
// grey on its background: one look for all blanks of a background, the one
// that erasing and scrolling leave, so that ncurses sends nothing to turn one
// such blank into another. The output filter writes a space in whatever pen
// the terminal has when the background is right, so the words of a line still
// go out as one run.
void TerminalHost::Terminal::LooksOfRow(const ScreenCell* cells, ScreenCell* looks) const {
  std::copy_n(cells, kScreenColumns, looks);
  if (depth == ColourDepth::kNone) return;
  for (int x = 0; x < kScreenColumns; ++x)
    if (cells[x].character == ' ')
      looks[x].attribute = static_cast<std::uint8_t>((cells[x].attribute & 0x70) | (kNoticeAttribute & 0x0F));
}

void TerminalHost::Terminal::Draw(int x, int y, ScreenCell cell) {
  Look look = LookOf(cell.attribute);
  wchar_t glyph = look.hidden ? L' ' : wide[cell.character];
  if (glyph != 0) {
    wchar_t text[2] = {glyph, 0};
    cchar_t character;
    setcchar(&character, text, look.attributes, look.pair, nullptr);
    mvadd_wch(y, x, &character);
  } else {
    mvaddch(y, x, narrow[cell.character] | look.attributes | static_cast<chtype>(COLOR_PAIR(look.pair)));
  }
}

void TerminalHost::Terminal::DrawNotice() {
  std::string size_text = std::to_string(COLS) + "×" + std::to_string(LINES);
  const std::string lines_of_notice[] = {Cp852("A terminál túl kicsi."), Cp852("Legalább 80×25 kell,"),
                                         Cp852("most " + size_text + ".")};
  erase();
  int y = 0;
  for (const std::string& text : lines_of_notice) {
    if (y >= LINES) break;
    for (int x = 0; x < static_cast<int>(text.size()) && x < COLS; ++x)
      Draw(x, y, {static_cast<std::uint8_t>(text[static_cast<std::size_t>(x)]), kNoticeAttribute});
    ++y;
  }
  curs_set(0);
  cursor_shown = false;
  GiveCursorBackToCurses();
  refresh();
}

void TerminalHost::Terminal::Update(const Console& console, bool show_cursor, bool hide_only_with_news) {
  HandleSignals(console);
  cursor_wanted = show_cursor;
  if (away || output_failed || finished) return;
  if (too_small) {
    if (notice_shown && !unsent_output) return;
    DrawNotice();
    notice_shown = true;
    shown_valid = false;
    Send();
    return;
  }
  bool cursor_same = shown_valid && (cursor_shown == show_cursor || (hide_only_with_news && !show_cursor)) &&
                     shown_cursor_x == console.cursor_x && shown_cursor_y == console.cursor_y;
  if (cursor_same && !unsent_output && SameCells(console.screen.data(), shown_cells.data(), console.screen.size()))
    return;
  bool was_valid = shown_valid;
  std::optional<std::uint8_t> cleared;
  if (!shown_valid && first_frame) cleared = ClearInCommonestBlank(console.screen);
  // The changed cells, drawn into ncurses' screen; where they all stand in one
  // row, their first and last column.
  int changes = 0, changed_row = -1, first_changed = kScreenColumns, last_changed = -1;
  std::array<ScreenCell, kScreenColumns> looks;
  for (int y = 0; y < kScreenRows; ++y) {
    auto row = static_cast<std::size_t>(y * kScreenColumns);
    if (shown_valid && SameCells(&console.screen[row], &shown_cells[row], kScreenColumns)) continue;
    std::copy_n(&console.screen[row], kScreenColumns, &shown_cells[row]);
    LooksOfRow(&console.screen[row], looks.data());
    for (int x = 0; x < kScreenColumns; ++x) {
      std::size_t index = row + static_cast<std::size_t>(x);
      ScreenCell cell = looks[static_cast<std::size_t>(x)];
      if (shown_valid && SameCells(&shown[index], &cell, 1)) continue;
      Draw(x, y, cell);
      shown[index] = cell;
      changed_row = changes == 0 || changed_row == y ? y : kScreenRows;
      first_changed = std::min(first_changed, x);
      last_changed = x;
      ++changes;
    }
  }
  shown_valid = true;
  if (cleared && CanPaint(shown)) PaintFirstFrame(*cleared, console.cursor_y - 1);
  if (changes > 0 || !was_valid) PrepareEmergencyScreen();
  bool small = was_valid && !unsent_output && cursor_shown == show_cursor && changed_row < kScreenRows;
  if (!(small && SendSmallUpdate(console, changed_row, first_changed, last_changed))) {
    GiveCursorBackToCurses();
    move(console.cursor_y - 1, console.cursor_x - 1);
    if (cursor_shown != show_cursor) curs_set(show_cursor ? 1 : 0);
    refresh();
    curses_cursor_x = console.cursor_x - 1;
    curses_cursor_y = console.cursor_y - 1;
    Send();
  }
  shown_cursor_x = console.cursor_x;
  shown_cursor_y = console.cursor_y;
  cursor_shown = show_cursor;
}

// An update that changes a few cells of one row, and perhaps moves the cursor,
// sent by this host itself: ncurses would look through the whole screen for
// it. ncurses' own copy of what the terminal shows is brought up to date; the
// cursor it leaves where this host has put it, and the next update that ncurses
// sends starts by moving the cursor back to where ncurses believes it is. False
// when the update is one for ncurses after all.
bool TerminalHost::Terminal::SendSmallUpdate(const Console& console, int row, int first, int last) {
  constexpr int kMostColumns = 16;
  if (!can_paint || (last >= 0 && (last - first >= kMostColumns || last == kScreenColumns - 1))) return false;
  for (int column : {shown_cursor_x, console.cursor_x})
    if (column < 1 || column > kScreenColumns) return false;
  const ScreenCell* cells = last >= 0 ? &shown[static_cast<std::size_t>(row * kScreenColumns)] : nullptr;
  for (int x = first; x <= last; ++x)
    if (wide[cells[x].character] == 0 || LookOf(cells[x].attribute).hidden) return false;
  std::string bytes;
  int cursor_y = shown_cursor_y - 1, cursor_x = shown_cursor_x - 1;
  if (last >= 0) {
    bytes = ShortestMove(cursor_y, cursor_x, row, first, kScreenColumns);
    int pen = -1;
    for (int x = first; x <= last; ++x) {
      if (cells[x].attribute != pen) bytes += full_pen[cells[x].attribute];
      pen = cells[x].attribute;
      bytes += dump_glyph[cells[x].character];
    }
    bytes += dump_reset;
    cursor_y = row;
    cursor_x = last + 1;
    copywin(stdscr, curscr, row, first, row, first, row, last, FALSE);
  }
  bytes += ShortestMove(cursor_y, cursor_x, console.cursor_y - 1, console.cursor_x - 1, kScreenColumns);
  moved_cursor_x = console.cursor_x - 1;
  moved_cursor_y = console.cursor_y - 1;
  if (moved_cursor_x == curses_cursor_x && moved_cursor_y == curses_cursor_y) moved_cursor_y = -1;
  if (bytes.empty() || output_failed) return true;
  if (WriteAll(output_fd, filter->Filter(bytes))) return true;
  output_failed = true;
  RunError(kWriteError);
}

// Before ncurses sends anything, the cursor goes back to where ncurses
// believes it is.
void TerminalHost::Terminal::GiveCursorBackToCurses() {
  if (moved_cursor_y < 0) return;
  std::string back = ShortestMove(moved_cursor_y, moved_cursor_x, curses_cursor_y, curses_cursor_x, kScreenColumns);
  moved_cursor_y = -1;
  Collect(back);
}

// Bytes of this host's own that go out with what ncurses writes, after it.
void TerminalHost::Terminal::Collect(const std::string& bytes) {
  if (WriteAll(collected_fd, bytes)) return;
  output_failed = true;
  RunError(kWriteError);
}

// What ncurses has written since the last call.
std::string TerminalHost::Terminal::TakeCollected() {
  std::string collected;
  char buffer[65536];
  // A memory file reads short only at its end.
  for (ssize_t got; (got = pread(collected_fd, buffer, sizeof buffer, collected_offset)) > 0;) {
    collected.append(buffer, static_cast<std::size_t>(got));
    collected_offset += got;
    if (static_cast<std::size_t>(got) < sizeof buffer) break;
  }
  // ncurses appends; now and then the file starts afresh.
  if (collected_offset > (1 << 20) && ftruncate(collected_fd, 0) == 0) collected_offset = 0;
  return collected;
}

// The first screen starts from a terminal cleared in the colours most of its
// blanks have, so that ncurses draws only the rest; ncurses itself clears in
// the colours of its own background. Before its first update ncurses does not
// know where the cursor is, so the clear's move home misleads it in nothing.
std::optional<std::uint8_t> TerminalHost::Terminal::ClearInCommonestBlank(const ScreenBuffer& cells) {
  first_frame = false;
  if (clearing.empty()) return std::nullopt;
  std::array<int, 256> blanks{};
  for (ScreenCell cell : cells) {
    if (!IsBlankByte(cell.character)) continue;
    // Spaces are mostly drawn light grey on their background (see LooksOfRow).
    if (cell.character == ' ' && depth != ColourDepth::kNone)
      cell.attribute = static_cast<std::uint8_t>((cell.attribute & 0x70) | (kNoticeAttribute & 0x0F));
    ++blanks[cell.attribute];
  }
  auto commonest = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  if (blanks[commonest] == 0) commonest = kNoticeAttribute;
  static std::string* collecting = nullptr;
  std::string bytes;
  collecting = &bytes;
  auto collect = [](int byte) {
    collecting->push_back(static_cast<char>(byte));
    return byte;
  };
  for (const std::string* part : {&full_pen[commonest], &clearing, &dump_reset}) tputs(part->c_str(), 1, collect);
  collecting = nullptr;
  Collect(bytes);
  Look look = LookOf(commonest);
  wchar_t text[2] = {L' ', 0};
  cchar_t blank, plain;
  setcchar(&blank, text, look.attributes, look.pair, nullptr);
  wgetbkgrnd(curscr, &plain);
  wbkgrndset(curscr, &blank);
  werase(curscr);
  wbkgrndset(curscr, &plain);
  for (WINDOW* window : {curscr, newscr, stdscr}) clearok(window, FALSE);
  return commonest;
}

// Whether this host can send the first screen itself: on a terminal with all
// sixteen colours whose pens are the ones full_pen names, that writes the last
// column without wrapping before the next character (so the bottom right cell
// can be written), with a glyph of the locale for every cell.
bool TerminalHost::Terminal::CanPaint(const ScreenBuffer& looks) const {
  if (!can_paint) return false;
  return std::all_of(looks.begin(), looks.end(),
                     [this](ScreenCell cell) { return wide[cell.character] != 0 && !LookOf(cell.attribute).hidden; });
}

// The first screen, sent by this host rather than by ncurses, onto a terminal
// just cleared in the attribute cleared: ncurses draws a screen that starts
// out blank by rows of its own, and the borders of a window cost it a deletion
// and a move a row. Here each run of cells that differ from the cleared blank
// goes out after the shortest move, a run that ends in the last column of a
// terminal just as wide wraps into the next row by itself, and every change of
// attribute is the whole pen, which the output filter cuts to the shortest
// switch. ncurses is then told that the terminal shows what its screen holds;
// it does not know where the cursor is, so its own first move is absolute.
// When the last run of cells stands in the cursor's row, ncurses is left to
// draw it: then it knows where the cursor is when it places it.
void TerminalHost::Terminal::PaintFirstFrame(std::uint8_t cleared, int cursor_row) {
  auto background = [](int attribute) { return attribute & 0x70; };
  auto is_space = [&](ScreenCell cell) { return wide[cell.character] == L' '; };
  std::string bytes;
  int row = -1, column = -1;  // column kScreenColumns: just past the last one
  int pen = -1;
  // Where the last run of cells starts, in the bytes and on the screen, and
  // whether a row was erased since.
  std::size_t run_bytes = 0;
  int run_row = -1, run_column = -1;
  bool erased_since = false;
  // Only a terminal as wide as the screen wraps after its last column; a wider
  // one has more columns to the right, which erasing a whole row would reach.
  bool wraps = COLS == kScreenColumns;
  const std::string erase_row = wraps ? "\x1b[K" : "\x1b[" + std::to_string(kScreenColumns) + "X";
  auto move_to = [&](int y, int x, int blank_background) {
    if (wraps && column == kScreenColumns && row + 1 == y && x == 0) return;
    if (row == y && column == x) return;
    // A short gap of blanks in the pen's background is cheaper written over.
    if (row == y && column < x && x - column <= 3 && pen >= 0 && background(pen) == blank_background) {
      bytes += std::string(static_cast<std::size_t>(x - column), ' ');
      return;
    }
    std::string move = ShortestMove(row, column, y, x, COLS);
    run_bytes = bytes.size();
    run_row = y;
    run_column = x;
    erased_since = false;
    bytes += move;
  };
  auto set_pen = [&](int attribute) {
    if (attribute == pen) return;
    bytes += full_pen[static_cast<std::size_t>(attribute)];
    pen = attribute;
  };
  for (int y = 0; y < kScreenRows; ++y) {
    const ScreenCell* cells = &shown[static_cast<std::size_t>(y * kScreenColumns)];
    // A row mostly blank in another background is first erased in that one.
    std::array<int, 8> spaces{};
    for (int x = 0; x < kScreenColumns; ++x)
      if (is_space(cells[x])) ++spaces[static_cast<std::size_t>(background(cells[x].attribute) >> 4)];
    int row_background = background(cleared);
    auto most = static_cast<int>(std::max_element(spaces.begin(), spaces.end()) - spaces.begin());
    if (most << 4 != row_background && spaces[static_cast<std::size_t>(most)] >= 8) {
      row_background = most << 4;
      move_to(y, 0, -1);
      set_pen(row_background | (kNoticeAttribute & 0x0F));
      bytes += erase_row;
      erased_since = true;
      row = y;
      column = 0;
    }
    for (int x = 0; x < kScreenColumns; ++x) {
      ScreenCell cell = cells[x];
      if (is_space(cell) && background(cell.attribute) == row_background) continue;
      move_to(y, x, row_background);
      set_pen(cell.attribute);
      bytes += dump_glyph[cell.character];
      row = y;
      column = x + 1;
    }
  }
  bool leave_last_run = run_row >= 0 && run_row == cursor_row && row == run_row && column < kScreenColumns &&
                        !erased_since;
  if (leave_last_run) bytes.resize(run_bytes);
  bytes += dump_reset;
  Collect(bytes);
  wnoutrefresh(stdscr);
  overwrite(newscr, curscr);
  if (!leave_last_run) return;
  Look look = LookOf(cleared);
  wchar_t text[2] = {L' ', 0};
  cchar_t blank;
  setcchar(&blank, text, look.attributes, look.pair, nullptr);
  for (int x = run_column; x < kScreenColumns; ++x) mvwadd_wch(curscr, run_row, x, &blank);
}

bool TerminalHost::Terminal::Send() {
  unsent_output = false;
  std::string collected = TakeCollected();
  if (collected.empty()) return true;
  if (output_failed) return false;
  if (WriteAll(output_fd, filter->Filter(collected))) return true;
  // The program cannot show its screen any more; it stops as after any failed
  // write, and the stop's own updates find the output failed and send nothing.
  output_failed = true;
  RunError(kWriteError);
}

void TerminalHost::Terminal::Discard() { TakeCollected(); }

void TerminalHost::Terminal::PrepareEmergencyScreen() {
  if (!has_alternate_screen) return;
  int next = emergency.current_screen == 0 ? 1 : 0;
  emergency.screens[static_cast<std::size_t>(next)] = shown;
  emergency.current_screen = next;
}

void TerminalHost::Terminal::MeasureSize() {
  winsize size{};
  if (ioctl(output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      is_term_resized(size.ws_row, size.ws_col))
    resizeterm(size.ws_row, size.ws_col);
  too_small = LINES < kScreenRows || COLS < kScreenColumns;
  if (follows_cursor) filter->SetSize(LINES, COLS);
}

void TerminalHost::Terminal::HandleSignals(const Console& console) {
  if (finished) return;
  if (stop_pending) {
    stop_pending = 0;
    Suspend(console);
  }
  if (resize_pending || resume_pending) {
    bool resumed = resume_pending;
    resize_pending = 0;
    resume_pending = 0;
    if (resumed || away) {
      // Continued in the background, the program waits to be brought back.
      if (!OwnsTerminal(input_fd)) {
        away = true;
        return;
      }
      away = false;
      filter->Forget();
      tcsetattr(input_fd, TCSADRAIN, &program_modes);
    }
    MeasureSize();
    clearok(curscr, TRUE);
    erase();
    shown_valid = false;
    notice_shown = false;
    Update(console, cursor_wanted);
  }
}

void TerminalHost::Terminal::Suspend(const Console& console) {
  if (!away && OwnsTerminal(input_fd)) {
    GiveCursorBackToCurses();
    endwin();
    cursor_shown = true;
    Send();
    tcsetattr(input_fd, TCSADRAIN, &shell_modes);
  }
  away = true;
  struct sigaction default_action {}, own_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &own_action);
  // The whole job stops here; a shell's fg or bg continues it.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &own_action, nullptr);
  resume_pending = 1;
  HandleSignals(console);
}

bool TerminalHost::Terminal::ReadAvailableKeys(const Console& console) {
  keys_held = true;
  for (bool any = false;; any = true) {
    wint_t code = 0;
    int kind = wget_wch(keys, &code);
    if (kind == ERR) {
      keys_held = false;
      return any;
    }
    if (kind == KEY_CODE_YES) {
      if (std::optional<Key> key = FunctionKey(code)) typed.push_back(*key);
      continue;
    }
    if (code == kCtrlC) std::exit(kBreakExitStatus);
    if (code == kCtrlZ) {
      Suspend(console);
      // Continued in the background, the keys are the shell's.
      if (away) return true;
      continue;
    }
    if (code == kDelete) code = 8;
    if (code == 0) continue;
    if (std::optional<std::uint8_t> byte = ByteForCharacter(static_cast<char32_t>(code))) typed.push_back(Key{*byte});
  }
}

bool TerminalHost::Terminal::Pump(const Console& console, int timeout_ms) {
  HandleSignals(console);
  std::size_t before = typed.size();
  // In the background the terminal's keys belong to the shell. ncurses holds
  // none back once it has said it has none.
  if (!away && keys_held) ReadAvailableKeys(console);
  if (typed.size() != before) return true;
  pollfd waits[2] = {{wake_pipe[0], POLLIN, 0}, {input_fd, POLLIN, 0}};
  int ready = poll(waits, away ? 1 : 2, timeout_ms);
  if (ready > 0) {
    if (waits[0].revents & POLLIN) {
      char drain[64];
      while (read(wake_pipe[0], drain, sizeof drain) > 0) {
      }
    }
    if (away) {
    } else if (waits[1].revents & POLLIN) {
      // Readable with nothing to read is the end of the input.
      int pending = 0;
      if (!ReadAvailableKeys(console) && ioctl(input_fd, FIONREAD, &pending) == 0 && pending == 0) return false;
    } else if (waits[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      return false;
    }
  }
  HandleSignals(console);
  return true;
}

void TerminalHost::Terminal::InstallSignals() {
  for (std::size_t i = 0; i < kHandledSignalCount; ++i) {
    struct sigaction action {};
    action.sa_handler = kHandledSignals[i].handler;
    // A second terminating signal must wait while the first one's handler gives
    // the terminal back, or the restore and the last screen would be written twice.
    sigemptyset(&action.sa_mask);
    for (int ending : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&action.sa_mask, ending);
    action.sa_flags = SA_RESTART;
    sigaction(kHandledSignals[i].number, &action, &previous_actions[i]);
  }
}

void TerminalHost::Terminal::RestoreSignals() {
  for (std::size_t i = 0; i < kHandledSignalCount; ++i)
    sigaction(kHandledSignals[i].number, &previous_actions[i], nullptr);
}

void TerminalHost::Terminal::Leave() {
  if (finished) return;
  finished = true;
  emergency.terminal_fd = -1;
  if (!isendwin()) {
    GiveCursorBackToCurses();
    endwin();
  }
  bool owner = OwnsTerminal(input_fd);
  if (owner && !away && !output_failed)
    Send();
  else
    Discard();
  if (owner) tcsetattr(input_fd, TCSADRAIN, &shell_modes);
  away = away || !owner;
  RestoreSignals();
}

// ------------------------------------------------------------------------
// The host.

std::unique_ptr<TerminalHost> TerminalHost::Open(std::FILE* input, std::FILE* output, std::string& why_not) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == 0) {
    why_not = "TERM is not set";
    return nullptr;
  }
  int status = 0;
  if (setupterm(type, fileno(output), &status) != OK) {
    why_not = status < 0 ? "no terminfo database was found"
                         : "the terminal type \"" + std::string(type) + "\" is unknown or too limited";
    return nullptr;
  }
  bool addressable = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!addressable) {
    why_not = "the terminal type \"" + std::string(type) + "\" cannot place the cursor";
    return nullptr;
  }

  auto terminal = std::make_unique<Terminal>();
  terminal->input_fd = fileno(input);
  terminal->output_fd = fileno(output);
  if (tcgetattr(terminal->input_fd, &terminal->shell_modes) != 0) {
    why_not = "the terminal's modes cannot be read";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    why_not = "no pipe for signals";
    return nullptr;
  }
  terminal->collected_fd = memfd_create("terminal-update", MFD_CLOEXEC);
  if (terminal->collected_fd >= 0) fcntl(terminal->collected_fd, F_SETFL, O_APPEND);
  int curses_fd = terminal->collected_fd < 0 ? -1 : fcntl(terminal->output_fd, F_DUPFD_CLOEXEC, 0);
  terminal->curses_output = curses_fd < 0 ? nullptr : fdopen(curses_fd, "w");
  if (terminal->curses_output == nullptr) {
    if (curses_fd >= 0) close(curses_fd);
    if (terminal->collected_fd >= 0) close(terminal->collected_fd);
    why_not = "no memory file for the screen updates";
    return nullptr;
  }
  // Handlers first: ncurses then leaves these signals to us.
  terminal->InstallSignals();
  use_tioctl(TRUE);
  terminal->screen = newterm(type, terminal->curses_output, input);
  if (terminal->screen == nullptr) {
    terminal->RestoreSignals();
    std::fclose(terminal->curses_output);
    close(terminal->collected_fd);
    why_not = "ncurses cannot start on the terminal \"" + std::string(type) + "\"";
    return nullptr;
  }
  set_term(terminal->screen);
  raw();
  noecho();
  nonl();
  tcgetattr(terminal->input_fd, &terminal->program_modes);
  // From here on ncurses writes into the memory file.
  dup2(terminal->collected_fd, curses_fd);
  // Keys are read through a pad of their own: ncurses brings a window it reads
  // keys from up to date first, a pad never, and this host decides itself when
  // and how the screen is brought up to date. Without one, keys come through
  // the screen's window and ncurses alone draws (can_paint below).
  terminal->keys = newpad(1, 1);
  bool own_key_window = terminal->keys != nullptr;
  if (!own_key_window) terminal->keys = stdscr;
  keypad(terminal->keys, TRUE);
  nodelay(terminal->keys, TRUE);
  intrflush(terminal->keys, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(25);
  // Keys typed meanwhile must not cut an update short.
  typeahead(-1);
  // Without a magic cookie glitch the terminal keeps the last update's colours
  // until the next one, which then switches only what differs.
  if (magic_cookie_glitch < 0) magic_cookie_glitch = 0;

  std::string plain_foreground, plain_background;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8)
      terminal->depth = ColourDepth::kSixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8)
      terminal->depth = ColourDepth::kEight;
    // Every pair names both its colours. Pair 0, the terminal's own colours,
    // stands for the console's plain light grey on black, which the output
    // filter sends in their place: ncurses fills what it scrolls in with the
    // blank of pair 0, which then matches the blanks drawn in the plain look.
    plain_foreground = SwitchParameters(Parameterised("setaf", COLOR_WHITE));
    plain_background = SwitchParameters(Parameterised("setab", COLOR_BLACK));
    terminal->plain_is_pair_zero =
        terminal->depth != ColourDepth::kNone && !plain_foreground.empty() && !plain_background.empty();
    if (terminal->plain_is_pair_zero)
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    else
      use_default_colors();
  }
  if (!terminal->plain_is_pair_zero) plain_foreground = plain_background = {};
  terminal->filter = std::make_unique<TerminalOutputFilter>(terminal->depth != ColourDepth::kNone,
                                                            plain_foreground, plain_background);
  int foregrounds = terminal->depth == ColourDepth::kSixteen ? 16 : 8;
  int combinations = terminal->depth == ColourDepth::kNone ? 0 : foregrounds * 8;
  terminal->first_pair = COLOR_PAIRS > combinations ? 1 : 0;
  for (int combination = 0; combination < combinations; ++combination) {
    int foreground = combination % foregrounds, background = combination / foregrounds;
    if (combination + terminal->first_pair > 0)
      init_pair(static_cast<short>(combination + terminal->first_pair),
                static_cast<short>(kTerminalColour[foreground & 7] + (foreground & 8)), kTerminalColour[background]);
  }

  for (int byte = 0; byte < 256; ++byte) {
    auto index = static_cast<std::size_t>(byte);
    auto glyph = static_cast<wchar_t>(GlyphOf(static_cast<std::uint8_t>(byte)));
    char multibyte[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(multibyte, glyph, &state);
    if (wcwidth(glyph) == 1 && length != static_cast<std::size_t>(-1)) {
      terminal->wide[index] = glyph;
      terminal->dump_glyph[index].assign(multibyte, length);
    } else {
      char stand_in = PlainStandIn(static_cast<std::uint8_t>(byte));
      char line_drawing = AlternateCharacter(static_cast<std::uint8_t>(byte));
      terminal->narrow[index] = line_drawing ? NCURSES_ACS(line_drawing) : static_cast<chtype>(stand_in);
      terminal->dump_glyph[index] = std::string(1, stand_in);
    }
  }

  // The switches the final screen is written with. Plain light grey on black
  // is left in the terminal's own colours, so that ordinary text reads as
  // ordinary text in the shell afterwards.
  int colours = tigetnum("colors");
  std::string reset = Capability("sgr0");
  terminal->dump_reset = reset;
  std::array<std::string, 16> foreground_switch;
  std::array<std::string, 8> background_switch;
  std::string bold = Capability("bold"), reverse = Capability("rev"), blink = Capability("blink");
  for (int colour = 0; colour < 16 && colours >= 8; ++colour) {
    int terminal_colour = kTerminalColour[colour & 7] + (colours >= 16 ? (colour & 8) : 0);
    foreground_switch[static_cast<std::size_t>(colour)] =
        (colours < 16 && colour >= 8 ? bold : std::string()) + Parameterised("setaf", terminal_colour);
    if (colour < 8) background_switch[static_cast<std::size_t>(colour)] = Parameterised("setab", kTerminalColour[colour]);
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    std::string& text = terminal->full_pen[static_cast<std::size_t>(attribute)];
    text = reset;
    auto foreground = static_cast<std::size_t>(attribute & 0x0F), background = static_cast<std::size_t>((attribute >> 4) & 0x07);
    if (colours >= 8) {
      text += foreground_switch[foreground];
      text += background_switch[background];
    } else {
      if (foreground >= 8) text += bold;
      if (background != 0) text += reverse;
    }
    if (attribute & 0x80) text += blink;
    terminal->dump_attribute[static_cast<std::size_t>(attribute)] = attribute == kNoticeAttribute ? reset : text;
  }
  // The host writes cells itself only to a terminal that moves and erases as
  // ECMA-48 says (as xterm and its likes do), erases in the pen's background,
  // and writes the last column without wrapping before the next character.
  bool ecma_48 = Capability("cup") == "\x1b[%i%p1%d;%p2%dH" && Capability("cuf") == "\x1b[%p1%dC" &&
                 Capability("cub") == "\x1b[%p1%dD" && Capability("el") == "\x1b[K" &&
                 Capability("hpa") == "\x1b[%i%p1%dG" && Capability("vpa") == "\x1b[%i%p1%dd";
  bool erases_in_colour = tigetflag("bce") > 0;
  terminal->ecma_48_moves = ecma_48 && tigetflag("am") > 0 && tigetflag("xenl") > 0;
  terminal->follows_cursor = terminal->ecma_48_moves && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  terminal->can_paint = terminal->depth == ColourDepth::kSixteen && colours >= 16 && terminal->ecma_48_moves &&
                        erases_in_colour && own_key_window;
  // Without erasing in colour a clear leaves the terminal's own background.
  if (erases_in_colour) terminal->clearing = Capability("clear");
  // ncurses places the cursor before it first writes anything, so a clear
  // that erases the whole screen wherever the cursor is need not send it home.
  std::string home = Capability("home");
  if (!home.empty() && terminal->clearing == home + "\x1b[2J") terminal->clearing = "\x1b[2J";

  std::string enter_alternate = Capability("smcup");
  terminal->has_alternate_screen = !enter_alternate.empty();
  emergency.modes = terminal->shell_modes;
  if (!terminal->has_alternate_screen) {
    // Without a second screen the program's own stays; the shell goes on below it.
    char* place = tigetstr("cup");
    if (place != nullptr && place != reinterpret_cast<char*>(-1))
      terminal->after_program = tiparm(place, kScreenRows - 1, 0);
    terminal->after_program += "\r\n";
  }
  emergency.leave = WithoutTitleSaving(Capability("rmkx") + reset + Capability("cnorm") + Capability("rmcup")) +
                    terminal->after_program;
  emergency.current_screen = -1;
  emergency.glyphs = terminal->dump_glyph.data();
  emergency.switches = terminal->dump_attribute.data();
  emergency.reset = &terminal->dump_reset;
  emergency.terminal_fd = terminal->input_fd;

  if (terminal->depth != ColourDepth::kNone) {
    // Blanks are light grey on black as on the console's plain screen, so that
    // clearing and scrolling leave them so and ncurses need not draw them.
    Terminal::Look plain = terminal->LookOf(kNoticeAttribute);
    wchar_t text[2] = {L' ', 0};
    cchar_t blank;
    setcchar(&blank, text, plain.attributes, plain.pair, nullptr);
    wbkgrndset(stdscr, &blank);
  }
  terminal->MeasureSize();
  erase();
  return std::unique_ptr<TerminalHost>(new TerminalHost(std::move(terminal)));
}

TerminalHost::TerminalHost(std::unique_ptr<Terminal> terminal) : terminal_(std::move(terminal)) {}

TerminalHost::~TerminalHost() {
  terminal_->Leave();
  if (terminal_->screen != nullptr) delscreen(terminal_->screen);
  std::fclose(terminal_->curses_output);
  close(terminal_->collected_fd);
}

void TerminalHost::Present(const Console& console) { terminal_->Update(console, true); }

std::optional<Key> TerminalHost::NextKey(const Console& console) {
  Terminal& terminal = *terminal_;
  for (;;) {
    terminal.Update(console, true);
    // Keys typed while the screen cannot be seen are not the user's answer to it.
    if (terminal.too_small) terminal.typed.clear();
    if (!terminal.typed.empty()) {
      Key key = terminal.typed.front();
      terminal.typed.pop_front();
      return key;
    }
    if (!terminal.Pump(console, -1)) return std::nullopt;
  }
}

void TerminalHost::Beep() {
  if (terminal_->finished) return;
  // The bell goes out with the next update.
  beep();
  terminal_->unsent_output = true;
}

void TerminalHost::Sleep(const Console& console, int milliseconds) {
  Terminal& terminal = *terminal_;
  // A pause that shows nothing new leaves the screen and its cursor alone.
  terminal.Update(console, false, true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (!terminal.Pump(console, static_cast<int>(left.count()) + 1)) {
      // The keyboard is gone; the pause still lasts as long as asked.
      if (left.count() > 0) usleep(static_cast<useconds_t>(left.count()) * 1000);
      return;
    }
  }
}

void TerminalHost::Finish(const Console& console) {
  Terminal& terminal = *terminal_;
  if (terminal.finished) return;
  if (!terminal.too_small) terminal.Update(console, true);
  std::string final_screen = terminal.has_alternate_screen
                                 ? ScreenDumpText(console.screen, terminal.dump_glyph.data(),
                                                  terminal.dump_attribute.data(), terminal.dump_reset)
                                 : std::string();
  terminal.Leave();
  if (!terminal.has_alternate_screen) final_screen = terminal.after_program;
  // Neither a job in the background nor a terminal that failed gets it.
  if (!terminal.away && !terminal.output_failed) WriteAll(terminal.output_fd, final_screen);
}

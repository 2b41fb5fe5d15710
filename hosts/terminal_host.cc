#include "terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "codepage.h"
#include "run_error.h"
#include "terminal_capabilities.h"
#include "terminal_final_screen.h"
#include "terminal_keys.h"
#include "terminal_signals.h"

namespace {

// How long the bytes after an escape may take to come before the escape is the Escape key.
constexpr int kEscapeWaitMs = 25;
// How often a program running in the background looks whether it is in the
// foreground again: a shell's fg continues a job that runs already with no signal.
constexpr int kAwayLookMs = 100;

// xterm's saving and restoring of the window title (CSI 22 ; Ps t and CSI 23 ;
// Ps t), which terminfo puts into entering and leaving the second screen:
// nothing here changes the title, so they are left out.
std::string WithoutTitleSaving(std::string bytes) {
  for (const char* saving : {"\x1b[22;0;0t", "\x1b[23;0;0t"})
    for (std::size_t at; (at = bytes.find(saving)) != std::string::npos;) bytes.erase(at, std::strlen(saving));
  return bytes;
}

}  // namespace

// ------------------------------------------------------------------------
// The terminal as this host keeps it: the renderer's picture of it, the keys
// typed ahead, and what was found in it before the program.

struct TerminalHost::Terminal {
  int input_fd = -1, output_fd = -1;
  termios shell_modes{}, program_modes{};
  std::unique_ptr<TerminalRenderer> renderer;
  std::unique_ptr<TerminalKeyDecoder> keys;
  bool has_alternate_screen = false;
  // Taking the terminal over and giving it back; what follows the program on
  // a terminal without a second screen; all of leaving, for a signal's handler.
  std::string enter, leave, after_program, emergency_leave;
  // Bytes that go out with the next update (a bell, taking the terminal over).
  std::string pending;
  int rows = 0, columns = 0;
  bool too_small = false, notice_shown = false;
  bool finished = false, output_failed = false;
  // Given back to the shell (suspended, or continued in the background).
  bool away = false;
  bool cursor_wanted = false;
  std::deque<Key> typed;
  // The last screen sent, with its cursor.
  ScreenBuffer sent{};
  bool sent_valid = false;
  int sent_x = 0, sent_y = 0;

  // Brings the terminal up to date; with hide_only_with_news the cursor is
  // hidden only along with something else to show.
  void Update(const Console& console, bool show_cursor, bool hide_only_with_news = false);
  void Send(const std::string& bytes);
  void MeasureSize();
  void HandleSignals(const Console& console);
  void Suspend(const Console& console);
  // Waits for keys or signals at most timeout_ms (-1: as long as it takes);
  // false once the input has ended.
  bool Pump(const Console& console, int timeout_ms);
  void Take(const Console& console, const std::vector<Key>& keys);
  void Leave();
};

void TerminalHost::Terminal::Send(const std::string& bytes) {
  if (bytes.empty() || output_failed) return;
  if (WriteAll(output_fd, bytes.data(), bytes.size())) return;
  // The program cannot show its screen any more; it stops as after any failed
  // write, and the stop's own updates find the output failed and send nothing.
  output_failed = true;
  RunError(kWriteError);
}

void TerminalHost::Terminal::Update(const Console& console, bool show_cursor, bool hide_only_with_news) {
  HandleSignals(console);
  cursor_wanted = show_cursor;
  if (away || output_failed || finished) return;
  if (too_small) {
    if (notice_shown && pending.empty()) return;
    std::string size_text = std::to_string(columns) + "×" + std::to_string(rows);
    std::string bytes = pending + renderer->Notice({Cp852("A terminál túl kicsi."), Cp852("Legalább 80×25 kell,"),
                                                    Cp852("most " + size_text + ".")});
    pending.clear();
    notice_shown = true;
    sent_valid = false;
    Send(bytes);
    return;
  }
  bool same_screen = sent_valid && sent == console.screen;
  if (hide_only_with_news && !show_cursor && same_screen && sent_x == console.cursor_x && sent_y == console.cursor_y &&
      pending.empty())
    return;
  std::string bytes = pending + renderer->Update(console.screen, console.cursor_x, console.cursor_y, show_cursor);
  pending.clear();
  if (has_alternate_screen && !same_screen) SetEmergencyScreen(console.screen);
  sent = console.screen;
  sent_valid = true;
  sent_x = console.cursor_x;
  sent_y = console.cursor_y;
  Send(bytes);
}

void TerminalHost::Terminal::MeasureSize() {
  winsize size{};
  if (ioctl(output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  } else if (rows == 0) {
    rows = std::max(0, TerminalNumber("lines"));
    columns = std::max(0, TerminalNumber("cols"));
  }
  too_small = rows < kScreenRows || columns < kScreenColumns;
  renderer->SetSize(rows, columns);
}

void TerminalHost::Terminal::HandleSignals(const Console& console) {
  if (finished) return;
  if (TakeStopSignal()) Suspend(console);
  bool resumed = TakeResumeSignal(), resized = TakeResizeSignal();
  bool brought_back = away && OwnsTerminal(input_fd);
  if (!resumed && !resized && !brought_back) return;
  if (resumed || away) {
    // Continued in the background, the program waits to be brought back.
    if (!OwnsTerminal(input_fd)) {
      away = true;
      return;
    }
    if (away) pending = enter + pending;
    away = false;
    renderer->Forget();
    tcsetattr(input_fd, TCSADRAIN, &program_modes);
  }
  MeasureSize();
  sent_valid = false;
  notice_shown = false;
  Update(console, cursor_wanted);
}

void TerminalHost::Terminal::Suspend(const Console& console) {
  if (!away && OwnsTerminal(input_fd)) {
    Send(pending + leave + after_program);
    pending.clear();
    tcsetattr(input_fd, TCSADRAIN, &shell_modes);
  }
  away = true;
  StopJob();
  HandleSignals(console);
}

void TerminalHost::Terminal::Take(const Console& console, const std::vector<Key>& keys_read) {
  for (Key key : keys_read) {
    if (key.scan == 0 && key.code == 3) std::exit(kBreakExitStatus);
    if (key.scan == 0 && key.code == 26) {
      Suspend(console);
      // Continued in the background, the keys are the shell's.
      if (away) return;
      continue;
    }
    typed.push_back(key);
  }
}

bool TerminalHost::Terminal::Pump(const Console& console, int timeout_ms) {
  HandleSignals(console);
  bool escape = !away && keys->EscapePending();
  int wait_ms = escape ? kEscapeWaitMs : away ? kAwayLookMs : -1;
  if (timeout_ms >= 0) wait_ms = wait_ms < 0 ? timeout_ms : std::min(timeout_ms, wait_ms);
  // Away, the keys are the shell's: only a terminal that hung up is noticed.
  pollfd waits[2] = {{TerminalSignalWakeFd(), POLLIN, 0}, {input_fd, static_cast<short>(away ? 0 : POLLIN), 0}};
  int ready = poll(waits, 2, wait_ms);
  if (ready == 0 && escape) Take(console, keys->Flush());
  if (ready > 0) {
    if (waits[0].revents & POLLIN) DrainTerminalSignalWake();
    if (away) {
      if (waits[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    } else if (waits[1].revents & POLLIN) {
      char bytes[256];
      ssize_t count = read(input_fd, bytes, sizeof bytes);
      if (count > 0)
        Take(console, keys->Feed(std::string_view(bytes, static_cast<std::size_t>(count))));
      else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        return false;
    } else if (waits[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      return false;
    }
  }
  HandleSignals(console);
  return true;
}

void TerminalHost::Terminal::Leave() {
  if (finished) return;
  finished = true;
  DisarmEmergencyExit();
  bool owner = OwnsTerminal(input_fd);
  if (owner && !away && !output_failed) WriteAll(output_fd, leave.data(), leave.size());
  if (owner) tcsetattr(input_fd, TCSADRAIN, &shell_modes);
  away = away || !owner;
  RestoreTerminalSignals();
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
  if (!LoadTerminalType(type, fileno(output), status)) {
    why_not = status < 0 ? "no terminfo database was found"
                         : "the terminal type \"" + std::string(type) + "\" is unknown or too limited";
    return nullptr;
  }
  TerminalCapabilities capabilities = CurrentTerminalCapabilities();
  if (capabilities.place_cursor.empty()) {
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
  if (!InstallTerminalSignals()) {
    why_not = "no pipe for signals";
    return nullptr;
  }

  ColourDepth depth = ColourDepth::kNone;
  if (!capabilities.foreground.empty() && !capabilities.background.empty()) {
    if (capabilities.colours >= 16)
      depth = ColourDepth::kSixteen;
    else if (capabilities.colours >= 8)
      depth = ColourDepth::kEight;
  }
  terminal->keys = std::make_unique<TerminalKeyDecoder>(capabilities.keys);
  terminal->has_alternate_screen = !capabilities.enter_alternate_screen.empty();
  // Whatever the terminal shows in G1 is line drawing from then on.
  terminal->enter = WithoutTitleSaving(capabilities.enter_alternate_screen + capabilities.keypad_on +
                                       capabilities.enable_line_drawing);
  terminal->leave = WithoutTitleSaving(capabilities.keypad_off + capabilities.reset_pen + capabilities.show_cursor +
                                       capabilities.exit_alternate_screen);
  // Without a second screen the program's own stays; the shell goes on below it.
  if (!terminal->has_alternate_screen)
    terminal->after_program = TerminalCapabilities::Expand(capabilities.place_cursor, kScreenRows - 1, 0) + "\r\n";
  terminal->emergency_leave = terminal->leave + terminal->after_program;
  TerminalGlyphs glyphs = GlyphsForLocale(capabilities);
  terminal->renderer = std::make_unique<TerminalRenderer>(std::move(capabilities), depth, std::move(glyphs));

  // Raw keys: no echo, no line editing, no signals from keys (Ctrl-C and
  // Ctrl-Z are read as keys), no translation of CR or of the output.
  termios& modes = terminal->program_modes;
  modes = terminal->shell_modes;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(terminal->input_fd, TCSADRAIN, &modes);

  const TerminalRenderer& renderer = *terminal->renderer;
  ArmEmergencyExit(terminal->input_fd, terminal->shell_modes, &terminal->emergency_leave, renderer.FinalScreen());
  terminal->MeasureSize();
  terminal->pending = terminal->enter;
  return std::unique_ptr<TerminalHost>(new TerminalHost(std::move(terminal)));
}

TerminalHost::TerminalHost(std::unique_ptr<Terminal> terminal) : terminal_(std::move(terminal)) {}

TerminalHost::~TerminalHost() { terminal_->Leave(); }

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
  terminal_->pending += terminal_->renderer->Capabilities().bell;
}

void TerminalHost::Sleep(const Console& console, int milliseconds) {
  // A pause of no time shows nothing of its own: the next statement may change
  // the screen at once.
  if (milliseconds <= 0) return;
  Terminal& terminal = *terminal_;
  // A pause that shows nothing new leaves the screen and its cursor alone.
  terminal.Update(console, false, true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (!terminal.Pump(console, static_cast<int>(left.count()) + 1)) {
      // The keyboard is gone; the pause still lasts as long as asked.
      usleep(static_cast<useconds_t>(left.count()) * 1000);
      return;
    }
  }
}

void TerminalHost::Finish(const Console& console) {
  Terminal& terminal = *terminal_;
  if (terminal.finished) return;
  if (!terminal.too_small) terminal.Update(console, true);
  std::string final_screen = terminal.has_alternate_screen
                                 ? FinalScreenText(console.screen, terminal.renderer->FinalScreen())
                                 : terminal.after_program;
  terminal.Leave();
  // Neither a job in the background nor a terminal that failed gets it.
  if (!terminal.away && !terminal.output_failed) WriteAll(terminal.output_fd, final_screen.data(), final_screen.size());
}

/*
 * Runs a program on a pseudo-terminal and draws its output in a libvterm emulator inside the
 * test's own process. Bytes go from the master end through Pump and Render into the emulator,
 * whose callbacks update the session's fields and send its answers back over the master end. No
 * thread reads in the background: the screen, the call log and the exit status move on while a
 * wait, or a Send that finds the terminal full, calls Pump. The replay class feeds the same kind
 * of emulator by hand and also tracks which cells were drawn on.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "codepage.h"

extern char** environ;

// Holds the C callbacks as static members of a friend, so that they can reach private fields. The
// user pointer is cast unchecked: a table whose functions expect a PtySession must be registered
// with a session, and one for TerminalReplay with a replay.
struct PtyCallbacks {
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& session = *static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: session.cursor_visible_ = value->boolean != 0; break;
      case VTERM_PROP_ALTSCREEN: session.alternate_screen_on_ = value->boolean != 0; break;
      case VTERM_PROP_TITLE: session.title_ = value->string ? value->string : ""; break;
      default: break;
    }
    // libvterm takes 0 as a refusal and then does not go on with the property change, so
    // properties not handled here are accepted too.
    return 1;
  }
  static int ReplayTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<TerminalReplay*>(user)->cursor_visible_ = value->boolean != 0;
    return 1;
  }
  static int ReplayDamage(VTermRect rect, void* user) {
    static_cast<TerminalReplay*>(user)->NoteDrawn(rect.start_row, rect.end_row, rect.start_col, rect.end_col);
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtySession*>(user)->bells_;
    return 1;
  }
  // Takes what the emulator sends towards the program: answers to its queries, and the sequences
  // that Press and Type produce. The loop carries on after a partial write.
  static void Reply(const char* bytes, std::size_t size, void* user) {
    int master = static_cast<PtySession*>(user)->master_;
    while (size > 0) {
      ssize_t written = write(master, bytes, size);
      if (written <= 0) return;
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
  }
};

namespace {

// libvterm keeps the pointer to this table, so it has to outlive the emulators. The slots are
// positional: damage, move, cursor move, property, bell.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, PtyCallbacks::TermProp, PtyCallbacks::Bell, nullptr, nullptr, nullptr};
// The move slot stays empty, so scrolled cells reach the replay as damage and are noted like
// written ones.
const VTermScreenCallbacks kReplayCallbacks = {
    PtyCallbacks::ReplayDamage, nullptr, nullptr, PtyCallbacks::ReplayTermProp, nullptr, nullptr, nullptr, nullptr};

// The default flag is separate from how the colour is stored, so it is tested first. A direct RGB
// colour has no palette index and gives -2, which keeps it distinct from the default's -1.
int PaletteIndex(const VTermColor& colour, bool is_default) {
  if (is_default) return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? static_cast<int>(colour.indexed.idx) : -2;
}

// A cell's colours and attributes into a PtyCell or a PtyCellLook.
template <typename Looks>
void CopyLooks(const VTermScreenCell& cell, Looks& looks) {
  looks.foreground = PaletteIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  looks.background = PaletteIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  looks.bold = cell.attrs.bold != 0;
  looks.blink = cell.attrs.blink != 0;
  looks.reverse = cell.attrs.reverse != 0;
}

PtyCell CellOf(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
  PtyCell result;
  // The characters end at the first zero; those after the first are combining marks that belong to
  // the same glyph.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(result.glyph, cell.chars[i]);
  if (result.glyph.empty()) result.glyph = " ";
  CopyLooks(cell, result);
  return result;
}

// The environment the program gets: the caller's, without anything that would
// change its terminal or locale behind the test's back, plus the test's own.
std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    // An inherited LINES or COLUMNS could override the size set on the pseudo-terminal, and an LC_
    // variable would take precedence over the LANG added below.
    if (name == "TERM" || name == "LANG" || name == "LINES" || name == "COLUMNS" || name == "TERMINFO" ||
        name.starts_with("LC_"))
      continue;
    environment.emplace_back(text);
  }
  // With an empty term the program gets no TERM at all, as the inherited one has been dropped.
  if (!options.term.empty()) environment.push_back("TERM=" + options.term);
  environment.push_back("LANG=" + options.locale);
  return environment;
}

// Decodes one character and moves at past it; at must be inside text. For the bytes C3 A9, extra
// is 1, the lead gives C3 & 1F = 3, and (3 << 6) | 29 gives E9, which is é. A sequence cut off by
// the end of text stops there.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
  auto lead = static_cast<unsigned char>(text[at++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
  for (; extra > 0 && at < text.size(); --extra) value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return value;
}

}  // namespace

PtySession::PtySession(const std::string& program, PtyOptions options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    // Counts as ended, so that a later wait does not run to its deadline for a program that was
    // not started.
    ended_ = true;
    return;
  }
  // The program must not inherit these descriptors. With a copy of the master end in its hands,
  // closing ours in HangUp would not hang up the terminal. The copies made by dup2 below do not
  // carry the flag and survive the exec.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Pump reads until nothing is left and Send falls back on Pump when the terminal is full; both
  // need calls that return instead of blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Taken before the fork, so the program cannot have changed anything yet.
  tcgetattr(slave_, &initial_modes_);

  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, PtyCallbacks::Reply, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, options.alternate_screen ? 1 : 0);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = ChildEnvironment(options);
  int log_pipe[2] = {-1, -1};
  if (options.note_terminal_calls) {
    if (pipe(log_pipe) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
    call_log_ = log_pipe[0];
    fcntl(call_log_, F_SETFD, FD_CLOEXEC);
    fcntl(call_log_, F_SETFL, fcntl(call_log_, F_GETFL) | O_NONBLOCK);
    // Room for a whole screen or two, should the test not read for a while.
    fcntl(call_log_, F_SETPIPE_SZ, 1 << 20);
    environment.push_back("LD_PRELOAD=" TERMINAL_WRITE_LOG_LIBRARY);
    // The write end is left open across the exec, and a forked child has it under the same number,
    // so the number can be passed as text.
    environment.push_back("TERMINAL_WRITE_LOG_FD=" + std::to_string(log_pipe[1]));
    // A sanitized program then does not find its run time first; it works all the same.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : "") +
                          "verify_asan_link_order=0");
  }
  // These pointers refer into the strings of arguments and environment, so neither vector may
  // change from here to the exec. Building them before the fork leaves little for the child to do.
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  child_ = fork();
  if (child_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ended_ = true;
    return;
  }
  if (child_ == 0) {
    // A fresh terminal's program starts with every signal as the system has
    // it, whatever the test was started with (a background job ignores SIGINT).
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU})
      signal(signal_number, SIG_DFL);
    // The signal mask survives an exec, so a signal blocked in the test would stay blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Only a session leader without a controlling terminal can acquire one, so setsid comes before
    // TIOCSCTTY. With it in place, typed control characters such as Ctrl-C turn into signals for
    // the program.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    // The directory changes before the exec, so a relative program path is looked up from there.
    // Status 126 means the directory could not be entered and 127 that the program could not be
    // run; _exit leaves the test's exit handlers and buffered output alone.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent's copy would otherwise keep the pipe open after the program has gone.
  if (log_pipe[1] >= 0) close(log_pipe[1]);
}

PtySession::~PtySession() {
  // Once Pump has reaped the child, its process id may belong to another process, so ended_ guards
  // the kill here and in Signal. The waitpid keeps a killed child from staying behind as a zombie.
  if (child_ > 0 && !ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (vterm_ != nullptr) vterm_free(vterm_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (call_log_ >= 0) close(call_log_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The program may itself be blocked on output that nobody has read, and so not be reading
      // its input. Rendering that output lets both sides go on. Errors other than these two drop
      // the rest of the bytes.
      Pump(10);
      continue;
    }
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::Press(PtyKey key) {
  // Indexed by PtyKey, so the order must match the enumerators from kEnter to kPageDown. Function
  // keys are computed instead: kF3 is two after kF1, which gives VTERM_KEY_FUNCTION(3).
  static constexpr VTermKey kKeys[] = {
      VTERM_KEY_ENTER, VTERM_KEY_TAB,  VTERM_KEY_BACKSPACE, VTERM_KEY_ESCAPE, VTERM_KEY_UP,
      VTERM_KEY_DOWN,  VTERM_KEY_LEFT, VTERM_KEY_RIGHT,     VTERM_KEY_INS,    VTERM_KEY_DEL,
      VTERM_KEY_HOME,  VTERM_KEY_END,  VTERM_KEY_PAGEUP,    VTERM_KEY_PAGEDOWN};
  auto index = static_cast<int>(key);
  if (key >= PtyKey::kF1)
    vterm_keyboard_key(vterm_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + index - static_cast<int>(PtyKey::kF1))),
                       VTERM_MOD_NONE);
  else
    vterm_keyboard_key(vterm_, kKeys[index], VTERM_MOD_NONE);
}

void PtySession::Type(std::string_view text) {
  std::u32string characters;
  for (std::size_t at = 0; at < text.size();) characters += NextUtf8(text, at);
  for (char32_t character : characters) vterm_keyboard_unichar(vterm_, character, VTERM_MOD_NONE);
}

// Keeps the raw bytes for Output as well as drawing them. The emulator's callbacks run inside
// vterm_input_write, so title, bells and cursor flag are up to date on return.
void PtySession::Render(const char* bytes, std::size_t size) {
  output_.append(bytes, size);
  vterm_input_write(vterm_, bytes, size);
}

// Renders whatever arrives within timeout_ms; true when something did.
bool PtySession::Pump(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd wait{master_, POLLIN, 0};
  bool received = false;
  if (poll(&wait, 1, timeout_ms) > 0 && (wait.revents & POLLIN)) {
    char buffer[8192];
    for (;;) {
      ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      Render(buffer, static_cast<std::size_t>(count));
      received = true;
    }
  }
  ReadCallLog();
  if (!ended_ && child_ > 0) {
    int status = 0;
    // The program can write and end between the last read and this check, so ended_ does not mean
    // that everything has been rendered; the waits therefore go on with Pump(0) until it brings
    // nothing.
    if (waitpid(child_, &status, WNOHANG) == child_) {
      ended_ = true;
      exit_.signalled = WIFSIGNALED(status);
      // Follows the shell's convention: a program killed by SIGKILL, signal 9, gives 137.
      exit_.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
  }
  return received;
}

// Splits the log into records: a kind byte, a four-byte size in the machine's byte order and, for
// a write, that many bytes of data. A write of "abc" takes 5 + 3 = 8 bytes, a read just the 5.
void PtySession::ReadCallLog() {
  if (call_log_ < 0) return;
  char buffer[65536];
  ssize_t count = 0;
  while ((count = read(call_log_, buffer, sizeof buffer)) > 0) call_log_text_.append(buffer, static_cast<std::size_t>(count));
  std::size_t at = 0;
  while (call_log_text_.size() - at >= 5) {
    std::uint32_t size = 0;
    std::memcpy(&size, call_log_text_.data() + at + 1, sizeof size);
    bool write = call_log_text_[at] == 'w';
    // The data has not fully arrived; the record stays in call_log_text_ and is taken up again at
    // the next call.
    if (write && call_log_text_.size() - at - 5 < size) break;
    calls_.push_back({write, size, write ? call_log_text_.substr(at + 5, size) : std::string()});
    at += 5 + (write ? size : 0);
  }
  call_log_text_.erase(0, at);
}

bool PtySession::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  auto give_up = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (ended_) {
      // Whatever the program sent before it ended is still to be rendered.
      while (Pump(0)) {
      }
      return condition();
    }
    if (std::chrono::steady_clock::now() > give_up) return false;
    // Output wakes this early; the 20 ms limit lets a silent exit, the deadline, or a condition
    // that does not depend on output be noticed.
    Pump(20);
  }
}

bool PtySession::WaitForText(std::string_view text) {
  // Rows are joined by newlines and lose their trailing blanks, so text that wraps onto the next
  // row is not found.
  return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; });
}

PtyExit PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  WaitUntil([&] { return ended_; }, deadline);
  // Needed although WaitUntil drains too: its condition here is ended_ itself, so it returns as
  // soon as that is set, before reaching its own drain.
  while (Pump(0)) {
  }
  return ended_ ? exit_ : PtyExit{};
}

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  vterm_set_size(vterm_, rows, columns);
  // Setting a new size makes the kernel send SIGWINCH to the terminal's foreground process group.
  // The emulator gets the same size, or the redraw would not fit it.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal_number) {
  if (child_ > 0 && !ended_) kill(child_, signal_number);
}

void PtySession::HangUp() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing a descriptor number that may since have been reused.
  master_ = -1;
}

std::string PtySession::Row(int y) const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int x = 1; x <= columns; ++x) text += CellAt(x, y).glyph;
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::ScreenText() const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int y = 1; y <= rows; ++y) text += Row(y) + "\n";
  while (text.size() >= 2 && text.ends_with("\n\n")) text.pop_back();
  return text;
}

PtyCell PtySession::CellAt(int x, int y) const { return CellOf(screen_, y - 1, x - 1); }

int PtySession::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

int PtySession::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

termios PtySession::Modes() const {
  termios modes{};
  // The session keeps its own slave end open, so the modes can still be read after the program has
  // ended.
  tcgetattr(slave_, &modes);
  return modes;
}

// Goes field by field, because comparing the structures as a whole would take in padding bytes
// too.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

TerminalReplay::TerminalReplay(int rows, int columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kReplayCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Has to come before NoteDrawn, which relies on the columns_ and is_drawn_ size set here. Damage
  // reported during the reset above finds is_drawn_ empty and is dropped.
  ForgetDrawnCells();
  NoteDrawn(0, rows, 0, columns);
}

TerminalReplay::~TerminalReplay() { vterm_free(vterm_); }

void TerminalReplay::Feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

void TerminalReplay::Resize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  // Damage reported while the size changed was numbered with the old column count; forgetting it
  // first leaves just the full redraw in the new numbering.
  ForgetDrawnCells();
  NoteDrawn(0, rows, 0, columns);
}

void TerminalReplay::Reset(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_reset(screen_, 1);
  cursor_visible_ = true;
  ForgetDrawnCells();
  NoteDrawn(0, rows, 0, columns);
}

PtyCellLook TerminalReplay::LookAt(int row, int column) const {
  // The loop below reads as many characters as the array holds, so a library with another limit
  // must fail the build.
  static_assert(VTERM_MAX_CHARS_PER_CELL == std::tuple_size_v<decltype(PtyCellLook::characters)>);
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  PtyCellLook look;
  for (std::size_t i = 0; i < look.characters.size(); ++i) look.characters[i] = cell.chars[i];
  if (look.characters[0] == 0) look.characters[0] = ' ';
  CopyLooks(cell, look);
  return look;
}

int TerminalReplay::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row;
}

int TerminalReplay::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col;
}

// Keeps is_drawn_ true for exactly the cells in drawn_. Unmarking goes through that list, so it
// costs as much as was drawn, not a whole screen, and it precedes the resize because the listed
// numbers belong to the old size.
void TerminalReplay::ForgetDrawnCells() {
  int rows = 0;
  vterm_get_size(vterm_, &rows, &columns_);
  for (int cell : drawn_) is_drawn_[static_cast<std::size_t>(cell)] = false;
  drawn_.clear();
  is_drawn_.resize(static_cast<std::size_t>(rows * columns_), false);
}

// The bottom and right bounds are exclusive. With 80 columns, row 2 and column 5 give cell 165.
// Cells beyond the current size or already marked are skipped, which keeps drawn_ free of
// duplicates.
void TerminalReplay::NoteDrawn(int top, int bottom, int left, int right) {
  for (int row = top; row < bottom; ++row)
    for (int column = left; column < right; ++column) {
      auto cell = static_cast<std::size_t>(row * columns_ + column);
      if (cell >= is_drawn_.size() || is_drawn_[cell]) continue;
      is_drawn_[cell] = true;
      drawn_.push_back(static_cast<int>(cell));
    }
}

// Cells are pushed row by row, the order in which TerminalSnapshot::At finds them. The pen is read
// from the emulator's state, since it belongs to the next text and not to a cell.
TerminalSnapshot TerminalReplay::Snapshot() const {
  TerminalSnapshot snapshot;
  vterm_get_size(vterm_, &snapshot.rows, &snapshot.columns);
  snapshot.cells.reserve(static_cast<std::size_t>(snapshot.rows * snapshot.columns));
  for (int row = 0; row < snapshot.rows; ++row)
    for (int column = 0; column < snapshot.columns; ++column) snapshot.cells.push_back(CellOf(screen_, row, column));
  VTermState* state = vterm_obtain_state(vterm_);
  VTermPos position{};
  vterm_state_get_cursorpos(state, &position);
  snapshot.cursor_row = position.row;
  snapshot.cursor_column = position.col;
  snapshot.cursor_visible = cursor_visible_;
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  snapshot.pen.foreground = PaletteIndex(value.color, VTERM_COLOR_IS_DEFAULT_FG(&value.color));
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  snapshot.pen.background = PaletteIndex(value.color, VTERM_COLOR_IS_DEFAULT_BG(&value.color));
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  snapshot.pen.bold = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  snapshot.pen.blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  snapshot.pen.reverse = value.boolean != 0;
  return snapshot;
}

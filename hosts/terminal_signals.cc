#include "terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

// The handlers only set flags and wake the wait, except for the signals that
// end the program: those restore the terminal from data prepared in advance,
// with async-signal-safe calls only, and _exit.
volatile sig_atomic_t resize_pending = 0, stop_pending = 0, resume_pending = 0;
int wake_pipe[2] = {-1, -1};

struct EmergencyExit {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  const std::string* leave = nullptr;
  FinalScreenTables tables;
  // What the terminal shows, twice: the handler reads the copy current names
  // while the other one is being written.
  std::array<ScreenBuffer, 2> screens{};
  volatile sig_atomic_t current = -1;
};
EmergencyExit emergency;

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

void OnTerminatingSignal(int signal_number) {
  if (emergency.armed && OwnsTerminal(emergency.fd)) {
    tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
    WriteAll(emergency.fd, emergency.leave->data(), emergency.leave->size());
    int shown = emergency.current;
    if (shown >= 0) WriteFinalScreen(emergency.fd, emergency.screens[static_cast<std::size_t>(shown)], emergency.tables);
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
std::array<struct sigaction, std::size(kHandledSignals)> previous_actions{};

bool Take(volatile sig_atomic_t& flag) {
  bool was = flag != 0;
  flag = 0;
  return was;
}

}  // namespace

bool OwnsTerminal(int fd) { return tcgetpgrp(fd) == getpgrp(); }

bool InstallTerminalSignals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = kHandledSignals[i].handler;
    // A second ending signal waits while the first one's handler gives the
    // terminal back, or the restore and the last screen would go out twice.
    sigemptyset(&action.sa_mask);
    for (int ending : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&action.sa_mask, ending);
    action.sa_flags = SA_RESTART;
    // An ending signal the program was started with ignored (nohup, a shell's
    // background job) stays ignored.
    sigaction(kHandledSignals[i].number, nullptr, &previous_actions[i]);
    if (kHandledSignals[i].handler == OnTerminatingSignal && previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kHandledSignals[i].number, &action, nullptr);
  }
  return true;
}

void RestoreTerminalSignals() {
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i)
    sigaction(kHandledSignals[i].number, &previous_actions[i], nullptr);
}

int TerminalSignalWakeFd() { return wake_pipe[0]; }

void DrainTerminalSignalWake() {
  char drain[64];
  while (read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

bool TakeResizeSignal() { return Take(resize_pending); }
bool TakeStopSignal() { return Take(stop_pending); }
bool TakeResumeSignal() { return Take(resume_pending); }

void StopJob() {
  struct sigaction default_action {}, own_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &own_action);
  // The whole job stops here; a shell's fg or bg continues it.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &own_action, nullptr);
  resume_pending = 1;
}

void ArmEmergencyExit(int fd, const termios& modes, const std::string* leave, const FinalScreenTables& tables) {
  emergency.armed = 0;
  emergency.fd = fd;
  emergency.modes = modes;
  emergency.leave = leave;
  emergency.tables = tables;
  emergency.current = -1;
  emergency.armed = 1;
}

void SetEmergencyScreen(const ScreenBuffer& screen) {
  int next = emergency.current == 0 ? 1 : 0;
  emergency.screens[static_cast<std::size_t>(next)] = screen;
  emergency.current = next;
}

void DisarmEmergencyExit() { emergency.armed = 0; }

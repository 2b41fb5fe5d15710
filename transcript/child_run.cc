#include "child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::array<int, 3> kPassedSignals = {SIGTERM, SIGHUP, SIGINT};

// The child being run, for the signal handler; 0 when there is none.
volatile sig_atomic_t running_child = 0;
// The first signal passed on, 0 before any.
volatile sig_atomic_t passed_signal = 0;

// The first signal goes on to the program, which then ends, so that the run's
// end is still written; the second ends this process as the signal would.
// The program then dies with this process, by its parent-death signal.
void PassOn(int signal_number) {
  if (passed_signal != 0) {
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  passed_signal = signal_number;
  if (running_child > 0) kill(static_cast<pid_t>(running_child), signal_number);
}

void CloseBoth(int pipe_ends[2]) {
  for (int i = 0; i < 2; ++i)
    if (pipe_ends[i] >= 0) close(pipe_ends[i]);
}

sigset_t PassedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kPassedSignals) sigaddset(&set, number);
  return set;
}

// In the child, before exec: signals back as a program expects them, and death
// with this process should it die without passing a signal on.
void BecomeProgram(pid_t parent, const sigset_t& mask) {
  for (int number : kPassedSignals) signal(number, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(128 + SIGKILL);
}

}  // namespace

std::optional<ProgramEnd> RunChild(const std::string& path, const OutputSink& sink, std::string& error) {
  int output[2] = {-1, -1}, messages[2] = {-1, -1}, exec_failure[2] = {-1, -1};
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0 || pipe2(exec_failure, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    CloseBoth(output);
    CloseBoth(messages);
    CloseBoth(exec_failure);
    return std::nullopt;
  }

  std::array<struct sigaction, kPassedSignals.size()> previous{};
  struct sigaction pass_on {};
  pass_on.sa_handler = PassOn;
  pass_on.sa_flags = SA_RESTART;
  sigemptyset(&pass_on.sa_mask);
  passed_signal = 0;
  for (std::size_t i = 0; i < kPassedSignals.size(); ++i) sigaction(kPassedSignals[i], &pass_on, &previous[i]);
  // Held back from fork until the child's number is known to the handler.
  sigset_t passed = PassedSignals(), mask;
  sigprocmask(SIG_BLOCK, &passed, &mask);
  pid_t parent = getpid();
  pid_t child = fork();
  if (child == 0) {
    BecomeProgram(parent, mask);
    dup2(output[1], STDOUT_FILENO);
    dup2(messages[1], STDERR_FILENO);
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    execv(path.c_str(), arguments);
    int why = errno;
    ssize_t ignored = write(exec_failure[1], &why, sizeof why);
    (void)ignored;
    _exit(127);
  }
  running_child = child > 0 ? child : 0;
  // A signal that came before there was a child to pass it to.
  if (child > 0 && passed_signal != 0) kill(child, passed_signal);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  auto restore_signals = [&previous] {
    running_child = 0;
    for (std::size_t i = 0; i < kPassedSignals.size(); ++i) sigaction(kPassedSignals[i], &previous[i], nullptr);
  };
  if (child < 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
    restore_signals();
    CloseBoth(output);
    CloseBoth(messages);
    CloseBoth(exec_failure);
    return std::nullopt;
  }
  close(output[1]);
  close(messages[1]);
  close(exec_failure[1]);

  // The exec pipe closes unread when the program starts; a number on it is
  // the reason it did not.
  int why = 0;
  ssize_t got;
  do got = read(exec_failure[0], &why, sizeof why);
  while (got < 0 && errno == EINTR);
  close(exec_failure[0]);

  ProgramEnd end;
  struct pollfd ends[2] = {{output[0], POLLIN, 0}, {messages[0], POLLIN, 0}};
  int open_ends = 2;
  bool stopped = false;
  char buffer[65536];
  while (open_ends > 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      ssize_t count = read(ends[i].fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        close(ends[i].fd);
        ends[i].fd = -1;
        --open_ends;
        continue;
      }
      std::string_view bytes(buffer, static_cast<std::size_t>(count));
      if (i == 0) {
        if (!stopped && !sink(bytes)) {
          stopped = true;
          kill(child, SIGKILL);
        }
        continue;
      }
      // The end of what it said is kept: a program's last words tell why it ended.
      end.messages += bytes;
      if (end.messages.size() > 2 * kMaxKeptMessages) end.messages.erase(0, end.messages.size() - kMaxKeptMessages);
      ssize_t ignored = write(STDERR_FILENO, bytes.data(), bytes.size());
      (void)ignored;
    }
  }
  for (struct pollfd& pipe_end : ends)
    if (pipe_end.fd >= 0) close(pipe_end.fd);
  if (end.messages.size() > kMaxKeptMessages) end.messages.erase(0, end.messages.size() - kMaxKeptMessages);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  restore_signals();
  if (got == sizeof why) {
    error = "cannot run " + path + ": " + std::strerror(why);
    return std::nullopt;
  }
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  } else {
    end.status = WEXITSTATUS(status);
  }
  return end;
}

#include "child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void CloseBoth(int pipe_ends[2]) {
  for (int i = 0; i < 2; ++i)
    if (pipe_ends[i] >= 0) close(pipe_ends[i]);
}

}  // namespace

std::optional<ChildRun> RunChild(const std::string& path, std::string& error) {
  int output[2] = {-1, -1}, messages[2] = {-1, -1}, exec_failure[2] = {-1, -1};
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0 || pipe2(exec_failure, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    CloseBoth(output);
    CloseBoth(messages);
    CloseBoth(exec_failure);
    return std::nullopt;
  }
  pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
    CloseBoth(output);
    CloseBoth(messages);
    CloseBoth(exec_failure);
    return std::nullopt;
  }
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(messages[1], STDERR_FILENO);
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    execv(path.c_str(), arguments);
    int why = errno;
    ssize_t ignored = write(exec_failure[1], &why, sizeof why);
    (void)ignored;
    _exit(127);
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

  ChildRun run;
  struct pollfd ends[2] = {{output[0], POLLIN, 0}, {messages[0], POLLIN, 0}};
  std::string* into[2] = {&run.recording, &run.end.messages};
  int open_ends = 2;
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
      into[i]->append(buffer, static_cast<std::size_t>(count));
      if (i == 1) {
        ssize_t ignored = write(STDERR_FILENO, buffer, static_cast<std::size_t>(count));
        (void)ignored;
      }
    }
  }
  for (struct pollfd& end : ends)
    if (end.fd >= 0) close(end.fd);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == sizeof why) {
    error = "cannot run " + path + ": " + std::strerror(why);
    return std::nullopt;
  }
  if (WIFSIGNALED(status)) {
    run.end.signal = WTERMSIG(status);
  } else {
    run.end.status = WEXITSTATUS(status);
  }
  return run;
}

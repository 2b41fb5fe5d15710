// Preloaded into a program under test: notes every write to a terminal and every
// read from one that brought bytes, so that a test can tell how the program's
// output to the terminal was cut into writes. The notes go as lines "w N" and
// "r N" to the descriptor named by TERMINAL_WRITE_LOG_FD.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using ReadFunction = ssize_t (*)(int, void*, size_t);

WriteFunction RealWrite() {
  static auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

ReadFunction RealRead() {
  static auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  return real;
}

int LogDescriptor() {
  static int fd = [] {
    const char* named = std::getenv("TERMINAL_WRITE_LOG_FD");
    return named ? std::atoi(named) : -1;
  }();
  return fd;
}

void Note(char kind, int fd, ssize_t size) {
  if (size <= 0 || fd == LogDescriptor() || LogDescriptor() < 0 || !isatty(fd)) return;
  char line[32];
  int length = std::snprintf(line, sizeof line, "%c %zd\n", kind, size);
  RealWrite()(LogDescriptor(), line, static_cast<size_t>(length));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  ssize_t written = RealWrite()(fd, data, size);
  Note('w', fd, written);
  return written;
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
  ssize_t got = RealRead()(fd, data, size);
  Note('r', fd, got);
  return got;
}

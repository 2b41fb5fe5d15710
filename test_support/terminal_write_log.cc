// Preloaded into a program under test: notes every write to a terminal and every
// read from one that brought bytes, so that a test can tell how the program's
// output to the terminal was cut into writes. Each note goes to the descriptor
// named by TERMINAL_WRITE_LOG_FD as 'w' or 'r', the byte count (4 bytes, the
// machine's order) and, for a write, the bytes written.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

void Note(char kind, int fd, const void* data, ssize_t size) {
  if (size <= 0 || fd == LogDescriptor() || LogDescriptor() < 0 || !isatty(fd)) return;
  char header[5] = {kind};
  auto count = static_cast<std::uint32_t>(size);
  std::memcpy(header + 1, &count, sizeof count);
  RealWrite()(LogDescriptor(), header, sizeof header);
  for (auto* bytes = static_cast<const char*>(data); kind == 'w' && size > 0;) {
    ssize_t written = RealWrite()(LogDescriptor(), bytes, static_cast<size_t>(size));
    if (written <= 0) return;
    bytes += written;
    size -= written;
  }
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  ssize_t written = RealWrite()(fd, data, size);
  Note('w', fd, data, written);
  return written;
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
  ssize_t got = RealRead()(fd, data, size);
  Note('r', fd, data, got);
  return got;
}

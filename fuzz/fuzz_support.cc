#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "heap.h"
#include "runtime.h"
#include "screen.h"
#include "text_io.h"

namespace {

void ThrowStop(int status) { throw ProgramStopped{status}; }

}  // namespace

void StartAfresh(ConsoleHost& host) {
  SetStopHookForTesting(ThrowStop);
  AttachConsole(host);
  IoResult();
  ResetHeap();
  // The keyboard file keeps the rest of a typed line between reads; a new
  // input must not see the last one's.
  TextFile& keyboard = KeyboardInput();
  keyboard = TextFile{};
  keyboard.is_keyboard = keyboard.is_open = true;
}

void InvariantFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
  std::abort();
}

void ByteKeyHost::Present(const Console& console) {
  ++presents;
  if (on_console) on_console(console);
}

std::optional<Key> ByteKeyHost::NextKey(const Console& console) {
  if (on_console) on_console(console);
  if (at_ == bytes_.size()) return enter_forever_ ? std::optional<Key>(Key{13}) : std::nullopt;
  auto byte = static_cast<std::uint8_t>(bytes_[at_++]);
  if ((byte == 0x00 || byte == 0xE0) && at_ < bytes_.size())
    return Key{0, static_cast<std::uint8_t>(bytes_[at_++])};
  return Key{byte};
}

std::size_t FileOffset(const TextFile& file, std::size_t file_size) {
  return file.physical_end ? file_size : file.position;
}

void CheckConsoleGeometry(const Console& console) {
  FUZZ_CHECK(1 <= console.window_left && console.window_left <= console.window_right &&
             console.window_right <= kScreenColumns);
  FUZZ_CHECK(1 <= console.window_top && console.window_top <= console.window_bottom &&
             console.window_bottom <= kScreenRows);
  FUZZ_CHECK(console.window_left <= console.cursor_x && console.cursor_x <= console.window_right);
  FUZZ_CHECK(console.window_top <= console.cursor_y && console.cursor_y <= console.window_bottom);
}

const std::string& ScratchFilePath() {
  static const std::string path = [] {
    std::string name = "/tmp/fuzz-scratch-XXXXXX";
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
      std::perror("mkstemp");
      std::abort();
    }
    close(descriptor);
    std::atexit([] { std::remove(ScratchFilePath().c_str()); });
    return name;
  }();
  return path;
}

void WriteScratchFile(std::string_view bytes) {
  std::FILE* file = std::fopen(ScratchFilePath().c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(ScratchFilePath().c_str());
    std::abort();
  }
}

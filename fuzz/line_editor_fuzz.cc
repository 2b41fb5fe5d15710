// The keyboard line editor fed arbitrary key streams inside a window chosen by
// the input. Input: four bytes for the window, two for a cursor move, one of
// flags saying before which lines a single WaitKey takes a key, then the keys.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "screen.h"

namespace {

constexpr std::uint8_t kEnter = 13, kBackspace = 8, kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19,
                       kEscape = 27;

// Records every key the editor takes, so that the line it gives can be held
// against the editing rules applied to the same keys.
class RecordingHost : public ByteKeyHost {
 public:
  using ByteKeyHost::ByteKeyHost;
  std::optional<Key> NextKey(const Console& console) override {
    std::optional<Key> key = ByteKeyHost::NextKey(console);
    if (key) taken.push_back(*key);
    return key;
  }
  std::vector<Key> taken;
};

// The line the editing rules make of keys, given the previous line.
std::string EditedLine(const std::vector<Key>& keys, std::size_t first, const std::string& previous) {
  std::string line;
  for (std::size_t i = first; i < keys.size(); ++i) {
    std::uint8_t code = keys[i].code;
    if (code == kEnter) break;
    if (code == kBackspace || code == kCtrlS) {
      if (!line.empty()) line.pop_back();
    } else if (code == kEscape || code == kCtrlA) {
      line.clear();
    } else if (code == kCtrlD) {
      if (line.size() < previous.size()) line += previous[line.size()];
    } else if (code == kCtrlF) {
      if (line.size() < previous.size()) line += previous.substr(line.size());
    } else if (code >= 32 && line.size() < kMaxTypedLine) {
      line += static_cast<char>(code);
    }
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return -1;
  std::uint8_t waits = data[6];
  std::string_view keys(reinterpret_cast<const char*>(data) + 7, size - 7);

  RecordingHost host(keys, true);
  FreshConsole fresh(host);
  const EditingWindow window = StartLineEditing(data);
  CheckConsoleGeometry(TheConsole());
  host.on_console = [&](const Console& console) {
    CheckConsoleGeometry(console);
    FUZZ_CHECK(window.IsWindowOf(console));
  };

  try {
    std::string previous;
    // Once the keys are used up, Enter ends one more, empty, line.
    for (int line_number = 0; !host.Exhausted() || line_number == 0; ++line_number) {
      if ((waits >> (line_number % 8)) & 1) WaitKey();
      std::size_t first = host.taken.size();
      std::string line = ReadTypedLine();
      FUZZ_CHECK(line.size() <= kMaxTypedLine);
      for (char c : line) FUZZ_CHECK(static_cast<std::uint8_t>(c) >= 32);
      FUZZ_CHECK(line == EditedLine(host.taken, first, previous));
      FUZZ_CHECK(TheConsole().previous_line == line);
      FUZZ_CHECK(TheConsole().cursor_x == window.left);
      FUZZ_CHECK(!TheConsole().pending_scan);
      previous = line;
    }
    std::string empty = ReadTypedLine();
    FUZZ_CHECK(empty.empty());
  } catch (const ProgramStopped&) {
    FUZZ_CHECK(false);
  }
  static_assert(sizeof(ScreenMemory()) == 4000);
  CheckConsoleGeometry(TheConsole());
  CheckNothingWrittenOutside(ScreenMemory(), window);
  return 0;
}

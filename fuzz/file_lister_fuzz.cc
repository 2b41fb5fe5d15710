// filelist's header reading and listing over an arbitrary list file, on the
// window unit: the program must end the way the header and the rules say, pause
// after every page, and never write outside the list window's interior.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "list_file.h"
#include "screen.h"
#include "textwin.h"

namespace {

constexpr std::size_t kMaxIntegerToken = 32, kMaxLine = 255;

// What the rules make of the list file: its header, whether a header number
// is no integer, and how many lines follow the header.
struct ListHeader {
  bool invalid_number = false;
  std::uint8_t left = 0, top = 0, right = 0, bottom = 0, background = 0, foreground = 0;
  std::size_t title_length = 0;
  std::size_t lines = 0;
};

// Reads one header line of numbers into targets; false when one is no integer.
template <std::size_t N>
bool ReadNumbers(TextModel& file, std::uint8_t* const (&targets)[N]) {
  for (std::uint8_t* target : targets) {
    std::string_view token = file.Token(kMaxIntegerToken);
    std::optional<std::int32_t> value = token.empty() ? 0 : IntegerByTheRules(token);
    if (!value) return false;
    *target = static_cast<std::uint8_t>(*value & 0xFF);
  }
  file.SkipLine();
  return true;
}

ListHeader HeaderByTheRules(std::string_view bytes) {
  ListHeader header;
  TextModel file(bytes);
  if (!ReadNumbers(file, {&header.left, &header.top, &header.right, &header.bottom}) ||
      !ReadNumbers(file, {&header.background, &header.foreground})) {
    header.invalid_number = true;
    return header;
  }
  header.title_length = std::min(file.Line(kMaxLine).size(), kMaxTitle);
  file.SkipLine();
  for (; !file.AtEnd(); ++header.lines) {
    file.Line(kMaxLine);
    file.SkipLine();
  }
  return header;
}

// The list window's frame and everything outside it are as Kirajzol left them,
// and its interior holds only its fill and text in its colours.
void CheckWindowOnScreen(const ListHeader& h) {
  auto frame = static_cast<std::uint8_t>(h.foreground << 4);
  auto title = static_cast<std::uint8_t>(frame | h.background);
  auto fill = static_cast<std::uint8_t>(h.background << 4);
  auto text = static_cast<std::uint8_t>(((h.background & 7) << 4) | h.foreground);
  const ScreenBuffer& screen = ScreenMemory();
  for (int y = 1; y <= kScreenRows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      ScreenCell cell = CellAt(screen, x, y);
      bool outside = x < h.left || x > h.right || y < h.top || y > h.bottom;
      bool on_frame = !outside && (x == h.left || x == h.right || y == h.top || y == h.bottom);
      if (outside) {
        FUZZ_CHECK(cell == CellAt(CreditWindow.Image, x, y));
      } else if (on_frame && y == h.top && x != h.left) {
        FUZZ_CHECK(cell.attribute == title || (cell.attribute == frame && cell.character == ' '));
      } else if (on_frame) {
        FUZZ_CHECK(cell.character == ' ' && cell.attribute == frame);
      } else {
        FUZZ_CHECK(cell.attribute == text || (cell.attribute == fill && cell.character == ' '));
      }
    }
  }
}

// The window records keep their titles from one input to the next; the next
// input must find them as a fresh run does, and this one release what it took.
void ForgetWindows() {
  for (TextWindow& window : WindowTable) window = TextWindow{};
}

// The window records and the console as the window unit's start-up and the
// cleared credit window leave them: the same for every input, so made once.
struct StartedUp {
  std::array<TextWindow, kWindowCount> windows;
  Console console;
};

const StartedUp& StartUp() {
  static const StartedUp started = [] {
    ByteKeyHost host("", false);
    FreshConsole fresh(host);
    ForgetWindows();
    StartWindowUnit(kListerCreditTitle, kListerCreditForeground);
    ClearWindow();
    StartedUp state{WindowTable, TheConsole()};
    state.console.host = nullptr;
    ForgetWindows();
    return state;
  }();
  return started;
}

// Runs the lister on a file holding bytes and checks how it went.
void ListOnce(std::string_view bytes) {
  const StartedUp& started = StartUp();
  WriteScratchFile(bytes);
  // The name of the list file, typed; every pause then gets Enter.
  std::string keys = ScratchFilePath() + "\r";
  ByteKeyHost host(keys, true);
  FreshConsole fresh(host);
  host.on_console = CheckConsoleGeometry;
  WindowTable = started.windows;
  TheConsole() = started.console;
  TheConsole().host = &host;

  int status = 0;
  try {
    ListFile();
  } catch (const ProgramStopped& stopped) {
    status = stopped.status;
  }
  CloseFilesLeftOpen();
  FUZZ_CHECK(host.Exhausted());
  int pauses = host.presents - 1;  // the first wait is the name's line input

  ListHeader h = HeaderByTheRules(bytes);
  FUZZ_CHECK((status == 106) == h.invalid_number);
  if (h.invalid_number) return;
  FUZZ_CHECK(status == 0 || status == 200 || status == 201);

  int width = h.right - h.left;
  bool has_cells = h.left <= h.right && h.top <= h.bottom;
  bool has_interior = h.left + 2 <= h.right && h.top + 2 <= h.bottom;
  bool surely_out_of_range =
      (has_cells && (h.left == 0 || h.top == 0 || h.right > kScreenColumns || h.bottom > kScreenRows ||
                     h.foreground > 15)) ||
      (h.title_length > 0 && static_cast<int>(h.title_length) > width) || (has_interior && h.background > 15);
  bool plainly_valid = has_interior && h.left >= 1 && h.top >= 1 && h.right <= kScreenColumns &&
                       h.bottom <= kScreenRows && h.background <= 15 && h.foreground <= 15 &&
                       static_cast<int>(h.title_length) <= width;
  if (surely_out_of_range) FUZZ_CHECK(status == 201);
  if (status == 201) {
    FUZZ_CHECK(!plainly_valid);
    return;
  }

  // Two lines fewer than the interior's rows, as a signed number.
  int page_length = h.bottom - h.top - 3;
  if (page_length == 0) {
    FUZZ_CHECK(status == (h.lines > 0 ? 200 : 0));
    FUZZ_CHECK(pauses == 0);
  } else {
    FUZZ_CHECK(status == 0);
    FUZZ_CHECK(static_cast<std::size_t>(pauses) == h.lines / static_cast<std::size_t>(std::abs(page_length)));
  }
  if (plainly_valid) CheckWindowOnScreen(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 60000) return -1;
  ListOnce(std::string_view(reinterpret_cast<const char*>(data), size));
  ForgetWindows();
  return 0;
}

// The web page's key values mapped by KeyFromPage into a console reading lines
// and single keys in a window chosen by the input, shown to a page as the web
// host shows it: each row that changed, as RowMarkup, before every key.
// Input: four bytes for the window, two for a cursor move, one of flags saying
// before which lines a single WaitKey takes a key, then the page's values,
// some of them browser keys and typed characters mapped as the page has them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "codepage.h"
#include "fuzz_support.h"
#include "screen.h"
#include "screen_markup.h"
#include "web_keys.h"

namespace {

// Names a browser gives as a KeyboardEvent's key or code: first the console's
// named keys, then others near them.
constexpr std::size_t kConsoleKeyNames = 24;
constexpr std::string_view kKeyNames[] = {
    "Enter", "Backspace", "Escape", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End",
    "PageUp", "PageDown", "Insert", "Delete", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12", "a", "c", "C", "v", "z", "Z", "n", "1", " ", "ő", "ф", "Shift", "Control", "Alt", "Meta",
    "Dead", "Process", "Unidentified", "", "KeyA", "KeyC", "KeyV", "KeyZ", "KeyN", "Keya", "Digit1", "Space",
};

// A key name from the front of bytes: from kKeyNames by the next byte, or,
// when arbitrary, that many bytes (up to 15) taken as they are.
std::string_view TakeKeyName(std::string_view& bytes, bool arbitrary) {
  if (bytes.empty()) return {};
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  bytes.remove_prefix(1);
  if (!arbitrary) return kKeyNames[lead % std::size(kKeyNames)];
  std::string_view name = bytes.substr(0, lead % 16);
  bytes.remove_prefix(name.size());
  return name;
}

bool IsKeyName(std::string_view name) {
  const std::string_view* end = std::begin(kKeyNames) + kConsoleKeyNames;
  return std::find(std::begin(kKeyNames), end, name) != end;
}

// What PageValueOfKeyDown may answer: Alt and Meta are always the browser's;
// without Ctrl only the console's named keys are taken, with Ctrl only a
// letter (Ctrl-C the break), every taken value a key.
void CheckKeyDown(std::string_view key, std::string_view code, int modifiers, int value) {
  if (modifiers & (kPageAlt | kPageMeta)) FUZZ_CHECK(value == kPageNotTaken);
  if (value == kPageNotTaken || value == kPageNoKey) return;
  if (value == kPageBreak) {
    FUZZ_CHECK(modifiers == kPageCtrl && (key == "c" || key == "C" || code == "KeyC"));
    return;
  }
  FUZZ_CHECK(KeyFromPage(value).kind == PageKey::Kind::kKey);
  if (modifiers & kPageCtrl) {
    FUZZ_CHECK(value >= 1 && value <= 26 && value != 3 && value != 22 && value != 26);
  } else {
    FUZZ_CHECK(IsKeyName(key));
    FUZZ_CHECK(value == 13 || value == 8 || value == 27 || value == 9 || value > kPageExtendedBase);
  }
}

// What PageValueOfTyped may answer: Enter for a line break, else the character
// itself, never a function key nor Ctrl-C.
void CheckTyped(std::uint32_t character, int value) {
  if (character == '\n' || character == '\r')
    FUZZ_CHECK(value == 13);
  else
    FUZZ_CHECK(character > 0x10FFFF ? value == kPageNoKey : value == static_cast<int>(character));
}

// One page value from the front of bytes: below 0x80 that character; 0x80-0xBF
// with the next byte a character below U+4000 (every glyph of the code page
// lies there); 0xC0-0xDF with the next byte a function or cursor key;
// 0xE0-0xEF Ctrl-C; 0xF0-0xF7 "no key yet"; 0xF8-0xFD a keydown, the next byte
// its modifiers (bits 0-2) and whether its key (bit 3) and code (bit 4) are
// arbitrary bytes, then the key and the code (TakeKeyName), through
// PageValueOfKeyDown; 0xFE with the next four bytes any typed character,
// through PageValueOfTyped; 0xFF with the next four bytes any value at all.
// Nothing once the bytes are used up.
std::optional<int> TakePageValue(std::string_view& bytes) {
  if (bytes.empty()) return std::nullopt;
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0u; };
  auto four = [&] { return std::uint32_t{byte(1)} | byte(2) << 8 | byte(3) << 16 | std::uint32_t{byte(4)} << 24; };
  if (lead >= 0xF8 && lead <= 0xFD) {
    unsigned flags = byte(1);
    bytes.remove_prefix(std::min<std::size_t>(2, bytes.size()));
    int modifiers = flags & 7;
    std::string_view key = TakeKeyName(bytes, flags & 8);
    std::string_view code = TakeKeyName(bytes, flags & 16);
    int value = PageValueOfKeyDown(key, code, modifiers);
    CheckKeyDown(key, code, modifiers, value);
    return value;
  }
  if (lead == 0xFE) {
    std::uint32_t character = four();
    bytes.remove_prefix(std::min<std::size_t>(5, bytes.size()));
    int value = PageValueOfTyped(character);
    CheckTyped(character, value);
    return value;
  }
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xFF ? 1 : 5;
  int value = lead < 0x80   ? lead
            : lead < 0xC0   ? static_cast<int>(((lead & 0x3Fu) << 8) | byte(1))
            : lead < 0xE0   ? kPageExtendedBase + static_cast<int>(byte(1))
            : lead < 0xF0   ? kPageBreak
            : lead < 0xFF   ? kPageNoKey
                            : static_cast<int>(four());
  bytes.remove_prefix(std::min(length, bytes.size()));
  return value;
}

// The page's side of the web host: keys from page values, the screen shown as
// markup whose every row is checked as the page would get it.
class PageHost : public ConsoleHost {
 public:
  explicit PageHost(std::string_view values) : values_(values) {}

  void Present(const Console& console) override { Show(console); }
  std::optional<Key> NextKey(const Console& console) override {
    for (;;) {
      Show(console);
      std::optional<int> value = TakePageValue(values_);
      // Once the values are used up, Enter ends the line being read.
      if (!value) return Key{13};
      PageKey key = KeyFromPage(*value);
      CheckMapping(*value, key);
      if (key.kind == PageKey::Kind::kBreak) throw ProgramStopped{kBreakExitStatus};
      if (key.kind == PageKey::Kind::kKey) return key.key;
    }
  }
  void Beep() override {}
  void Sleep(const Console& console, int) override { Show(console); }
  void Finish(const Console& console) override { Show(console); }

  bool Exhausted() const { return values_.empty(); }

 private:
  static void CheckMapping(int value, const PageKey& key) {
    FUZZ_CHECK((key.kind == PageKey::Kind::kBreak) == (value == kPageBreak));
    if (key.kind == PageKey::Kind::kKey) {
      if (value >= kPageExtendedBase) {
        FUZZ_CHECK(key.key.code == 0 && key.key.scan == value - kPageExtendedBase);
      } else {
        FUZZ_CHECK(value >= 0 && key.key.scan == 0);
        FUZZ_CHECK(value < 128 ? key.key.code == value : key.key.code >= 128 && GlyphOf(key.key.code) == static_cast<char32_t>(value));
      }
    } else if (key.kind == PageKey::Kind::kNoKey && value >= 128 && value < kPageExtendedBase) {
      for (int byte = 128; byte < 256; ++byte) FUZZ_CHECK(GlyphOf(static_cast<std::uint8_t>(byte)) != static_cast<char32_t>(value));
    }
  }

  // A row's cells compared eight bytes at a time: this runs for all 25 rows
  // before every key.
  static bool SameRow(const ScreenCell* a, const ScreenCell* b) {
    for (int x = 0; x < kScreenColumns; x += 4) {
      std::uint64_t left, right;
      std::memcpy(&left, a + x, 8);
      std::memcpy(&right, b + x, 8);
      if (left != right) return false;
    }
    return true;
  }

  // True when this input has already had the markup of a row of just these
  // cells checked, and otherwise remembers them. A row's markup depends on its
  // cells alone, and most rows shown are rows seen before: the first showing's
  // rows of one fill, and every row a scroll moves up.
  bool VerifiedBefore(const ScreenCell* cells) {
    std::uint64_t hash = 14695981039346656037u;
    for (int x = 0; x < kScreenColumns; ++x) hash = (hash ^ (cells[x].character | cells[x].attribute << 8)) * 1099511628211u;
    Row& slot = verified_[hash % verified_.size()];
    if (slot.valid && SameRow(slot.cells.data(), cells)) return true;
    slot.valid = true;
    std::copy_n(cells, kScreenColumns, slot.cells.data());
    return false;
  }

  // As the web host does: only the rows that changed since the last showing.
  void Show(const Console& console) {
    CheckConsoleGeometry(console);
    static_assert(sizeof(ScreenCell) == 2 && kScreenColumns % 4 == 0);
    for (int row = 1; row <= kScreenRows; ++row) {
      auto begin = static_cast<std::size_t>((row - 1) * kScreenColumns);
      if (shown_valid_ && SameRow(&shown_[begin], &console.screen[begin])) continue;
      if (!VerifiedBefore(&console.screen[begin])) {
        std::string markup = RowMarkup(console.screen, row);
        FUZZ_CHECK(HasNoControlByte(markup));
        FUZZ_CHECK(MarkupShowsRow(markup, console.screen, row, false));
      }
      std::copy_n(&console.screen[begin], kScreenColumns, &shown_[begin]);
    }
    shown_valid_ = true;
  }

  std::string_view values_;
  ScreenBuffer shown_{};
  bool shown_valid_ = false;
  struct Row {
    bool valid = false;
    std::array<ScreenCell, kScreenColumns> cells;
  };
  std::array<Row, 64> verified_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return -1;
  std::uint8_t waits = data[6];

  PageHost host(std::string_view(reinterpret_cast<const char*>(data) + 7, size - 7));
  FreshConsole fresh(host);
  const EditingWindow window = StartLineEditing(data);

  try {
    for (int line_number = 0; !host.Exhausted() || line_number == 0; ++line_number) {
      if ((waits >> (line_number % 8)) & 1) WaitKey();
      std::string line = ReadTypedLine();
      FUZZ_CHECK(line.size() <= kMaxTypedLine);
      FUZZ_CHECK(TheConsole().cursor_x == window.left);
    }
  } catch (const ProgramStopped& stop) {
    // Only Ctrl-C stops the program.
    FUZZ_CHECK(stop.status == kBreakExitStatus);
  }
  host.Finish(TheConsole());
  const Console& console = TheConsole();
  FUZZ_CHECK(window.IsWindowOf(console));
  CheckNothingWrittenOutside(console.screen, window);
  return 0;
}

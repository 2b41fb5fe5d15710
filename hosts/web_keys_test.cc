#include "web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage.h"

namespace {

// A PageKey as one readable word, so that a failing case shows what it got.
std::string Described(const PageKey& key) {
  switch (key.kind) {
    case PageKey::Kind::kBreak: return "break";
    case PageKey::Kind::kNoKey: return "none";
    case PageKey::Kind::kKey: break;
  }
  return key.key.code == 0 ? "scan " + std::to_string(key.key.scan) : "code " + std::to_string(key.key.code);
}

}  // namespace

TEST(WebKeys, EveryPageValueIsAKeyNoKeyOrBreak) {
  const struct {
    int value;
    const char* meaning;
  } cases[] = {
      {'a', "code 97"},
      {13, "code 13"},                      // Enter
      {27, "code 27"},                      // Escape
      {8, "code 8"},                        // Backspace
      {0x0151, "code 139"},                 // ő
      {0x00C1, "code 181"},                 // Á
      {0x2554, "code 201"},                 // ╔, a glyph of the code page one can paste
      {0x263A, "none"},                     // ☺ stands on screen for byte 1 but is not typed as it
      {0x00F1, "none"},                     // ñ: not in code page 852
      {0x10FFFF, "none"},
      {kPageExtendedBase + 0x3B, "scan 59"},  // F1
      {kPageExtendedBase + 0x48, "scan 72"},  // Up
      {kPageExtendedBase + 0xFF, "scan 255"},
      {kPageExtendedBase + 0x100, "none"},    // no scan code: not F1's 0x13B cut to a byte
      {kPageExtendedBase + 0x13B, "none"},
      {2147483647, "none"},
      {kPageBreak, "break"},
      {kPageNoKey, "none"},
      {-3, "none"},
      {-2147483647 - 1, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Described(KeyFromPage(c.value)), c.meaning) << "value " << c.value;
}

TEST(WebKeys, BrowserKeysAreTakenOnlyWhenTheConsoleHasThem) {
  constexpr int kCtrlAlt = kPageCtrl | kPageAlt;
  const struct {
    const char* key;
    const char* code;
    int modifiers;
    int value;
  } cases[] = {
      {"Enter", "Enter", 0, 13},
      {"Enter", "NumpadEnter", 0, 13},
      {"Backspace", "Backspace", 0, 8},
      {"Escape", "Escape", 0, 27},
      {"Tab", "Tab", 0, 9},
      {"Tab", "Tab", kPageShift, kPageNotTaken},
      {"Enter", "Enter", kPageShift, 13},
      {"ArrowUp", "ArrowUp", kPageShift, kPageExtendedBase + 72},
      {"ArrowUp", "ArrowUp", 0, kPageExtendedBase + 72},
      {"ArrowDown", "", 0, kPageExtendedBase + 80},
      {"ArrowLeft", "", 0, kPageExtendedBase + 75},
      {"ArrowRight", "", 0, kPageExtendedBase + 77},
      {"Home", "", 0, kPageExtendedBase + 71},
      {"End", "", 0, kPageExtendedBase + 79},
      {"PageUp", "", 0, kPageExtendedBase + 73},
      {"PageDown", "", 0, kPageExtendedBase + 81},
      {"Insert", "", 0, kPageExtendedBase + 82},
      {"Delete", "", 0, kPageExtendedBase + 83},
      {"F1", "F1", 0, kPageExtendedBase + 59},
      {"F3", "F3", 0, kPageExtendedBase + 61},  // kept from the browser's find
      {"F10", "F10", 0, kPageExtendedBase + 68},
      {"F11", "F11", 0, kPageNotTaken},
      {"F12", "F12", 0, kPageNotTaken},
      {"enter", "", 0, kPageNotTaken},  // names are matched exactly
      {"F1 ", "", 0, kPageNotTaken},
      {"", "", 0, kPageNotTaken},
      // Characters come as typed text, not from keydown.
      {"a", "KeyA", 0, kPageNotTaken},
      {"A", "KeyA", 0, kPageNotTaken},
      {"ő", "BracketLeft", 0, kPageNotTaken},
      {" ", "Space", 0, kPageNotTaken},
      {"Shift", "ShiftLeft", 0, kPageNotTaken},
      {"Dead", "Equal", 0, kPageNotTaken},
      {"a", "KeyA", kPageCtrl, 1},
      {"A", "KeyA", kPageCtrl, 1},
      {"b", "KeyB", kPageCtrl, 2},
      {"n", "KeyN", kPageCtrl, 14},  // the browser opens its window all the same
      {"y", "KeyY", kPageCtrl, 25},
      {"c", "KeyC", kPageCtrl, kPageBreak},
      {"C", "KeyC", kPageCtrl, kPageBreak},
      {"v", "KeyV", kPageCtrl, kPageNotTaken},  // the browser pastes
      {"z", "KeyZ", kPageCtrl, kPageNoKey},
      {"ф", "KeyA", kPageCtrl, 1},  // a Cyrillic layout: the letter's place
      {"с", "KeyC", kPageCtrl, kPageBreak},
      {"z", "KeyY", kPageCtrl, kPageNoKey},  // a German layout: the letter, not its place
      {"1", "Digit1", kPageCtrl, kPageNotTaken},
      {"Enter", "Enter", kPageCtrl, kPageNotTaken},
      {"F1", "F1", kPageCtrl, kPageNotTaken},
      {"ф", "Keya", kPageCtrl, kPageNotTaken},
      {"ф", "KeyAB", kPageCtrl, kPageNotTaken},
      {"ab", "", kPageCtrl, kPageNotTaken},
      {"Control", "ControlLeft", kPageCtrl, kPageNotTaken},
      // Alt and Meta combinations are the browser's and the system's; AltGr is Ctrl+Alt.
      {"a", "KeyA", kPageAlt, kPageNotTaken},
      {"F4", "F4", kPageAlt, kPageNotTaken},
      {"ArrowLeft", "ArrowLeft", kPageAlt, kPageNotTaken},
      {"a", "KeyA", kCtrlAlt, kPageNotTaken},
      {"c", "KeyC", kCtrlAlt, kPageNotTaken},
      {"Enter", "Enter", kPageMeta, kPageNotTaken},
      {"c", "KeyC", kPageCtrl | kPageMeta, kPageNotTaken},
      {"w", "KeyW", kPageMeta, kPageNotTaken},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageValueOfKeyDown(c.key, c.code, c.modifiers), c.value)
        << "key " << c.key << ", code " << c.code << ", modifiers " << c.modifiers;
}

TEST(WebKeys, TypedCharactersAreThemselvesAndALineBreakIsEnter) {
  const struct {
    std::uint32_t character;
    int value;
  } cases[] = {
      {'a', 'a'},        {'\n', 13},         {'\r', 13},         {'\t', '\t'},
      {0x0151, 0x0151},  {0x10FFFF, 0x10FFFF}, {0xD800, 0xD800},  // a lone surrogate: KeyFromPage finds no key
      {0x110000, kPageNoKey},  // never a function key
      {0x110000 + 59, kPageNoKey},
      {0xFFFFFFFF, kPageNoKey},  // never Ctrl-C
  };
  for (const auto& c : cases) EXPECT_EQ(PageValueOfTyped(c.character), c.value) << "character " << c.character;
}

TEST(WebKeys, PipedBytesOfEveryKeyDecodeBackToIt) {
  std::vector<int> values{'a', 13, 8, 9, 27, 1, 26, 0x0151, 0x00C1, 0x2554, '~', ' '};
  for (std::uint8_t scan_code : {scan::kUp, scan::kDown, scan::kRight, scan::kLeft, scan::kHome, scan::kEnd,
                                 scan::kInsert, scan::kDelete, scan::kPageUp, scan::kPageDown, scan::kF1, scan::kF2,
                                 scan::kF3, scan::kF4, scan::kF5, scan::kF6, scan::kF7, scan::kF8, scan::kF9, scan::kF10})
    values.push_back(kPageExtendedBase + scan_code);
  std::string bytes;
  for (int value : values) {
    std::string one = PipedBytesOfPageValue(value);
    EXPECT_FALSE(one.empty()) << value;
    PipedKeys back = PageValuesOfPipedBytes(one);
    EXPECT_EQ(back.values, std::vector<int>{value}) << value;
    bytes += one;
  }
  // All of them in a row, as a saved key script holds them.
  PipedKeys all = PageValuesOfPipedBytes(bytes);
  EXPECT_EQ(all.values, values);
  EXPECT_EQ(all.passed_over, 0u);
  EXPECT_EQ(PipedBytesOfPageValue(13), "\n");
  EXPECT_EQ(PipedBytesOfPageValue(kPageExtendedBase + scan::kF5), "\x1b[15~");
}

TEST(WebKeys, PipedBytesAreDecodedAsPipedModeDecodesThem) {
  const struct {
    std::string bytes;
    std::vector<int> values;
    std::size_t passed_over;
  } cases[] = {
      {"a\r\nb\rc", {'a', 13, 'b', 13, 'c'}, 0},         // CR LF, CR and LF are all Enter
      {"\x7f", {8}, 0},                                   // DEL is Backspace
      {std::string("x\0y", 3), {'x', 'y'}, 1},            // NUL is passed over
      {"\xc3\xb1", {}, 2},                                // ñ: not in code page 852
      {"\xff", {static_cast<int>(GlyphOf(0xFF))}, 0},     // no UTF-8: the code page's byte
      {"\x1b[A\x1b", {kPageExtendedBase + scan::kUp, 27}, 0},
      {"\x1b[9~", {27, '[', '9', '~'}, 0},                // no key's sequence: Esc and the rest
  };
  for (const auto& c : cases) {
    PipedKeys keys = PageValuesOfPipedBytes(c.bytes);
    EXPECT_EQ(keys.values, c.values) << c.bytes;
    EXPECT_EQ(keys.passed_over, c.passed_over) << c.bytes;
  }
  EXPECT_EQ(PipedBytesOfPageValue(kPageBreak), "");
  EXPECT_EQ(PipedBytesOfPageValue(kPageExtendedBase + 0x3A), "");
}

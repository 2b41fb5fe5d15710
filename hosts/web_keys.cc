#include "web_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "codepage.h"

PageKey KeyFromPage(int value) {
  if (value == kPageBreak) return {PageKey::Kind::kBreak};
  // A scan code is one byte; a larger one would otherwise come out as some other key.
  if (value >= kPageExtendedBase) {
    if (value - kPageExtendedBase > 0xFF) return {};
    return {PageKey::Kind::kKey, Key{0, static_cast<std::uint8_t>(value - kPageExtendedBase)}};
  }
  if (value < 0) return {};
  if (std::optional<std::uint8_t> byte = ByteForCharacter(static_cast<char32_t>(value)))
    return {PageKey::Kind::kKey, Key{*byte}};
  return {};
}

namespace {

constexpr std::array<std::pair<std::string_view, int>, 24> kNamedKeys{{
    {"Enter", 13},
    {"Backspace", 8},
    {"Escape", 27},
    {"Tab", 9},
    {"ArrowUp", kPageExtendedBase + scan::kUp},
    {"ArrowDown", kPageExtendedBase + scan::kDown},
    {"ArrowLeft", kPageExtendedBase + scan::kLeft},
    {"ArrowRight", kPageExtendedBase + scan::kRight},
    {"Home", kPageExtendedBase + scan::kHome},
    {"End", kPageExtendedBase + scan::kEnd},
    {"PageUp", kPageExtendedBase + scan::kPageUp},
    {"PageDown", kPageExtendedBase + scan::kPageDown},
    {"Insert", kPageExtendedBase + scan::kInsert},
    {"Delete", kPageExtendedBase + scan::kDelete},
    {"F1", kPageExtendedBase + scan::kF1},
    {"F2", kPageExtendedBase + scan::kF2},
    {"F3", kPageExtendedBase + scan::kF3},
    {"F4", kPageExtendedBase + scan::kF4},
    {"F5", kPageExtendedBase + scan::kF5},
    {"F6", kPageExtendedBase + scan::kF6},
    {"F7", kPageExtendedBase + scan::kF7},
    {"F8", kPageExtendedBase + scan::kF8},
    {"F9", kPageExtendedBase + scan::kF9},
    {"F10", kPageExtendedBase + scan::kF10},
}};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int PageValueOfKeyDown(std::string_view key, std::string_view code, int modifiers) {
  if (modifiers & (kPageAlt | kPageMeta)) return kPageNotTaken;
  if ((modifiers & kPageShift) && key == "Tab") return kPageNotTaken;
  if (modifiers & kPageCtrl) {
    // The code names the letter's place when the layout's letter is not a Latin one.
    char letter = key.size() == 1 && IsAsciiLetter(key[0])                              ? Lower(key[0])
                : code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z' ? Lower(code[3])
                                                                                        : 0;
    if (letter == 0 || letter == 'v') return kPageNotTaken;
    if (letter == 'c') return kPageBreak;
    if (letter == 'z') return kPageNoKey;
    return letter - 'a' + 1;
  }
  for (const auto& [name, value] : kNamedKeys)
    if (key == name) return value;
  return kPageNotTaken;
}

int PageValueOfTyped(std::uint32_t character) {
  if (character == '\n' || character == '\r') return 13;
  if (character > 0x10FFFF) return kPageNoKey;
  return static_cast<int>(character);
}

/*
 * Turns key presses and typed characters into single page values, and page values into console
 * keys. PageValueOfKeyDown covers the named keys and Ctrl with a letter, PageValueOfTyped covers
 * characters, and KeyFromPage decodes such values. Scan codes travel above the Unicode range, so
 * one int carries both without overlap.
 */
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
  // The break value was matched above, so the negatives left, kPageNoKey among them, name no key.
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
    {"ArrowUp", kPageExtendedBase + 72},
    {"ArrowDown", kPageExtendedBase + 80},
    {"ArrowLeft", kPageExtendedBase + 75},
    {"ArrowRight", kPageExtendedBase + 77},
    {"Home", kPageExtendedBase + 71},
    {"End", kPageExtendedBase + 79},
    {"PageUp", kPageExtendedBase + 73},
    {"PageDown", kPageExtendedBase + 81},
    {"Insert", kPageExtendedBase + 82},
    {"Delete", kPageExtendedBase + 83},
    {"F1", kPageExtendedBase + 59},
    {"F2", kPageExtendedBase + 60},
    {"F3", kPageExtendedBase + 61},
    {"F4", kPageExtendedBase + 62},
    {"F5", kPageExtendedBase + 63},
    {"F6", kPageExtendedBase + 64},
    {"F7", kPageExtendedBase + 65},
    {"F8", kPageExtendedBase + 66},
    {"F9", kPageExtendedBase + 67},
    {"F10", kPageExtendedBase + 68},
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
    // Zero means no Latin letter was found, so Ctrl with an arrow or Enter is not taken either;
    // nor is Ctrl-V.
    if (letter == 0 || letter == 'v') return kPageNotTaken;
    if (letter == 'c') return kPageBreak;
    if (letter == 'z') return kPageNoKey;
    // Control codes count from 1: Ctrl-A gives 1, and Ctrl-M gives 13, the same value as Enter.
    return letter - 'a' + 1;
  }
  for (const auto& [name, value] : kNamedKeys)
    if (key == name) return value;
  return kPageNotTaken;
}

int PageValueOfTyped(std::uint32_t character) {
  if (character == '\n' || character == '\r') return 13;
  // Checked before the cast: 0x110048 would otherwise read as the Up key's scan code, and
  // 0xFFFFFFFF would become -1, the break value.
  if (character > 0x10FFFF) return kPageNoKey;
  return static_cast<int>(character);
}

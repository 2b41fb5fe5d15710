/*
 * Translates keys between the page and the console, and between page values and piped mode's
 * bytes. A page value is one int that holds a character, a scan code raised by kPageExtendedBase,
 * or a marker such as kPageBreak. Key presses and typed text become page values here, and
 * WebHost::NextKey turns those into console keys through KeyFromPage. The same values become piped
 * bytes for saved keys and links, and come back through PipedKeyDecoder. Nothing is kept between
 * calls, so the page may ask at any time.
 */
#include "web_keys.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "codepage.h"
#include "piped_host.h"

PageKey KeyFromPage(int value) {
  if (value == kPageBreak) return {PageKey::Kind::kBreak};
  // A scan code is one byte; a larger one would otherwise come out as some other key.
  if (value >= kPageExtendedBase) {
    // The cast below would cut 0x148 over the base to 0x48, a different key.
    if (value - kPageExtendedBase > 0xFF) return {};
    return {PageKey::Kind::kKey, Key{0, static_cast<std::uint8_t>(value - kPageExtendedBase)}};
  }
  if (value < 0) return {};
  if (std::optional<std::uint8_t> byte = ByteForCharacter(static_cast<char32_t>(value)))
    return {PageKey::Kind::kKey, Key{*byte}};
  // A character the code page has no byte for makes no key, and NextKey goes on waiting.
  return {};
}

namespace {

// The array size must match the entries: a spare slot would be an empty name with value 0, which
// an empty key would match.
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

// Alt is refused before Ctrl is looked at, so Ctrl+Alt, which some layouts report for AltGr, never
// becomes a control code. Other modifiers don't matter to named keys: Shift+ArrowUp gives the same
// value as ArrowUp.
int PageValueOfKeyDown(std::string_view key, std::string_view code, int modifiers) {
  if (modifiers & (kPageAlt | kPageMeta)) return kPageNotTaken;
  if ((modifiers & kPageShift) && key == "Tab") return kPageNotTaken;
  if (modifiers & kPageCtrl) {
    // The code names the letter's place when the layout's letter is not a Latin one.
    char letter = key.size() == 1 && IsAsciiLetter(key[0])                              ? Lower(key[0])
                : code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z' ? Lower(code[3])
                                                                                        : 0;
    // A Cyrillic letter is two bytes in UTF-8, so its key fails the size test and the code
    // decides: with "KeyC" it still breaks. Ctrl with a named key such as ArrowLeft finds no
    // letter and ends here too.
    if (letter == 0 || letter == 'v') return kPageNotTaken;
    if (letter == 'c') return kPageBreak;
    if (letter == 'z') return kPageNoKey;
    // Ctrl+A gives 1 and Ctrl+M gives 13, the same value as Enter.
    return letter - 'a' + 1;
  }
  for (const auto& [name, value] : kNamedKeys)
    if (key == name) return value;
  // Printable keys end here as well; their characters go through PageValueOfTyped instead.
  return kPageNotTaken;
}

int PageValueOfTyped(std::uint32_t character) {
  if (character == '\n' || character == '\r') return 13;
  // Checked while still unsigned, as a huge value could turn negative in the cast.
  if (character > 0x10FFFF) return kPageNoKey;
  return static_cast<int>(character);
}

namespace {

// The sequences terminals send for the function and cursor keys, which piped
// mode reads back (PipedKeyDecoder).
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 20> kSequences{{
    {scan::kUp, "\x1b[A"},     {scan::kDown, "\x1b[B"},   {scan::kRight, "\x1b[C"},  {scan::kLeft, "\x1b[D"},
    {scan::kHome, "\x1b[H"},   {scan::kEnd, "\x1b[F"},    {scan::kInsert, "\x1b[2~"}, {scan::kDelete, "\x1b[3~"},
    {scan::kPageUp, "\x1b[5~"}, {scan::kPageDown, "\x1b[6~"}, {scan::kF1, "\x1bOP"},  {scan::kF2, "\x1bOQ"},
    {scan::kF3, "\x1bOR"},     {scan::kF4, "\x1bOS"},     {scan::kF5, "\x1b[15~"},  {scan::kF6, "\x1b[17~"},
    {scan::kF7, "\x1b[18~"},   {scan::kF8, "\x1b[19~"},   {scan::kF9, "\x1b[20~"},  {scan::kF10, "\x1b[21~"},
}};

// The page value of a key the console has.
int PageValueOfKey(Key key) {
  // The reverse of KeyFromPage: code 0 marks a key known by its scan code alone.
  if (key.code == 0) return kPageExtendedBase + key.scan;
  if (key.code < 0x80) return key.code;
  return static_cast<int>(GlyphOf(key.code));
}

}  // namespace

std::string PipedBytesOfPageValue(int value) {
  if (value >= kPageExtendedBase) {
    for (const auto& [scan_code, sequence] : kSequences)
      if (value - kPageExtendedBase == scan_code) return std::string(sequence);
    // An extended key without a sequence has no bytes, so web_piped_length gives 0 for it.
    return {};
  }
  if (value < 0 || value > 0x10FFFF) return {};
  if (value == 13) return "\n";
  std::string bytes;
  if (value < 0x80) bytes += static_cast<char>(value);
  else AppendUtf8(bytes, static_cast<char32_t>(value));
  // Character 233 (é) makes the two bytes C3 A9.
  return bytes;
}

PipedKeys PageValuesOfPipedBytes(std::string_view bytes) {
  PipedKeys keys;
  // fmemopen may refuse a size of zero.
  if (bytes.empty()) return keys;
  // The decoder reads a stream: the bytes as one, in memory.
  std::string copy(bytes);
  // The stream reads straight from copy, which must stay unchanged until fclose.
  std::FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
  if (stream == nullptr) return keys;
  PipedKeyDecoder decoder(stream);
  while (std::optional<Key> key = decoder.Next()) keys.values.push_back(PageValueOfKey(*key));
  keys.passed_over = decoder.BytesPassedOver();
  std::fclose(stream);
  return keys;
}

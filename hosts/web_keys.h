// The web page's keys: what each value the page hands the web host means.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

/// The page's value for "no key has come yet".
constexpr int kPageNoKey = -2;
/// The page's value for Ctrl-C, which ends the program.
constexpr int kPageBreak = -1;
/// The value of a key the program does not take, left to the browser.
constexpr int kPageNotTaken = -3;
/// The modifier bits the page hands with a key: Ctrl, Alt, Meta and Shift held.
constexpr int kPageCtrl = 1, kPageAlt = 2, kPageMeta = 4, kPageShift = 8;
/// The page hands a function or cursor key as its scan code plus this, above
/// every Unicode character.
constexpr int kPageExtendedBase = 0x110000;

/// What one value from the page means to the console.
struct PageKey {
  /// A key, nothing (the value names no key the console knows), or Ctrl-C.
  enum class Kind { kKey, kNoKey, kBreak };
  /// Which of the three the value is.
  Kind kind = Kind::kNoKey;
  /// The key, when kind is kKey.
  Key key{0};
};

/// The meaning of a value from the page: a Unicode character is the key of its
/// code page 852 byte, when it has one; kPageExtendedBase plus a scan code
/// (0-255) is that function or cursor key; kPageBreak is Ctrl-C; anything else
/// is no key.
PageKey KeyFromPage(int value);

/// The page value of a key pressed, from its KeyboardEvent key and code and
/// the modifiers held: Enter, Backspace, Escape and Tab their control codes,
/// the cursor keys and F1-F10 their scan codes, Ctrl with a letter 1-26 except
/// Ctrl-C (kPageBreak), Ctrl-V (kPageNotTaken, the browser pastes) and Ctrl-Z
/// (kPageNoKey: taken, nothing on a page is like suspending); with Alt or Meta,
/// Shift-Tab (the page's way out of the screen, which a terminal does not hand
/// the programs either), and every other key, kPageNotTaken (characters come
/// as typed text).
int PageValueOfKeyDown(std::string_view key, std::string_view code, int modifiers);

/// The page value of one typed character: a line break is Enter, a Unicode
/// character itself, anything above Unicode kPageNoKey.
int PageValueOfTyped(std::uint32_t character);

/// The bytes piped mode reads for a page value, as a key script holds them:
/// Enter a line feed, the other values below 128 their own byte, a character
/// its UTF-8, a function or cursor key the sequence a terminal sends for it
/// (the arrows, Home and End ESC [ A...D, H, F; Ins, Del, PgUp, PgDn ESC [ 2, 3,
/// 5, 6 ~; F1-F4 ESC O P...S; F5-F10 ESC [ 15...21 ~); nothing for a value
/// that is no key (Ctrl-C, no key yet, a scan code no terminal sends).
std::string PipedBytesOfPageValue(int value);

/// Piped bytes decoded as piped mode decodes them, as the page values of the
/// keys they make.
struct PipedKeys {
  /// The keys' page values, in order.
  std::vector<int> values;
  /// How many bytes made no key (NUL, characters the code page lacks), which
  /// piped mode passes over.
  std::size_t passed_over = 0;
};
PipedKeys PageValuesOfPipedBytes(std::string_view bytes);

// The web page's keys: what each value the page hands the web host means.
#pragma once

#include "screen.h"

/// The page's value for "no key has come yet".
constexpr int kPageNoKey = -2;
/// The page's value for Ctrl-C, which ends the program.
constexpr int kPageBreak = -1;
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

#include "web_keys.h"

#include <gtest/gtest.h>

#include <string>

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

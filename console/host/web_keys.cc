#include "web_keys.h"

#include <optional>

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

// FrameText of a screen filled from the input, repeated to cover all 4000
// bytes: the frame must be 25 lines of valid UTF-8 glyphs, one per cell up to
// the last non-blank, then a line holding a form feed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codepage.h"
#include "fuzz_support.h"
#include "piped_host.h"
#include "screen.h"

namespace {

// The characters of strict UTF-8 text: no overlong forms, no surrogates,
// nothing past U+10FFFF; nothing when the text is not such.
std::optional<std::vector<char32_t>> DecodeStrictUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3Fu);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    characters.push_back(c);
    i += length;
  }
  return characters;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  ScreenBuffer screen;
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = {data[(2 * i) % size], data[(2 * i + 1) % size]};

  std::string frame = FrameText(screen);
  for (char c : frame) {
    auto byte = static_cast<std::uint8_t>(c);
    FUZZ_CHECK(byte >= 32 || c == '\n' || c == '\f');
  }
  FUZZ_CHECK(frame.size() >= 2 && frame.substr(frame.size() - 2) == "\f\n");
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < frame.size();) {
    std::size_t end = frame.find('\n', start);
    FUZZ_CHECK(end != std::string::npos);
    lines.push_back(std::string_view(frame).substr(start, end - start));
    start = end + 1;
  }
  FUZZ_CHECK(lines.size() == kScreenRows + 1);
  FUZZ_CHECK(lines.back() == "\f");

  for (int y = 0; y < kScreenRows; ++y) {
    std::string_view line = lines[static_cast<std::size_t>(y)];
    FUZZ_CHECK(line.find('\f') == std::string_view::npos);
    std::optional<std::vector<char32_t>> glyphs = DecodeStrictUtf8(line);
    FUZZ_CHECK(glyphs.has_value());
    FUZZ_CHECK(glyphs->size() <= kScreenColumns);
    FUZZ_CHECK(glyphs->empty() || glyphs->back() != U' ');
    for (int x = 0; x < kScreenColumns; ++x) {
      char32_t cell = GlyphOf(screen[static_cast<std::size_t>(y * kScreenColumns + x)].character);
      FUZZ_CHECK(!IsControl(cell));
      auto column = static_cast<std::size_t>(x);
      FUZZ_CHECK(column < glyphs->size() ? (*glyphs)[column] == cell : cell == U' ');
    }
  }
  return 0;
}

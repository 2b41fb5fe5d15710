// FrameText of a screen filled from the input, repeated to cover all 4000
// bytes: the frame must be 25 lines of valid UTF-8 glyphs, one per cell up to
// the last non-blank, then a line holding a form feed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codepage.h"
#include "fuzz_support.h"
#include "piped_host.h"
#include "screen.h"

namespace {

// A line's glyphs, as many as a line may hold and one more, which is enough to
// tell a line that holds too many.
struct LineGlyphs {
  std::array<char32_t, kScreenColumns + 1> glyphs;
  std::size_t count = 0;
};

// The characters of strict UTF-8 text, as many as out holds; false when the
// text is not strict UTF-8.
bool DecodeStrictUtf8(std::string_view text, LineGlyphs& out) {
  out.count = 0;
  return ForEachStrictUtf8(text, [&out](char32_t c) {
    if (out.count == out.glyphs.size()) return false;
    out.glyphs[out.count++] = c;
    return true;
  });
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The glyph of every byte, asked of the code page once rather than per cell.
const std::array<char32_t, 256>& Glyphs() {
  static const std::array<char32_t, 256> glyphs = [] {
    std::array<char32_t, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = GlyphOf(static_cast<std::uint8_t>(byte));
    return table;
  }();
  return glyphs;
}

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

  const std::array<char32_t, 256>& glyph_of = Glyphs();
  LineGlyphs decoded;
  std::string_view rest(frame);
  for (int y = 0; y < kScreenRows; ++y) {
    std::size_t end = rest.find('\n');
    FUZZ_CHECK(end != std::string_view::npos);
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    FUZZ_CHECK(line.find('\f') == std::string_view::npos);
    FUZZ_CHECK(DecodeStrictUtf8(line, decoded));
    FUZZ_CHECK(decoded.count <= kScreenColumns);
    FUZZ_CHECK(decoded.count == 0 || decoded.glyphs[decoded.count - 1] != U' ');
    for (int x = 0; x < kScreenColumns; ++x) {
      char32_t cell = glyph_of[CellAt(screen, x + 1, y + 1).character];
      FUZZ_CHECK(!IsControl(cell));
      auto column = static_cast<std::size_t>(x);
      FUZZ_CHECK(column < decoded.count ? decoded.glyphs[column] == cell : cell == U' ');
    }
  }
  // The screen's 25 lines, then one holding only the form feed.
  FUZZ_CHECK(rest == "\f\n");
  return 0;
}

// Writes the glyph of every code page 852 byte as UTF-8: the characters the
// site's font subset has to cover.
#include <cstdio>
#include <string>

#include "codepage.h"

int main() {
  std::string glyphs;
  for (int byte = 0; byte < 256; ++byte) AppendUtf8(glyphs, GlyphOf(static_cast<std::uint8_t>(byte)));
  glyphs += '\n';
  std::fwrite(glyphs.data(), 1, glyphs.size(), stdout);
  return 0;
}

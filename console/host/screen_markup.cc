/*
 * Turns screen cells into HTML. PaletteCss names a class for each colour and OpeningTag uses the
 * same names, so the two must change together. A row becomes spans of neighbouring cells with one
 * attribute, each character escaped on the way.
 */
#include "screen_markup.h"

#include "codepage.h"

const std::array<std::string_view, 16> kColourHex = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

std::string PaletteCss() {
  std::string css;
  for (std::size_t colour = 0; colour < kColourHex.size(); ++colour) {
    std::string hex(kColourHex[colour]);
    css += ".f" + std::to_string(colour) + "{color:" + hex + "}";
    // The background has three bits in an attribute, so colours 8 to 15 need no class; the top bit
    // means blinking.
    if (colour < 8) css += ".b" + std::to_string(colour) + "{background-color:" + hex + "}";
  }
  // The foreground disappears for half of each period, as on the text screen;
  // the background stays.
  css += "@keyframes blink{50%{color:transparent}}.blink{animation:blink 1s step-end infinite}";
  return css;
}

void AppendGlyphMarkup(std::string& out, std::uint8_t byte) {
  char32_t glyph = GlyphOf(byte);
  switch (glyph) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    default: AppendUtf8(out, glyph);
  }
}

namespace {

// Attribute 0x84 gives the classes f4, b0 and blink; 0x1E gives f14 and b1.
std::string OpeningTag(std::uint8_t attribute) {
  std::string tag = "<span class=\"f" + std::to_string(attribute & 0x0F) + " b" +
                    std::to_string((attribute >> 4) & 0x07);
  if (attribute & 0x80) tag += " blink";
  return tag + "\">";
}

}  // namespace

// Rows and columns count from 1: row 2 starts at cell 80, and cursor_column 0 matches no cell.
std::string RowMarkupWithCursor(const ScreenBuffer& screen, int row, int cursor_column) {
  std::string html;
  const ScreenCell* cells = &screen[static_cast<std::size_t>((row - 1) * kScreenColumns)];
  for (int x = 0; x < kScreenColumns;) {
    std::uint8_t attribute = cells[x].attribute;
    html += OpeningTag(attribute);
    // Moves the outer loop's x itself; the first cell matches its own attribute, so every run
    // takes at least one cell.
    for (; x < kScreenColumns && cells[x].attribute == attribute; ++x) {
      if (x + 1 == cursor_column) html += "<span class=\"cursor\">";
      AppendGlyphMarkup(html, cells[x].character);
      if (x + 1 == cursor_column) html += "</span>";
    }
    html += "</span>";
  }
  return html;
}

std::string RowMarkup(const ScreenBuffer& screen, int row) { return RowMarkupWithCursor(screen, row, 0); }

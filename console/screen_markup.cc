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
    if (colour < 8) css += ".b" + std::to_string(colour) + "{background-color:" + hex + "}";
  }
  // The foreground disappears for half of each period, as on the text screen;
  // the background stays.
  css += "@keyframes blink{50%{color:transparent}}.blink{animation:blink 1s step-end infinite}";
  return css;
}

namespace {

// A byte's markup: at most "&amp;", or a glyph's three bytes of UTF-8.
struct GlyphMarkup {
  std::size_t size = 0;
  char bytes[5] = {};
};

// Rows are drawn on every key the page takes: each byte's markup is made once.
const std::array<GlyphMarkup, 256>& GlyphMarkups() {
  static const std::array<GlyphMarkup, 256> markup = [] {
    std::array<GlyphMarkup, 256> table;
    for (std::size_t code = 0; code < table.size(); ++code) {
      std::string text;
      switch (char32_t glyph = GlyphOf(static_cast<std::uint8_t>(code))) {
        case U'&': text = "&amp;"; break;
        case U'<': text = "&lt;"; break;
        case U'>': text = "&gt;"; break;
        default: AppendUtf8(text, glyph);
      }
      table[code].size = text.copy(table[code].bytes, sizeof table[code].bytes);
    }
    return table;
  }();
  return markup;
}

// A row's markup is put together in a buffer of the longest a row can need
// and copied into its string once, rather than grown a few bytes at a time.
class RowWriter {
 public:
  void Put(std::string_view text) {
    for (char c : text) buffer_[size_++] = c;
  }
  void Put(char c) { buffer_[size_++] = c; }
  void PutGlyph(std::uint8_t byte) {
    const GlyphMarkup& glyph = GlyphMarkups()[byte];
    for (std::size_t i = 0; i < glyph.size; ++i) buffer_[size_++] = glyph.bytes[i];
  }
  void PutOpeningTag(std::uint8_t attribute) {
    int foreground = attribute & 0x0F;
    Put("<span class=\"f");
    if (foreground >= 10) Put('1');
    Put(static_cast<char>('0' + foreground % 10));
    Put(" b");
    Put(static_cast<char>('0' + ((attribute >> 4) & 0x07)));
    if (attribute & 0x80) Put(" blink");
    Put("\">");
  }
  std::string Text() const { return std::string(buffer_.data(), size_); }

 private:
  // Every cell its own run: "<span class=\"f15 b7 blink\">", "&amp;", "</span>";
  // and the cursor's span once.
  std::array<char, kScreenColumns * (27 + 5 + 7) + 28> buffer_;
  std::size_t size_ = 0;
};

}  // namespace

void AppendGlyphMarkup(std::string& out, std::uint8_t byte) {
  const GlyphMarkup& glyph = GlyphMarkups()[byte];
  out.append(glyph.bytes, glyph.size);
}

std::string RowMarkupWithCursor(const ScreenBuffer& screen, int row, int cursor_column) {
  RowWriter html;
  const ScreenCell* cells = &CellAt(screen, 1, row);
  for (int x = 0; x < kScreenColumns;) {
    std::uint8_t attribute = cells[x].attribute;
    html.PutOpeningTag(attribute);
    for (; x < kScreenColumns && cells[x].attribute == attribute; ++x) {
      if (x + 1 == cursor_column) html.Put("<span class=\"cursor\">");
      html.PutGlyph(cells[x].character);
      if (x + 1 == cursor_column) html.Put("</span>");
    }
    html.Put("</span>");
  }
  return html.Text();
}

std::string RowMarkup(const ScreenBuffer& screen, int row) { return RowMarkupWithCursor(screen, row, 0); }

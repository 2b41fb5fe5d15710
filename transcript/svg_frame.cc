/*
 * Builds the SVG text of one frame by plain string appending, in paint order: SvgHead opens the
 * svg element, SvgBody adds the style, backgrounds, text rows and cursor and closes it. The two
 * halves make a well-formed picture only when joined head first, as SvgFrame does. Both the
 * backgrounds and the text cut a row into runs of equal attribute bits, so the markup grows with
 * the changes of colour. Columns and rows count from 1 here, pixels from 0.
 */
#include "svg_frame.h"

#include <array>

#include "screen_markup.h"

namespace {

// Distance from a cell's top edge to its text baseline: row 1 is written at y 15, row 2 at 19 + 15
// = 34.
constexpr int kBaseline = 15;

const ScreenCell& Cell(const ScreenBuffer& screen, int column, int row) {
  return CellAt(screen, column, row);
}

std::string Number(int value) { return std::to_string(value); }

// Every cell's x position, "0 10 20 ... 790", and where each one starts in it:
// a run of cells takes its positions as one piece.
struct CellPositions {
  std::string text;
  // One entry more than there are columns, so the end of a run that reaches the last column can be
  // looked up too.
  std::array<std::size_t, kScreenColumns + 1> start{};
};

const CellPositions& Positions() {
  static const CellPositions positions = [] {
    CellPositions table;
    for (int x = 1; x <= kScreenColumns; ++x) {
      // Taken before the number is added: "0 " gives start[1] = 2, then "10 " gives start[2] = 5.
      table.start[static_cast<std::size_t>(x - 1)] = table.text.size();
      table.text += Number((x - 1) * kCellWidth) + " ";
    }
    table.start[kScreenColumns] = table.text.size();
    return table;
  }();
  return positions;
}

void AppendBackgrounds(std::string& svg, const ScreenBuffer& screen) {
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kColourHex[0]) + "\"/>\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns;) {
      // Bits 4 to 6 hold the background; bit 7 is the blink flag and is masked off.
      int background = (Cell(screen, column, row).attribute >> 4) & 0x07;
      int first = column;
      while (column <= kScreenColumns && ((Cell(screen, column, row).attribute >> 4) & 0x07) == background) ++column;
      // Colour 0 already covers the whole picture from the first rectangle.
      if (background == 0) continue;
      svg += "<rect x=\"";
      svg += Number((first - 1) * kCellWidth);
      svg += "\" y=\"";
      svg += Number((row - 1) * kCellHeight);
      svg += "\" width=\"";
      svg += Number((column - first) * kCellWidth);
      svg += "\" height=\"";
      svg += Number(kCellHeight);
      svg += "\" fill=\"";
      svg += kColourHex[static_cast<std::size_t>(background)];
      svg += "\"/>\n";
    }
  }
}

// A row's text: one tspan for each run of cells with one foreground and blink,
// each character given its cell's x position.
void AppendRow(std::string& svg, const ScreenBuffer& screen, int row) {
  svg += "<text y=\"" + Number((row - 1) * kCellHeight + kBaseline) + "\">";
  for (int column = 1; column <= kScreenColumns;) {
    // 0x8F keeps the blink bit and the foreground, so a change of background alone does not split
    // the text.
    std::uint8_t look = Cell(screen, column, row).attribute & 0x8F;
    int first = column;
    while (column <= kScreenColumns && (Cell(screen, column, row).attribute & 0x8F) == look) ++column;
    svg += "<tspan x=\"";
    const CellPositions& positions = Positions();
    std::size_t from = positions.start[static_cast<std::size_t>(first - 1)];
    // The 1 taken off drops the space after the last number: columns 1 and 2 give 5 - 0 - 1 = 4
    // characters, "0 10".
    svg.append(positions.text, from, positions.start[static_cast<std::size_t>(column - 1)] - from - 1);
    svg += "\" fill=\"";
    svg += kColourHex[look & 0x0F];
    svg += '"';
    if (look & 0x80) svg += " class=\"blink\"";
    svg += '>';
    for (int x = first; x < column; ++x) AppendGlyphMarkup(svg, Cell(screen, x, row).character);
    svg += "</tspan>";
  }
  svg += "</text>\n";
}

}  // namespace

std::string SvgHead(std::string_view program, std::size_t index, std::size_t count, const ProgramEnd* end) {
  const int width = kScreenColumns * kCellWidth, height = kScreenRows * kCellHeight;
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
         "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n";
  svg += "<title>" + EscapedText(program) + ", frame " + std::to_string(index + 1) + " of " + std::to_string(count) +
         "</title>\n";
  if (end != nullptr) svg += "<desc class=\"end\">" + EscapedText(EndText(*end)) + "</desc>\n";
  return svg;
}

std::string SvgBody(const FrameRecord& frame) {
  std::string svg;
  svg.reserve(40000);
  svg += "<style>text{white-space:pre}.blink{animation:blink 1s step-end infinite}"
         "@keyframes blink{50%{fill-opacity:0}}</style>\n";
  AppendBackgrounds(svg, frame.screen);
  svg += "<g font-family=\"DejaVu Sans Mono, Liberation Mono, Consolas, Menlo, Courier New, monospace\" "
         "font-size=\"16.6px\" xml:space=\"preserve\">\n";
  for (int row = 1; row <= kScreenRows; ++row) AppendRow(svg, frame.screen, row);
  svg += "</g>\n";
  // A position outside the grid draws nothing, and the cell is not looked up for it.
  if (frame.cursor_shown && frame.cursor_x >= 1 && frame.cursor_x <= kScreenColumns && frame.cursor_y >= 1 &&
      frame.cursor_y <= kScreenRows) {
    std::uint8_t attribute = Cell(frame.screen, frame.cursor_x, frame.cursor_y).attribute;
    // The bar covers the third and second pixel rows from the cell's bottom: row 3 gives 3 * 19 -
    // 3 = 54.
    svg += "<rect class=\"cursor blink\" x=\"" + Number((frame.cursor_x - 1) * kCellWidth) + "\" y=\"" +
           Number(frame.cursor_y * kCellHeight - 3) + "\" width=\"" + Number(kCellWidth) + "\" height=\"2\" fill=\"" +
           std::string(kColourHex[attribute & 0x0F]) + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string SvgFrame(const Transcript& transcript, std::size_t index) {
  std::size_t count = transcript.frames.size();
  return SvgHead(transcript.program, index, count, index + 1 == count ? &transcript.end : nullptr) +
         SvgBody(transcript.frames[index]);
}

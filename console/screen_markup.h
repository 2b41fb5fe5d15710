// The screen as coloured markup: the one way the web page and the transcripts
// turn cells into HTML and SVG colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen.h"

/// The console's 16 colours as CSS hex colours ("#aa5500" for brown), by colour number.
extern const std::array<std::string_view, 16> kColourHex;

/// Style rules for the classes RowMarkup uses: fN gives the text colour N (0-15),
/// bN the background colour N (0-7), and blink makes the text blink.
std::string PaletteCss();

/// Appends a byte's glyph as HTML or XML text, with "&", "<" and ">" escaped.
void AppendGlyphMarkup(std::string& out, std::uint8_t byte);

/// One screen row (1-25) as HTML: every run of cells that share an attribute is
/// one <span class="fN bN"> (with " blink" when its blink bit is set). All 80
/// cells are kept, blanks included, and the text is each byte's glyph with
/// "&", "<" and ">" escaped, so its text content is the row as a piped frame
/// shows it before trailing blanks are trimmed.
std::string RowMarkup(const ScreenBuffer& screen, int row);

/// RowMarkup with the cell in the given column (1-80) also wrapped in a
/// <span class="cursor"> inside its run, to show the cursor standing there.
std::string RowMarkupWithCursor(const ScreenBuffer& screen, int row, int cursor_column);

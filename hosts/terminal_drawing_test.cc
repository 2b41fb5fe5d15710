/*
 * Checks the exact bytes DrawRow sends to turn one row into another, and then that the picture it
 * keeps agrees with the wanted row. Each entry describes both rows as a piece of text on blanks;
 * the loop turns them into cells, sets up a picture as if the first row were already shown, and
 * draws the second over it.
 */
#include "terminal_drawing.h"

#include <string>

#include <gtest/gtest.h>

#include "codepage.h"
#include "made_up_terminals.h"

namespace {

// A terminal like ansi: it wraps at once after the last column, and inserts characters.
TerminalCapabilities WrapsAtOnce(bool inserts) {
  TerminalCapabilities c = XtermLike();
  c.wraps_late = false;
  // Empty, this leaves PutCorner without a way to insert, provided insert_character is empty too;
  // it then erases a blank corner and leaves any other alone.
  c.insert_characters = inserts ? "\x1b[%p1%d@" : "";
  return c;
}

// Row y (0-based) of a screen blank in 0x07 but for text from column x on.
struct RowText {
  int x;
  std::string text;
  std::uint8_t attribute = 0x07;
};

TEST(TerminalDrawing, DrawsARowTheCheapestWay) {
  struct RowCase {
    std::string name;
    TerminalCapabilities capabilities;
    int row;
    RowText shown, wanted;
    int cursor_row, cursor_column;  // where the cursor is before
    std::string bytes;
  };
  // The erasing entries turn on byte counts. From column 6, five blanks lose to the 3 bytes of the
  // erase. From column 5, writing over the gap and the five letters takes 6 bytes, and a step
  // right plus the erase also takes 3 + 3; a tie goes to writing. In the inserting entry, Z is
  // written in column 78, pushed into 79 by the insert, and a is written again before it.
  const RowCase cases[] = {
      {"a letter where the cursor is", XtermLike(), 2, {0, "ab"}, {0, "abc"}, 2, 2, "c"},
      {"the end of a row erased to the end of the line", XtermLike(), 2, {0, "Hello world"}, {0, "Hello"}, 2, 6,
       "\x1b[K"},
      {"as cheap to write as to move and erase: written", XtermLike(), 2, {0, "Hello world"}, {0, "Hello"}, 2, 5,
       "      "},
      {"a short gap written over rather than moved past", XtermLike(), 2, {0, "abcdef"}, {0, "Xbcdef"}, 2, 0,
       "X"},
      {"two changes with one unchanged letter between", XtermLike(), 2, {0, "abc"}, {0, "XbY"}, 2, 0, "XbY"},
      {"a long run of blanks erased by a count", XtermLike(), 2, {0, std::string(30, 'x') + "end"},
       {30, "end"}, 2, 0, "\x1b[30X"},
      {"the bottom right cell of a terminal that wraps at once: inserted", WrapsAtOnce(true), 24, {78, "ab"},
       {78, "aZ"}, 24, 79, "\bZ\b\x1b[1@a"},
      {"the bottom right cell, the terminal cannot insert: left", WrapsAtOnce(false), 24, {78, "ab"}, {78, "aZ"},
       24, 79, ""},
      {"a blank bottom right cell, the terminal cannot insert: erased", WrapsAtOnce(false), 24,
       {78, "ab"}, {78, "a "}, 24, 79, "\x1b[K"},
  };
  for (const RowCase& row_case : cases) {
    SCOPED_TRACE(row_case.name);
    // Without SetSize the terminal is exactly as large as the screen, which makes row 24, column
    // 79 its bottom right corner.
    TerminalDrawing drawing(row_case.capabilities, ColourDepth::kSixteen, Utf8Glyphs());
    auto cells = [&](const RowText& text) {
      std::array<TerminalCell, kScreenColumns> row;
      for (int x = 0; x < kScreenColumns; ++x) {
        // Negative left of the text and past its size to the right; both give a space in the
        // text's attribute.
        int at = x - text.x;
        auto byte = at >= 0 && at < static_cast<int>(text.text.size()) ? static_cast<std::uint8_t>(text.text[static_cast<std::size_t>(at)])
                                                                        : std::uint8_t{' '};
        row[static_cast<std::size_t>(x)] = drawing.Wanted({byte, text.attribute});
      }
      return row;
    };
    TerminalPicture picture;
    auto shown = cells(row_case.shown);
    std::copy(shown.begin(), shown.end(), picture.cells.begin() + static_cast<std::ptrdiff_t>(CellIndex(row_case.row, 0)));
    // With the pen and character set already known and matching, no switching bytes get into the
    // expected strings.
    picture.pen = 0x07;
    picture.line_drawing = 0;
    picture.row = row_case.cursor_row;
    picture.column = row_case.cursor_column;
    std::string bytes;
    auto wanted = cells(row_case.wanted);
    drawing.DrawRow(picture, bytes, row_case.row, wanted.data());
    EXPECT_EQ(bytes, row_case.bytes);
    // A terminal that cannot insert keeps the old letter in the corner, and the picture says so,
    // so it need not match wanted.
    if (row_case.capabilities.insert_characters.empty() && !row_case.capabilities.wraps_late) continue;
    for (int x = 0; x < kScreenColumns; ++x)
      EXPECT_TRUE(drawing.LooksAlike(picture.cells[CellIndex(row_case.row, x)], wanted[static_cast<std::size_t>(x)]))
          << "column " << x;
  }
}

}  // namespace

/*
 * Pins down the exact bytes the renderer returns for chosen pairs of screens. ScreenOf builds a
 * screen from a few placed texts, and a table case passes such screens to Update: first the one
 * already shown, where there is one, then the one to reach. Only the second answer is compared;
 * the first call is there to set the renderer's picture of the terminal. Later tests cover
 * terminal size, a forgotten picture, the final screen and the removal of padding. No emulator
 * takes part, so different bytes with the same effect fail too.
 */
#include "terminal_renderer.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepage.h"
#include "made_up_terminals.h"

namespace {

// ASCII, with the horizontal line drawn as the terminal's line-drawing q.
TerminalGlyphs AsciiGlyphs() {
  TerminalGlyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    auto index = static_cast<std::size_t>(byte);
    glyphs.text[index] = glyphs.plain[index] = std::string(1, PlainStandIn(static_cast<std::uint8_t>(byte)));
  }
  glyphs.text[0xC4] = "q";
  glyphs.line_drawing[0xC4] = true;
  return glyphs;
}

// A screen blank in one attribute with texts (code page 852) at their places.
struct Text {
  // Both count from 1, like the cursor Update takes.
  int x, y;
  std::string cp852;
  std::uint8_t attribute = 0x07;
};

ScreenBuffer ScreenOf(std::uint8_t blank, const std::vector<Text>& texts) {
  ScreenBuffer screen;
  screen.fill({' ', blank});
  // The texts go over the blanks in order, so a later one wins where two overlap. The place {41,
  // 10} becomes index 9 * 80 + 40 = 760. Nothing stops at the right edge: a longer text would run
  // on into the next row.
  for (const Text& text : texts)
    for (std::size_t i = 0; i < text.cp852.size(); ++i)
      screen[static_cast<std::size_t>((text.y - 1) * kScreenColumns + text.x - 1) + i] = {
          static_cast<std::uint8_t>(text.cp852[i]), text.attribute};
  return screen;
}

// Rows "line 1" to "line 25", or from another first number.
std::vector<Text> NumberedLines(int first) {
  std::vector<Text> lines;
  for (int y = 1; y <= kScreenRows; ++y) lines.push_back({1, y, "line " + std::to_string(first + y - 1)});
  return lines;
}

// The arguments of one call to Update. The defaults let a case name a screen alone and get a
// visible cursor in the top left corner.
struct Shown {
  ScreenBuffer screen;
  int cursor_x = 1, cursor_y = 1;
  bool cursor_visible = true;
};

// One row of the table. Without a before, the renderer has no valid picture and must redraw
// everything; with one, it may send just the difference.
struct UpdateCase {
  std::string name;
  TerminalCapabilities capabilities;
  ColourDepth depth;
  TerminalGlyphs glyphs;
  std::optional<Shown> before;  // what an earlier update showed; none for the first screen
  Shown after;
  std::string sent;
};

TEST(TerminalRenderer, SendsTheShortestBytesForEachKindOfUpdate) {
  const ScreenBuffer blank = ScreenOf(0x07, {});
  const std::vector<Text> lines = NumberedLines(1);
  std::vector<Text> scrolled = NumberedLines(2);
  scrolled.back().cp852 = "line 26";
  std::vector<Text> region = lines;
  // Rows 2 to 10 take the texts of rows 3 to 11, and row 11 gets a new one, while the rest stay
  // put. Counted from 0, wanted rows 1 to 9 are found one row down, so the region runs from 1 to 9
  // + 1 = 10, which is sent as 2;11.
  for (int y = 2; y <= 10; ++y) region[static_cast<std::size_t>(y - 1)].cp852 = "line " + std::to_string(y + 1);
  region[10].cp852 = "x";
  const UpdateCase cases[] = {
      {"a first screen makes the whole screen the scroll region and clears in its commonest blank", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       std::nullopt, {blank}, "\x1b[1;25r\x1b(B\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25h"},
      {"an echo is the letter alone", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x07, {{1, 1, "ab"}}), 3, 1}, {ScreenOf(0x07, {{1, 1, "abc"}}), 4, 1}, "c"},
      {"a letter in another colour switches only the colour", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x07, {{1, 1, "ab"}}), 3, 1}, {ScreenOf(0x07, {{1, 1, "ab"}, {3, 1, "c", 0x0E}}), 4, 1},
       "\x1b[93mc"},
      {"the end of a row is erased", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x07, {{1, 1, "Hello world"}}), 1, 2}, {ScreenOf(0x07, {{1, 1, "Hi"}}), 1, 2},
       "\x1b[1;2Hi\x1b[K\n\r"},
      {"rows moved up the whole screen go by scrolling", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x07, lines), 8, 25}, {ScreenOf(0x07, scrolled), 8, 25}, "\x1b[1S\rline 26"},
      {"rows moved within a region go by a scrolling region", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x07, lines), 2, 11}, {ScreenOf(0x07, region), 2, 11},
       "\x1b[2;11r\x1b[1S\x1b[1;25r\x1b[11;1Hx"},
      {"eight colours show a bright one as bold", EightColours(), ColourDepth::kEight, Utf8Glyphs(), std::nullopt,
       {ScreenOf(0x07, {{1, 1, "X", 0x09}}), 2, 1}, "\x1b[1;25r\x1b(B\x1b[0;37;40m\x1b[H\x1b[2J\x1b[1;34mX\x1b[?25h"},
      {"eight colours show a glyph in its background's colour as a blank", EightColours(), ColourDepth::kEight,
       Utf8Glyphs(), Shown{blank}, {ScreenOf(0x07, {{1, 1, "X", 0x00}}), 1, 1}, ""},
      {"no colours: bold for bright, reverse for a background", Vt100Like(), ColourDepth::kNone, Utf8Glyphs(),
       std::nullopt, {ScreenOf(0x07, {{1, 1, "X", 0x1F}}), 2, 1}, "\x1b[1;25r\x1b[m\x0f\x1b[H\x1b[J\x1b[1;7mX\x1b[?25h"},
      {"a terminal without column moves places the cursor", Vt100Like(), ColourDepth::kNone, Utf8Glyphs(),
       Shown{blank}, {ScreenOf(0x07, {{41, 10, "Y"}}), 42, 10}, "\x1b[10;41HY"},
      {"nothing changed sends nothing", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(),
       Shown{ScreenOf(0x1E, lines), 5, 5}, {ScreenOf(0x1E, lines), 5, 5}, ""},
      {"a cursor to hide is hidden first", XtermLike(), ColourDepth::kSixteen, Utf8Glyphs(), Shown{blank},
       {ScreenOf(0x07, {{1, 1, "Z"}}), 2, 1, false}, "\x1b[?25lZ"},
      {"line drawings go out in the terminal's line-drawing set", XtermLike(), ColourDepth::kSixteen, AsciiGlyphs(),
       std::nullopt, {ScreenOf(0x07, {{1, 1, "\xC4 \xC4"}}), 4, 1},
       "\x1b[1;25r\x1b(B\x1b[0;37;40m\x1b[H\x1b[2J\x1b(0q q\x1b[?25h"},
  };
  for (const UpdateCase& update : cases) {
    SCOPED_TRACE(update.name);
    // A renderer for each case, so that no picture carries over from the case before.
    TerminalRenderer renderer(update.capabilities, update.depth, update.glyphs);
    if (update.before)
      renderer.Update(update.before->screen, update.before->cursor_x, update.before->cursor_y,
                      update.before->cursor_visible);
    EXPECT_EQ(renderer.Update(update.after.screen, update.after.cursor_x, update.after.cursor_y,
                              update.after.cursor_visible),
              update.sent);
  }
}

// On a terminal larger than the screen, what lies beyond its 80 columns and 25
// rows stays blank on black: the rows are erased in their colour only as far
// as the screen reaches.
TEST(TerminalRenderer, ErasesNothingBeyondTheScreenOnALargerTerminal) {
  TerminalRenderer renderer(XtermLike(), ColourDepth::kSixteen, Utf8Glyphs());
  renderer.SetSize(30, 100);
  // The clear goes out in black, since erasing in blue could colour the columns and rows beyond
  // the screen as well. Each row then has 80 cells erased in blue. That erase leaves the cursor in
  // column 1, so a line feed alone reaches the next row; the first row stands here and the loop
  // adds the other 24.
  std::string rows = "\x1b[44m\x1b[80X";
  for (int y = 1; y < kScreenRows; ++y) rows += "\n\x1b[80X";
  EXPECT_EQ(renderer.Update(ScreenOf(0x17, {}), 1, 1, true),
            "\x1b[1;30r\x1b(B\x1b[0;37;40m\x1b[H\x1b[2J" + rows + "\x1b[H\x1b[?25h");
}

TEST(TerminalRenderer, ShowsANoticeAloneAndThenTheWholeScreenAgain) {
  TerminalRenderer renderer(XtermLike(), ColourDepth::kSixteen, Utf8Glyphs());
  renderer.Update(ScreenOf(0x07, {{1, 1, "abc"}}), 4, 1, true);
  // The size must be set before the notice, which cuts its lines to the terminal's rows and
  // columns. "most 10x5." has exactly 10 characters and so just fits.
  renderer.SetSize(5, 10);
  EXPECT_EQ(renderer.Notice({"ab", "most 10x5."}), "\x1b(B\x1b[m\x1b[H\x1b[2Jab\r\nmost 10x5.\x1b[?25l");
  // What the notice left is forgotten: the pen too.
  renderer.SetSize(kScreenRows, kScreenColumns);
  // The same screen and cursor as in the first update. Had the picture survived, the answer would
  // be empty; instead the region, the pen, the clear and the cursor's showing are all sent again.
  EXPECT_EQ(renderer.Update(ScreenOf(0x07, {{1, 1, "abc"}}), 4, 1, true),
            "\x1b[1;25r\x1b(B\x1b[0;37;40m\x1b[H\x1b[2Jabc\x1b[?25h");
}

TEST(TerminalRenderer, WritesTheFinalScreenWithThePlainAttributeInTheTerminalsOwnColours) {
  TerminalRenderer renderer(XtermLike(), ColourDepth::kSixteen, Utf8Glyphs());
  // Attribute 0x07 goes out as a bare reset, which leaves the colours to the terminal, while 0x1E
  // names its own. The blanks after B and the empty rows below add nothing to the expected text.
  EXPECT_EQ(FinalScreenText(ScreenOf(0x07, {{1, 1, "A"}, {2, 1, "B", 0x1E}}), renderer.FinalScreen()),
            "\x1b(B\x1b[mA\x1b(B\x1b[0;93;44mB\x1b(B\x1b[m\r\n");
}

TEST(WithoutPadding, LeavesOutTerminfosDelaysAndNothingElse) {
  // A delay is $<, a number, perhaps a * or / and then >. Text that only begins like one, with no
  // number or no closing >, has to come through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
      {"$<2*/>x", "x"},
      {"$<1.5>", ""},
      {"$<x>", "$<x>"},
      {"cost $5", "cost $5"},
      {"$<5", "$<5"},
  };
  for (const auto& [with, without] : cases) EXPECT_EQ(WithoutPadding(with), without) << with;
}

}  // namespace

/*
 * Compares RowMarkup and RowMarkupWithCursor with exact strings, so a change in class order, run
 * borders or escaping fails here. The row tests start from a blank screen in attribute 0x07 and
 * overwrite a few cells; the palette test just searches the style text for single rules.
 */
#include "screen_markup.h"

#include <gtest/gtest.h>


namespace {

ScreenBuffer BlankScreen() {
  ScreenBuffer screen;
  screen.fill(ScreenCell{' ', 0x07});
  return screen;
}

std::string Spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

}  // namespace

TEST(ScreenMarkup, RowsAreRunsOfOneAttributeOverAllEightyCells) {
  ScreenBuffer screen = BlankScreen();
  EXPECT_EQ(RowMarkup(screen, 1), "<span class=\"f7 b0\">" + Spaces(80) + "</span>");

  // Row 2: "a<b" in yellow on blue, then a blinking light red & on green, then
  // a box drawing corner and the rest in the plain attribute.
  const std::size_t row2 = 80;
  // 0x1E is background 1 with text colour 14. In 0xAC the top bit is blink, the next three bits
  // give background 2 and the low four give colour 12.
  screen[row2 + 0] = {'a', 0x1E};
  screen[row2 + 1] = {'<', 0x1E};
  screen[row2 + 2] = {'b', 0x1E};
  screen[row2 + 3] = {'&', 0xAC};
  screen[row2 + 4] = {0xC9, 0x07};
  screen[row2 + 5] = {'>', 0x07};
  EXPECT_EQ(RowMarkup(screen, 2),
            "<span class=\"f14 b1\">a&lt;b</span>"
            "<span class=\"f12 b2 blink\">&amp;</span>"
            "<span class=\"f7 b0\">╔&gt;" + Spaces(74) + "</span>");
  EXPECT_EQ(RowMarkup(screen, 25), RowMarkup(BlankScreen(), 25));
}

TEST(ScreenMarkup, PaletteGivesEveryClassItsColour) {
  std::string css = PaletteCss();
  EXPECT_NE(css.find(".f0{color:#000000}"), std::string::npos);
  EXPECT_NE(css.find(".f6{color:#aa5500}"), std::string::npos);
  EXPECT_NE(css.find(".f15{color:#ffffff}"), std::string::npos);
  EXPECT_NE(css.find(".b7{background-color:#aaaaaa}"), std::string::npos);
  // Three bits hold the background, so b7 is the last such class.
  EXPECT_EQ(css.find(".b8"), std::string::npos);
  EXPECT_NE(css.find(".blink{"), std::string::npos);
}

TEST(ScreenMarkup, TheCursorCellIsMarkedInsideItsRunAndTheRestStaysAsItWas) {
  ScreenBuffer screen = BlankScreen();
  screen[0] = {'a', 0x1E};
  screen[1] = {'b', 0x1E};
  EXPECT_EQ(RowMarkupWithCursor(screen, 1, 2),
            "<span class=\"f14 b1\">a<span class=\"cursor\">b</span></span>"
            "<span class=\"f7 b0\">" + Spaces(78) + "</span>");
  EXPECT_EQ(RowMarkupWithCursor(screen, 1, 80),
            "<span class=\"f14 b1\">ab</span><span class=\"f7 b0\">" + Spaces(77) +
                "<span class=\"cursor\"> </span></span>");
  // Column 0 matches no cell, so no cursor span is added.
  EXPECT_EQ(RowMarkupWithCursor(screen, 1, 0), RowMarkup(screen, 1));
}

/*
 * Checks glyph choice and parameter expansion against a made-up terminal record, so no terminfo
 * entry has to be loaded. The glyph test changes the locale of the whole process as it goes
 * through its cases.
 */
#include "terminal_capabilities.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "made_up_terminals.h"

namespace {

TEST(GlyphsForLocale, ChoosesTheCodePagesGlyphElseLineDrawingElseAPlainLetter) {
  struct GlyphCase {
    std::string name;
    const char* locale;
    // When false, the case empties enter_line_drawing, which alone turns line drawing off even
    // though the acsc letters are still there.
    bool line_drawing_set;
    std::uint8_t byte;
    std::string text;
    bool line_drawing;
    std::string plain;
  };
  const GlyphCase cases[] = {
      {"a letter in UTF-8", "C.UTF-8", true, 0x82, "é", false, "é"},
      {"a box corner in UTF-8", "C.UTF-8", true, 0xDA, "┌", false, "┌"},
      {"ASCII as itself", "C", true, 'a', "a", false, "a"},
      {"a letter without UTF-8: its plain stand-in", "C", true, 0x82, "e", false, "e"},
      {"a box corner without UTF-8: line drawing", "C", true, 0xDA, "l", true, "+"},
      {"a double line without UTF-8: the single one, plain a double one", "C", true, 0xCD, "q", true, "="},
      {"a box corner on a terminal with no line drawing", "C", false, 0xDA, "+", false, "+"},
  };
  for (const GlyphCase& glyph : cases) {
    SCOPED_TRACE(glyph.name);
    // Set before GlyphsForLocale, whose conversions follow this locale; a system without the
    // locale stops the test here.
    ASSERT_NE(std::setlocale(LC_CTYPE, glyph.locale), nullptr);
    TerminalCapabilities capabilities = XtermLike();
    if (!glyph.line_drawing_set) capabilities.enter_line_drawing.clear();
    TerminalGlyphs glyphs = GlyphsForLocale(capabilities);
    EXPECT_EQ(glyphs.text[glyph.byte], glyph.text);
    EXPECT_EQ(glyphs.line_drawing[glyph.byte], glyph.line_drawing);
    EXPECT_EQ(glyphs.plain[glyph.byte], glyph.plain);
  }
  // Leaves later tests in the same process with the C locale, not that of the last case.
  std::setlocale(LC_CTYPE, "C");
}

TEST(ExpandedStrings, ExpandsEachParameterisedStringWithItsParameters) {
  ExpandedStrings expanded(XtermLike());
  EXPECT_EQ(expanded(ExpandedStrings::kPlaceCursor, 4, 9), "\x1b[5;10H");
  // The same call again is answered from the stored expansion and must give the same string.
  // Parameters count from 0 and the terminal from 1, so 4 and 9 become 5 and 10.
  EXPECT_EQ(expanded(ExpandedStrings::kPlaceCursor, 4, 9), "\x1b[5;10H");
  EXPECT_EQ(expanded(ExpandedStrings::kScrollRegion, 0, 24), "\x1b[1;25r");
  EXPECT_EQ(expanded(ExpandedStrings::kForeground, 11), "\x1b[93m");
  EXPECT_EQ(expanded(ExpandedStrings::kInsertCharacters, 1), "");  // the terminal lacks it
}

}  // namespace

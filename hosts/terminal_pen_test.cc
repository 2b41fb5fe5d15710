/*
 * Checks TerminalPens against made-up terminals with sixteen colours, eight and none. The first
 * test compares the exact bytes of a switch, so it holds the choice between a reset and the bare
 * differences as well as the joining of parts. The others cover the reduction of attributes to
 * pens, the pen chosen for erasing and the table of whole switches.
 */
#include "terminal_pen.h"

#include <string>

#include <gtest/gtest.h>

#include "made_up_terminals.h"

namespace {

constexpr int kDefault = TerminalPens::kDefaultPen, kUnknown = TerminalPens::kUnknownPen;

TEST(TerminalPens, SwitchesTheShortestWayFromOnePenToAnother) {
  struct SwitchCase {
    std::string name;
    TerminalCapabilities capabilities;
    ColourDepth depth;
    // Pens, not attributes: without colours only values that Of can return make sense here, such
    // as 0x07 or 0x77.
    int from, to;
    std::string bytes;
  };
  const SwitchCase cases[] = {
      {"from a pen not known: a reset and the whole pen", XtermLike(), ColourDepth::kSixteen, kUnknown, 0x1E,
       "\x1b(B\x1b[0;93;44m"},
      {"to the terminal's own: the reset", XtermLike(), ColourDepth::kSixteen, 0x1E, kDefault, "\x1b(B\x1b[m"},
      {"from the terminal's own: the pen alone", XtermLike(), ColourDepth::kSixteen, kDefault, 0x1E, "\x1b[93;44m"},
      {"only the foreground differs", XtermLike(), ColourDepth::kSixteen, 0x17, 0x1E, "\x1b[93m"},
      {"only the background differs", XtermLike(), ColourDepth::kSixteen, 0x17, 0x47, "\x1b[41m"},
      {"the same pen: nothing", XtermLike(), ColourDepth::kSixteen, 0x17, 0x17, ""},
      {"blink off, one by one on an ECMA-48 terminal", XtermLike(), ColourDepth::kSixteen, 0x87, 0x07, "\x1b[25m"},
      {"eight colours: bright as bold, and bold off", EightColours(), ColourDepth::kEight, 0x0E, 0x06, "\x1b[22m"},
      {"eight colours: bold on with the colour", EightColours(), ColourDepth::kEight, 0x07, 0x0C, "\x1b[1;31m"},
      {"no colours: a background as reverse", Vt100Like(), ColourDepth::kNone, 0x07, 0x77, "\x1b[7m"},
      {"no colours, no switching off one by one: a reset", Vt100Like(), ColourDepth::kNone, 0x77, 0x07,
       "\x1b[m\x0f"},
  };
  for (const SwitchCase& switch_case : cases) {
    SCOPED_TRACE(switch_case.name);
    // A new object for each case, so no switch comes from an earlier case's cache.
    TerminalPens pens(switch_case.capabilities, switch_case.depth);
    EXPECT_EQ(pens.Switch(switch_case.from, switch_case.to), switch_case.bytes);
  }
}

TEST(TerminalPens, ReducesAttributesToWhatTheColoursTellApart) {
  TerminalPens sixteen(XtermLike(), ColourDepth::kSixteen), eight(EightColours(), ColourDepth::kEight),
      none(Vt100Like(), ColourDepth::kNone);
  EXPECT_EQ(sixteen.Of(0x9E), 0x9E);
  EXPECT_EQ(none.Of(0x1E), 0x7F);  // bright: bold; any background: reverse
  // The blink bit stays, while foreground 1 becomes the plain 7.
  EXPECT_EQ(none.Of(0x81), 0x87);
  EXPECT_TRUE(eight.HidesGlyph(0x11));
  EXPECT_FALSE(eight.HidesGlyph(0x19));  // bright blue on blue: bold, and seen
  EXPECT_FALSE(sixteen.HidesGlyph(0x19));
  EXPECT_EQ(sixteen.BlankLook(0x4F), 4);
  // 8 lies outside the backgrounds 0 to 7, so the terminal's own colour is never taken for one of
  // them.
  EXPECT_EQ(sixteen.BlankLook(kDefault), 8);
  EXPECT_EQ(none.BlankLook(0x77), 1);
}

TEST(TerminalPens, ErasesInThePenCheapestToSwitchToForTheBlanksWanted) {
  TerminalPens pens(XtermLike(), ColourDepth::kSixteen), plain(Vt100Like(), ColourDepth::kNone);
  EXPECT_EQ(pens.ErasingPen(0x1E, 1), 0x1E);   // the pen's background already
  // From 0x1E, the other candidate 0x47 would need a new foreground as well, and so more bytes.
  EXPECT_EQ(pens.ErasingPen(0x1E, 4), 0x4E);   // only the background switched
  EXPECT_EQ(pens.ErasingPen(kUnknown, 8), kDefault);
  EXPECT_FALSE(plain.CanErase(1));             // erases only in its own colours
  // 0x77 shows reversed blanks, so it cannot serve for look 0, and this terminal leaves only the
  // default pen.
  EXPECT_EQ(plain.ErasingPen(0x77, 0), kDefault);
}

TEST(TerminalPens, GivesTheFinalScreenTheTerminalsOwnColoursForThePlainAttribute) {
  TerminalPens pens(XtermLike(), ColourDepth::kSixteen);
  // Only the reset, with no colours after it, where 0x1E below has its whole pen joined on.
  EXPECT_EQ(pens.WholeSwitches()[0x07], "\x1b(B\x1b[m");
  EXPECT_EQ(pens.WholeSwitches()[0x1E], "\x1b(B\x1b[0;93;44m");
  // This reset contains ESC ( B, the string that ends line drawing; a bare colour switch does not.
  EXPECT_TRUE(pens.LeavesLineDrawing(pens.Reset()));
  EXPECT_FALSE(pens.LeavesLineDrawing("\x1b[93m"));
}

}  // namespace

/*
 * Runs the built program on a pseudo-terminal and checks text, position and colour as a user would
 * see them. The test waits for a screen before sending the key that ends it, since output arrives
 * asynchronously.
 */
#include <gtest/gtest.h>

#include "pty_harness.h"

namespace {

// The terminal's palette counts red first, the console blue first.
constexpr int kRedOnTerminal = 1, kWhiteOnTerminal = 15, kGreenOnTerminal = 2, kMagentaOnTerminal = 5;

}  // namespace

TEST(WindowDemoOnTerminal, RunsItsFiveScreensOnePressEach) {
  PtySession session(WINDEMO_PROGRAM);
  ASSERT_TRUE(session.WaitForText("Nyomj egy gombot a folytatáshoz!")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), std::string(25, ' ') + "A programot írta: Dorvas Kelem");
  session.Type("x");

  // The E in column 2 belongs to the credit window's "Ezt az ablakot", still visible left of the
  // red window, whose frame starts in column 3 and text in column 4.
  const std::string red_line = " E Húha! Azok az ablakok egymást fedik! Nyomj egy gombot!";
  ASSERT_TRUE(session.WaitUntil([&] { return session.Row(4) == red_line; })) << session.ScreenText();
  EXPECT_EQ(session.CellAt(4, 4).foreground, kWhiteOnTerminal);
  EXPECT_EQ(session.CellAt(4, 4).background, kRedOnTerminal);
  session.Press(PtyKey::kUp);

  ASSERT_TRUE(session.WaitForText("elöjött a kék ablak!")) << session.ScreenText();
  session.Press(PtyKey::kF1);

  ASSERT_TRUE(session.WaitForText("IGEN, aktív! Nyomj egy gombot!")) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("Y:    3"), std::string::npos) << "the F1 ended one wait only";
  session.Type("\r");

  // Green's left frame is column 8, so its text starts in column 9, after eight blanks.
  const std::string quote = std::string(8, ' ') + "\"általában a gyakorlatban konkrét feladatok megoldására nem";
  ASSERT_TRUE(session.WaitUntil([&] {
    return session.Row(7) == "   Y:    3 Nyomj egy gombot a kilépéshez!" && session.Row(14) == quote;
  })) << session.ScreenText();
  EXPECT_EQ(session.Row(6), " E X:    1");
  EXPECT_EQ(session.CellAt(9, 14).foreground, kMagentaOnTerminal);
  EXPECT_EQ(session.CellAt(9, 14).background, kGreenOnTerminal);
  session.Type("q");
  EXPECT_EQ(session.WaitForExit().status, 0);
}

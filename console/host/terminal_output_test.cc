#include "terminal_output.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// What one update sends after the ones before it, through one filter.
struct UpdateCase {
  std::string from_ncurses;
  std::string sent;
};

void ExpectSentInTurn(const UpdateCase* cases, std::size_t count, bool ansi_switches) {
  TerminalOutputFilter filter(ansi_switches);
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(filter.Filter(cases[i].from_ncurses), cases[i].sent) << "update " << i;
}

TEST(TerminalOutputFilter, KeepsThePenFromOneUpdateToTheNext) {
  const UpdateCase updates[] = {
      // The first switch resets, for nothing is known of the pen before it.
      {"\x1b[H\x1b[37m\x1b[40mab\x1b[39;49m\x1b(B\x1b[m", "\x1b[H\x1b[0;37;40mab\x1b(B"},
      // An echo in the same colours is the letter alone.
      {"\x1b[37m\x1b[40mc\x1b[39;49m\x1b(B\x1b[m", "c"},
      {"\b\x1b[37m\x1b[40m \b\x1b[39;49m\x1b(B\x1b[m", "\b \b"},
      // Only what differs is switched, in one switch.
      {"\x1b[1;5H\x1b[93m\x1b[44mX\x1b[39;49m\x1b(B\x1b[m", "\x1b[1;5H\x1b[93;44mX"},
      // Blink on and off again: ncurses resets and sets both colours.
      {"\x1b[5m\x1b[93m\x1b[44mY\x1b(B\x1b[m\x1b[93m\x1b[44mZ\x1b[39;49m\x1b(B\x1b[m", "\x1b[5mY\x1b[25mZ"},
      // Erasing needs the pen ncurses chose for it, here the plain one.
      {"\x1b[3;1H\x1b[K", "\x1b[3;1H\x1b[m\x1b[K"},
      // Scrolling in a blank line takes only the background, which is the same.
      {"\x1b[25;1H\x1b[97m\n\x1b[93mW", "\x1b[25;1H\n\x1b[93mW"},
      // A bell and cursor moves need no pen; nothing is left to send at the end.
      {"\a\x1b[2;2H\x1b[?25l\x1b[37m\x1b[40m", "\a\x1b[2;2H\x1b[?25l"},
      // A space shows only the background: it goes out in the pen the terminal
      // has when that background is the same, and the next letter finds its own.
      {"\x1b[93mV\x1b[37m \x1b[93mW", "\x1b[40mV W"},
      {"\x1b[37m \x1b[44m \x1b[93mX", " \x1b[37;44m \x1b[93mX"},
      // Where the pen shows on a space too, the switch goes out as asked.
      {"\x1b[7m \x1b[27m\x1b[4m \x1b[24mY", "\x1b[7m \x1b[27;4m \x1b[24mY"},
  };
  ExpectSentInTurn(updates, std::size(updates), true);
}

TEST(TerminalOutputFilter, SendsThePlainColoursInPlaceOfTheTerminalsOwn) {
  TerminalOutputFilter filter(true, "37", "40");
  const UpdateCase updates[] = {
      // A reset leaves light grey on black, and so does the terminal's own pair.
      {"\x1b(B\x1b[ma", "\x1b(B\x1b[0;37;40ma"},
      {"\x1b[93;44mb\x1b[39;49mc", "\x1b[93;44mb\x1b[37;40mc"},
      // Erasing in them too.
      {"\x1b[44md\x1b(B\x1b[m\x1b[K", "\x1b[44md\x1b[40m\x1b[K"},
      {"\x1b[91m\x1b[49me", "\x1b[91me"},
  };
  for (const UpdateCase& update : updates) EXPECT_EQ(filter.Filter(update.from_ncurses), update.sent);
}

TEST(TerminalOutputFilter, PlacesTheCursorByTheShortestMoveFromWhereItIs) {
  TerminalOutputFilter filter(true);
  filter.SetSize(25, 80);
  const UpdateCase updates[] = {
      // Nothing is known of the cursor until it is placed.
      {"\x1b[3;5Habc", "\x1b[3;5H\x1b[mabc"},
      // Along the row, across a few cells back, to the row's start.
      {"\x1b[3;20Hd", "\x1b[20Gd"},
      {"\x1b[3;19He", "\b\be"},
      {"\x1b[3;1Hf", "\rf"},
      // A letter of two bytes is one cell; down the same column.
      {"\x1b[3;5H\xc5\x91\x1b[9;6Hg", "\x1b[5G\xc5\x91\x1b[9dg"},
      // Just past the last column only the row's own moves count.
      {"\x1b[2;79Hxy\x1b[2;10Hz\x1b[4;11H", "\x1b[2;79Hxy\x1b[10Gz\x1b[4d"},
      // Text written there wraps into the next row first.
      {"\x1b[5;80Hpq\x1b[6;5H", "\x1b[5;80Hpq\x1b[5G"},
      // Setting the scrolling region sends the cursor home.
      {"\x1b[4;12r\x1b[1;5H\x1b[r", "\x1b[4;12r\x1b[5G\x1b[r"},
      // A return and a line feed leave column 1 whatever the line discipline does.
      {"\x1b[7;3H\r\n\x1b[8;4H", "\x1b[7;3H\r\n\x1b[4G"},
      // A switch of many parameters does not move the cursor.
      {"\x1b[0;1;5;93;44mz\x1b[8;9H", "\x1b[1;5;93;44mz\x1b[9G"},
  };
  for (const UpdateCase& update : updates) EXPECT_EQ(filter.Filter(update.from_ncurses), update.sent);
}

TEST(TerminalOutputFilter, SendsThePlacingItselfWhereTheCursorIsNotKnown) {
  const std::string moves[] = {"\x1b" "8", "\x1b[?1049h", "\t", "\x1b[2L", "\n", "\x1b[7;7r"};
  for (const std::string& move : moves) {
    TerminalOutputFilter filter(true);
    filter.SetSize(25, 80);
    filter.Filter("\x1b[5;5Ha");
    EXPECT_EQ(filter.Filter(move + "\x1b[6;7H"), move + "\x1b[6;7H") << move;
  }
  // In its shortest form.
  TerminalOutputFilter fresh(true);
  fresh.SetSize(25, 80);
  EXPECT_EQ(fresh.Filter("\x1b[1;1H"), "\x1b[H");
  fresh.Forget();
  EXPECT_EQ(fresh.Filter("\x1b[6;1H"), "\x1b[6H");
  // An escape that ends the bytes of an update is no known move either.
  EXPECT_EQ(fresh.Filter("\x1b"), "\x1b[m\x1b");
  EXPECT_EQ(fresh.Filter("\x1b[6;2H"), "\x1b[6;2H");
  // Nor without the terminal's size, nor after the terminal was away.
  TerminalOutputFilter unsized(true);
  EXPECT_EQ(unsized.Filter("\x1b[5;5Ha\x1b[5;9H"), "\x1b[5;5H\x1b[ma\x1b[5;9H");
  TerminalOutputFilter away(true);
  away.SetSize(25, 80);
  away.Filter("\x1b[5;5Ha");
  away.Forget();
  EXPECT_EQ(away.Filter("\x1b[5;9H"), "\x1b[5;9H");
}

TEST(TerminalOutputFilter, SwitchesOffByResetOnTerminalsWithoutAnsiSwitches) {
  const UpdateCase updates[] = {
      {"\x1b[0;1;7m\x0f" "A\x1b[m\x0f", "\x1b[0;1;7m\x0f" "A\x1b[m\x0f"},
      {"\x1b[0;1m\x0f" "B", "\x1b[1m\x0f" "B"},
      {"\x1b[0;1;5m\x0f" "C", "\x1b[5m\x0f" "C"},
  };
  ExpectSentInTurn(updates, std::size(updates), false);
}

TEST(TerminalOutputFilter, ForgetsThePenWhenTheTerminalWasAway) {
  TerminalOutputFilter filter(true);
  EXPECT_EQ(filter.Filter("\x1b(B\x1b[m\x1b[31mA"), "\x1b(B\x1b[0;31mA");
  EXPECT_EQ(filter.Filter("\x1b(B\x1b[m\x1b[31mB"), "B");
  filter.Forget();
  EXPECT_EQ(filter.Filter("\x1b(B\x1b[m\x1b[31mC"), "\x1b(B\x1b[0;31mC");
  // A restored cursor brings back a pen of its own.
  EXPECT_EQ(filter.Filter("\x1b" "8D"), "\x1b" "8\x1b[0;31mD");
}

TEST(TerminalOutputFilter, ChoosesTheCharacterSetOnlyWhenItChanges) {
  TerminalOutputFilter filter(true);
  EXPECT_EQ(filter.Filter("\x1b(Ba\x1b(0q\x1b(Bb\x1b(Bc"), "\x1b(B\x1b[ma\x1b(0q\x1b(Bbc");
}

TEST(TerminalOutputFilter, SetsTheCursorSteadyOnlyOnceUntilTheTerminalWasAway) {
  TerminalOutputFilter filter(true);
  EXPECT_EQ(filter.Filter("\x1b[?12l\x1b[?25h"), "\x1b[?12l\x1b[?25h");
  EXPECT_EQ(filter.Filter("\x1b[?25l"), "\x1b[?25l");
  EXPECT_EQ(filter.Filter("\x1b[?12l\x1b[?25h"), "\x1b[?25h");
  filter.Forget();
  EXPECT_EQ(filter.Filter("\x1b[?12l\x1b[?25h"), "\x1b[?12l\x1b[?25h");
}

TEST(TerminalOutputFilter, LeavesOutSavingAndRestoringTheWindowTitle) {
  const UpdateCase updates[] = {
      {"\x1b[?1049h\x1b[22;0;0t\x1b[1;25r", "\x1b[m\x1b[?1049h\x1b[1;25r"},
      {"\x1b[?1049l\x1b[23;0;0t", "\x1b[?1049l"},
      // Other window operations go out as they are.
      {"\x1b[8;25;80t\x1b[22t\x1b[223t", "\x1b[m\x1b[8;25;80t\x1b[223t"},
  };
  ExpectSentInTurn(updates, std::size(updates), true);
}

TEST(WithoutTitleSaving, KeepsEverythingButTheTitleStack) {
  const UpdateCase cases[] = {
      {"\x1b[?1l\x1b>\x1b(B\x1b[m\x1b[?1049l\x1b[23;0;0t", "\x1b[?1l\x1b>\x1b(B\x1b[m\x1b[?1049l"},
      {"\x1b[22;1t\x1b[2;23tab\x1b[23t", "\x1b[2;23tab"},
      {"\x1b[?1049l", "\x1b[?1049l"},
  };
  for (const UpdateCase& test : cases) EXPECT_EQ(WithoutTitleSaving(test.from_ncurses), test.sent) << test.from_ncurses;
}

TEST(PenSwitch, GivesTheShortestSwitchBetweenTwoPens) {
  struct SwitchCase {
    std::string from, to;  // switch parameters from a reset
    std::string expected;
  };
  const SwitchCase cases[] = {
      {"37;40", "37;40", ""},
      {"37;40", "33;40", "\x1b[33m"},
      {"37;40", "33;44", "\x1b[33;44m"},
      {"1;37;40", "37;40", "\x1b[22m"},
      {"5;7;37;40", "37;40", "\x1b[25;27m"},
      {"1;2;31", "2;31", "\x1b[22;2m"},
      {"5;1;7;38;5;208;48;5;17", "0", "\x1b[m"},
      {"38;5;208", "38;5;209", "\x1b[38;5;209m"},
      {"38;2;1;2;3", "38;2;1;2;4", "\x1b[38;2;1;2;4m"},
      {"31;44", "39;49", "\x1b[m"},
      {"31;44", "31;49", "\x1b[49m"},
      {"53;31", "31", "\x1b[0;31m"},
  };
  for (const SwitchCase& c : cases) {
    TerminalPen from = ApplySwitch(TerminalPen{}, "0;" + c.from), to = ApplySwitch(TerminalPen{}, "0;" + c.to);
    EXPECT_EQ(PenSwitch(from, to, true), c.expected) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(PenSwitch(TerminalPen{}, ApplySwitch(TerminalPen{}, "0"), true), "\x1b[m");
}

}  // namespace

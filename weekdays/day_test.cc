/*
 * Checks the day functions value by value from a table, then reading, upper-casing and writing on
 * their own. Where the console is involved, a new ScriptedHost is attached before the call, and
 * ScreenRow then gives the text that the call left on the screen.
 */
#include "day.h"

#include <string_view>

#include <gtest/gtest.h>

#include "scripted_host.h"

// The eight day values, the error value first, each with all that is known of it.
struct DayFacts {
  Day day;
  const char* name;
  Day previous, next;
  bool weekday, weekend, error;
};
constexpr DayFacts kDays[] = {
    {0, "HIBA", 7, 1, false, false, true},
    {1, "HETFO", 7, 2, true, false, false},
    {2, "KEDD", 1, 3, true, false, false},
    {3, "SZERDA", 2, 4, true, false, false},
    {4, "CSUTORTOK", 3, 5, true, false, false},
    {5, "PENTEK", 4, 6, true, false, false},
    {6, "SZOMBAT", 5, 7, false, true, false},
    {7, "VASARNAP", 6, 1, false, true, false},
};

TEST(Day, EachValueHasItsNameNeighboursAndClass) {
  for (const DayFacts& facts : kDays) {
    SCOPED_TRACE(facts.name);
    EXPECT_EQ(std::string_view(DayNames[facts.day]), facts.name);
    EXPECT_EQ(PreviousDay(facts.day), facts.previous);
    EXPECT_EQ(NextDay(facts.day), facts.next);
    EXPECT_EQ(IsWeekday(facts.day), facts.weekday);
    EXPECT_EQ(IsWeekend(facts.day), facts.weekend);
    EXPECT_EQ(IsErrorDay(facts.day), facts.error);
    // A new host for each row starts from a blank screen, so row 1 holds this name alone.
    ScriptedHost host;
    AttachConsole(host);
    WriteDay(facts.day);
    EXPECT_EQ(ScreenRow(1), facts.name);
  }
}

// Matching is exact after upper-casing: a blank on either side, an extra letter or an accented
// spelling fails, and so does "hiba", although HIBA is entry 0 of DayNames.
TEST(Day, ReadDayMatchesNamesAfterUpperCasingAToZOnly) {
  struct Case {
    const char* typed;
    Day day;  // 0: no match
  } cases[] = {
      {"kedd", 2},     {"KEDD", 2},        {"KeDd", 2},      {"hetfo", 1},    {"vasarnap", 7},
      {"pentek", 5},   {"szombat", 6},     {"csutortok", 4}, {"szerda", 3},   {"", 0},
      {"hiba", 0},     {" kedd", 0},       {"kedd ", 0},     {"h\x82tf\x94", 0}, {"keddx", 0},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.Type(std::string(c.typed) + "\r");
    AttachConsole(host);
    // Starts from a real day rather than 0, so a failed read that overwrote it with the error
    // value would show.
    Day day = 6;
    ReadDay(day);
    EXPECT_EQ(ReadFailed, c.day == 0) << c.typed;
    EXPECT_EQ(day, c.day == 0 ? 6 : c.day) << c.typed << ": a failed read leaves the day";
    EXPECT_EQ(ScreenRow(2), c.day == 0 ? "Hib\xA0s a beolvas\xA0s, nincs \x82rtelmes \x82rt\x82k!" : "")
        << c.typed;
  }
}

// The z after the two accented bytes must still become Z: they are passed over, not taken as the
// end.
TEST(Day, UpperStringLeavesAccentedLettersAlone) {
  EXPECT_EQ(UpperString("szerda \x82\x94z"), "SZERDA \x82\x94Z");
}

TEST(Day, WriteDayWritesTheNameWithoutALineEnd) {
  ScriptedHost host;
  AttachConsole(host);
  WriteDay(4);
  WriteDay(0);
  EXPECT_EQ(ScreenRow(1), "CSUTORTOKHIBA");
}

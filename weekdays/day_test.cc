#include "day.h"

#include <gtest/gtest.h>

#include "scripted_host.h"

TEST(Day, NeighboursWrapAroundTheWeek) {
  EXPECT_EQ(NextDay(2), 3);
  EXPECT_EQ(PreviousDay(2), 1);
  EXPECT_EQ(NextDay(7), 1);
  EXPECT_EQ(PreviousDay(1), 7);
  EXPECT_EQ(NextDay(0), 1);
  EXPECT_EQ(PreviousDay(0), 7);
}

TEST(Day, ClassifiesWorkingDaysWeekendAndTheErrorValue) {
  for (Day day = 0; day <= 7; ++day) {
    EXPECT_EQ(IsWeekday(day), day >= 1 && day <= 5) << int(day);
    EXPECT_EQ(IsWeekend(day), day >= 6) << int(day);
    EXPECT_EQ(IsErrorDay(day), day == 0) << int(day);
  }
}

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
    Day day = 6;
    ReadDay(day);
    EXPECT_EQ(ReadFailed, c.day == 0) << c.typed;
    EXPECT_EQ(day, c.day == 0 ? 6 : c.day) << c.typed << ": a failed read leaves the day";
    EXPECT_EQ(ScreenRow(2), c.day == 0 ? "Hib\xA0s a beolvas\xA0s, nincs \x82rtelmes \x82rt\x82k!" : "")
        << c.typed;
  }
}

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

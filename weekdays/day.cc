/*
 * Reads a typed line, looks it up among the day names and steps around the week. A day's value is
 * its index in DayNames, with 0 for the error name.
 */
#include "day.h"

#include "codepage.h"
#include "text_io.h"

const std::array<BoundedString<10>, 8> DayNames = {
    "HIBA", "HETFO", "KEDD", "SZERDA", "CSUTORTOK", "PENTEK", "SZOMBAT", "VASARNAP"};

bool ReadFailed = false;
BoundedString<255> LastDayLine;

std::string UpperString(std::string_view text) { return UpCaseAscii(text); }

void ReadDay(Day& day) {
  TextFile& keyboard = KeyboardInput();
  BoundedString<255> line = ReadString(keyboard, 255);
  SkipLine(keyboard);
  line = UpperString(line);
  LastDayLine = line;
  // The search starts at 1, so typing "hiba" matches nothing. It stops at LastDay without
  // comparing that name, which is why the comparison is repeated below.
  Day d = FirstDay;
  while (d < LastDay && !(line == DayNames[d])) ++d;
  ReadFailed = !(line == DayNames[d]);
  if (ReadFailed)
    WriteLine("Hibás a beolvasás, nincs értelmes érték!"_cp);
  else
    day = d;
}

void WriteDay(Day day) { Write(DayNames[day]); }

Day NextDay(Day day) { return day < LastDay ? static_cast<Day>(day + 1) : FirstDay; }

Day PreviousDay(Day day) { return day > FirstDay ? static_cast<Day>(day - 1) : LastDay; }

bool IsWeekday(Day day) { return day >= 1 && day <= 5; }

bool IsWeekend(Day day) { return day == 6 || day == 7; }

bool IsErrorDay(Day day) { return day == 0; }

// The days of the week: their values and names, reading and writing a day,
// successor and predecessor with wrap-around, and their classification.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bounded_string.h"

/// A day: 1 to 7 are Monday to Sunday, 0 is the error value that stands for no day.
using Day = std::uint8_t;

/// The first and last real day; they bound the search and the wrap-around.
constexpr Day FirstDay = 1;
constexpr Day LastDay = 7;

/// The name of each day value, in capitals without accents; "HIBA" for the error value.
extern const std::array<BoundedString<10>, 8> DayNames;

/// True when the last ReadDay read a line that named no day.
extern bool ReadFailed;

/// The line the last ReadDay compared with the names, upper-cased.
extern BoundedString<255> LastDayLine;

/// The text with a to z upper-cased; accented letters and everything else stay.
std::string UpperString(std::string_view text);

/// Reads one typed line and stores the day it names; on no match writes the
/// error line, sets ReadFailed and leaves day as it was.
void ReadDay(Day& day);

/// Writes the day's name without ending the line.
void WriteDay(Day day);

/// The next day, Sunday followed by Monday.
Day NextDay(Day day);

/// The previous day, Monday preceded by Sunday.
Day PreviousDay(Day day);

/// True for Monday to Friday.
bool IsWeekday(Day day);

/// True for Saturday and Sunday.
bool IsWeekend(Day day);

/// True for the error value.
bool IsErrorDay(Day day);

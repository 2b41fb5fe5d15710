/*
 * Explains each recorded step of the program in facts and in Hungarian and English sentences.
 * ReadDay's search is not logged while it runs: Search repeats it afterwards from LastDayLine and
 * DayNames, so the two must keep the same order and comparison. shown_today carries the value of
 * Today from one step to the next, which lets a sentence show the change.
 */
#include "weekdays_steps.h"

#include <string>

#include "codepage.h"
#include "variables.h"

namespace {

// Today as the last step showed it.
Day shown_today = 0;

// The names are stored in the program's code page, so they are converted before they join UTF-8
// sentences.
std::string Name(Day day) { return GlyphsUtf8(DayNames[day].str()); }

void WriteDay(ValueWriter& out, Day day) {
  out.BeginMap();
  out.Name("day").Number(day);
  out.Name("name").Utf8Text(Name(day));
  out.EndMap();
}

// The search as ReadDay makes it: from the first day on, up to the one named
// or the last; the day found, or 0. compared lists the names with ≠ or =.
Day Search(ValueWriter& facts, std::string& compared) {
  facts.Name("Search").BeginList();
  Day found = 0;
  for (Day day = FirstDay; day <= LastDay; ++day) {
    bool match = LastDayLine == DayNames[day];
    // For the line KEDD this builds "HETFO ≠, KEDD =".
    compared += (day > FirstDay ? ", " : "") + Name(day) + (match ? " =" : " ≠");
    facts.BeginMap();
    facts.Name("day").Number(day);
    facts.Name("name").Utf8Text(Name(day));
    facts.Name("match").Boolean(match);
    facts.EndMap();
    if (match) {
      found = day;
      break;
    }
  }
  facts.EndList();
  return found;
}

void TellReadDay(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + ": ";
  ValueWriter& facts = telling.Facts();
  std::string line = GlyphsUtf8(LastDayLine.str());
  facts.Name("Typed").Utf8Text(line);
  std::string compared;
  Day found = Search(facts, compared);
  // 0 is free to mean "not found" because the search starts at FirstDay. Before and After are then
  // left out of the facts.
  if (found == 0) {
    facts.Name("Found").Null();
    telling.Say({head, "a beírt „", line, "” egyik napnévvel sem egyezik (", compared,
                 "); ReadFailed = igaz, Today marad ", std::to_string(Today), "."},
                {head, "the line typed, \"", line, "\", matches no day's name (", compared,
                 "); ReadFailed = true, Today stays ", std::to_string(Today), "."});
    return;
  }
  facts.Name("Found").Number(found);
  WriteDay(facts.Name("Before"), PreviousDay(found));
  WriteDay(facts.Name("After"), NextDay(found));
  std::string number = std::to_string(found);
  // shown_today still holds the value from before this step: typing "kedd" first tells "Today 0 →
  // 2".
  telling.Say(
      {head, "a beírt „", line, "” a DayNames ", number, ". neve (", compared, "); Today ", std::to_string(shown_today),
       " → ", number, ". Előtte ", Name(PreviousDay(found)), ", utána ", Name(NextDay(found)), "."},
      {head, "the line typed, \"", line, "\", is DayNames' name ", number, " (", compared, "); Today ",
       std::to_string(shown_today), " → ", number, ". The day before is ", Name(PreviousDay(found)), ", the day after ",
       Name(NextDay(found)), "."});
}

}  // namespace

void DescribeWeekdays(ValueWriter& globals, ValueWriter&) {
  globals.Name("DayNames").BeginArray(0);
  for (const auto& name : DayNames) globals.Text(name.str());
  globals.EndArray();
  // Written as a number, which is also the index of its name in DayNames.
  globals.Name("Today").Number(Today);
  globals.Name("ReadFailed").Boolean(ReadFailed);
}

void TellWeekdays(const StepCall& call, StepTelling& telling) {
  if (call.Is("SetUpConsole")) {
    ValueWriter& facts = telling.Facts().Name("Names");
    facts.BeginMap();
    facts.Name("Days").BeginList();
    for (const auto& name : DayNames) facts.Text(name.str());
    facts.EndList();
    facts.EndMap();
  } else if (call.Is("ReadDay")) {
    TellReadDay(call, telling);
  }
  // This runs after every step and must stay behind TellReadDay, which needs the old value.
  shown_today = Today;
}

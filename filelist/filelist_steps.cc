/*
 * Writes filelist's windows and last key for a step, and follows the telling of the windows with a
 * Hungarian and an English sentence on the page when the call carries both line facts.
 */
#include "filelist_steps.h"

#include <string>

#include "list_file.h"
#include "window_records.h"

namespace {

const WindowName kNames[] = {{"ListWindow", &ListWindow}};

}  // namespace

void DescribeFilelist(ValueWriter& globals, ValueWriter&) {
  DescribeWindows(globals, kNames);
  globals.Name("LastKey").Number(LastKey);
}

void TellFilelist(const StepCall& call, StepTelling& telling) {
  TellWindows(call, telling, kNames);
  const StepArgument* count = call.Fact("LineCount");
  const StepArgument* length = call.Fact("PageLength");
  if (count == nullptr || length == nullptr) return;
  std::string line = std::to_string(count->number), page = std::to_string(length->number);
  // The zero test must come first, since a remainder by zero is undefined; count 22 with length 22
  // is full, count 21 is not.
  bool full = length->number != 0 && count->number % length->number == 0;
  telling.Say({telling.Hungarian(), " LineCount = ", line, ", a lap hossza (PageLength) ", page,
               (full ? ": a lap megtelt, szünet jön." : ".")},
              {telling.English(), " LineCount = ", line, ", the page length (PageLength) ", page,
               (full ? ": the page is full, a pause comes." : ".")});
}

// Asks for today's name and tells the day before and after it and what kind of
// day it is.
#include "codepage.h"
#include "day.h"
#include "runtime.h"
#include "screen.h"
#include "steps.h"
#include "weekdays_steps.h"
#include "text_io.h"
#include "variables.h"

// As a global it starts at 0, the error value. ReadDay leaves it alone when no name matches, so
// the checks in main see the failure without reading ReadFailed.
Day Today;

int main() {
  SetUpConsole();
  DescribeStepsWith(kWeekdaysSteps, "SetUpConsole()");

  ClearWindow();
  MoveCursor(25, 1);
  WriteLine("Hetek napjai - program");
  WriteLine();

  Write("írd ide a hét mai napjának nevét: "_cp);
  STEP(ReadDay(Today));
  WriteLine();

  Write("A beolvasott nap (ami a mai nap): ");
  WriteDay(Today);
  WriteLine();

  // The neighbours are skipped for the error value, since NextDay(0) would give 1 and name Monday
  // as tomorrow.
  if (IsErrorDay(Today)) {
    WriteLine("HIBAS BEOLVASAS!");
  } else {
    Write("Tegnap ");
    WriteDay(PreviousDay(Today));
    WriteLine(" volt.");
  }
  if (IsErrorDay(Today)) {
    WriteLine("HIBAS BEOLVASAS!");
  } else {
    Write("Holnap ");
    WriteDay(NextDay(Today));
    WriteLine(" lesz.");
  }
  WriteLine();

  // The error value 0 is neither weekday nor weekend, so after a failed read both lines print
  // their negative form.
  WriteLine(IsWeekday(Today) ? "A beolvasott nap hétköznap."_cp : "A beolvasott nap nem hétköznap."_cp);
  WriteLine(IsWeekend(Today) ? "A beolvasott nap hétvégére esik."_cp
                             : "A beolvasott nap nem hétvégére esik."_cp);

  WriteLine();
  Write("Nyomj egy gombot a programból való kilépéshez... "_cp);
  WaitKey();
  return 0;
}

// Lists a text file named by the user in a window its first three lines describe.
#include "list_file.h"
#include "runtime.h"
#include "steps.h"
#include "filelist_steps.h"
#include "screen.h"
#include "textwin.h"

int main() {
  SetUpConsole();
  DescribeStepsWith(kFilelistSteps, "SetUpConsole()");
  StartWindowUnit(kListerCreditTitle, kListerCreditForeground);

  ClearWindow();
  ListFile();
  LastKey = WaitKey();

  SetWindow(1, 1, 80, 25);
  SetTextBackground(Black);
  SetTextColor(LightGray);
  ClearWindow();
  return 0;
}

// Demonstrates the window unit in five screens, each ended by a key press.
#include "demo.h"
#include "runtime.h"
#include "steps.h"
#include "windemo_steps.h"
#include "textwin.h"

int main() {
  SetUpConsole();
  DescribeStepsWith(kWindemoSteps, "SetUpConsole()");
  StartWindowUnit(kDemoCreditTitle, kDemoCreditForeground);
  RunWindowDemo();
  return 0;
}

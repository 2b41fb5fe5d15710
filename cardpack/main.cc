// Deals the 32-card Hungarian pack from the table into the hand, one random
// card per key press.
#include "dealing.h"
#include "runtime.h"
#include "steps.h"
#include "cardpack_steps.h"

int main() {
  SetUpConsole();
  DescribeStepsWith(kCardpackSteps, "SetUpConsole()");
  DealThePack();
  return 0;
}

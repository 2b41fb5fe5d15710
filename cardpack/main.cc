// Deals the 32-card Hungarian pack from the table into the hand, one random
// card per key press.
#include "dealing.h"
#include "runtime.h"

int main() {
  SetUpConsole();
  DealThePack();
  return 0;
}

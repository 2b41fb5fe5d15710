// Demonstrates the window unit in five screens, each ended by a key press.
#include "demo.h"
#include "runtime.h"
#include "textwin.h"

int main() {
  SetUpConsole();
  StartWindowUnit(kDemoCreditTitle, kDemoCreditForeground);
  RunWindowDemo();
  return 0;
}

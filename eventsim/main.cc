// Reads timed events of kinds K and N from esemenye.dat and moves them along
// two lanes on a 16-bit clock; shows only a cleared screen and waits for a key.
#include <cstdint>

#include "event_queue.h"
#include "lanes.h"
#include "runtime.h"
#include "screen.h"
#include "simulation.h"
#include "steps.h"
#include "eventsim_steps.h"
#include "variables.h"

EventQueue QueueK, QueueN;
Lanes TheLanes;
std::int16_t Tick;

int main() {
  SetUpConsole();
  DescribeStepsWith(kEventsimSteps, "SetUpConsole()");
  ClearWindow();
  STEP(InitQueue(QueueK));
  STEP(InitQueue(QueueN));
  STEP(ClearLanes(TheLanes));
  ReadEvents(QueueK, QueueN);
  RunSimulation(QueueK, QueueN, TheLanes, Tick);
  WaitKey();
  return 0;
}

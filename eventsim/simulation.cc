#include "simulation.h"

#include <string>

#include "bounded_string.h"
#include "steps.h"
#include "text_io.h"

namespace {

// The rest of a line: the character that ended the time, then the kind.
constexpr std::size_t kRestLength = 255;

// The queues as the steps name them, by the lane each feeds.
const char* const kQueueNames[] = {"QueueK", "QueueN"};

// Lets the queue's front event into its lane when its time has come.
void AdmitFront(EventQueue& queue, Lanes& lanes, int lane, std::int16_t tick) {
  if (QueueEmpty(queue) || QueueFront(queue) != tick || !EntryFree(lanes, lane)) return;
  std::int16_t time = 0;
  STEP_AS(Dequeue(time, queue), "Dequeue", "time", kQueueNames[lane]);
  STEP_AS(PlaceAtEntry(lanes, lane, time), "PlaceAtEntry", "TheLanes", lane, time);
}

}  // namespace

void ReadEvents(EventQueue& queueK, EventQueue& queueN) {
  TextFile events;
  OpenText(events, kEventFileName);
  while (!EndOfFile(events)) {
    // Only the low 16 bits of a wider number are kept.
    auto time = static_cast<std::int16_t>(ReadInteger(events));
    std::string rest = ReadString(events, kRestLength);
    SkipLine(events);
    if (rest.size() < 2) continue;
    switch (UpCase(static_cast<std::uint8_t>(rest[1]))) {
      case 'K':
        STEP_AS(Enqueue(time, queueK), "Enqueue", time, "QueueK");
        break;
      case 'N':
        STEP_AS(Enqueue(time, queueN), "Enqueue", time, "QueueN");
        break;
      default:
        break;
    }
  }
  CloseText(events);
}

bool SimulationGoesOn(const EventQueue& queueK, const EventQueue& queueN, const Lanes& lanes) {
  return !QueueEmpty(queueK) || !QueueEmpty(queueN) || !LanesEmpty(lanes);
}

void RunTick(EventQueue& queueK, EventQueue& queueN, Lanes& lanes, std::int16_t& tick) {
  tick = static_cast<std::int16_t>(tick + 1);
  AdmitFront(queueK, lanes, 0, tick);
  AdmitFront(queueN, lanes, 1, tick);
  ShiftLanes(lanes);
}

namespace {

// RunTick where steps are recorded, then its step.
void RunTickAsStep(EventQueue& queueK, EventQueue& queueN, Lanes& lanes, std::int16_t& tick) {
  // A tick that finds the lanes empty and lets no event in changes nothing but
  // the clock (every empty cell holds 0 here, so the shift moves nothing): a
  // run of those is one step.
  bool quiet = LanesEmpty(lanes);
  int held = queueK.Count + queueN.Count;
  RunTick(queueK, queueN, lanes, tick);
  if (quiet && held == queueK.Count + queueN.Count)
    MarkClockStep("RunTick(QueueK, QueueN, TheLanes, Tick)", tick);
  else
    MarkStep("RunTick(QueueK, QueueN, TheLanes, Tick)");
}

}  // namespace

std::int64_t RunSimulation(EventQueue& queueK, EventQueue& queueN, Lanes& lanes, std::int16_t& tick) {
  tick = 0;
  std::int64_t ticks = 0;
  while (SimulationGoesOn(queueK, queueN, lanes)) {
    if (StepsRecorded())
      RunTickAsStep(queueK, queueN, lanes, tick);
    else
      RunTick(queueK, queueN, lanes, tick);
    ++ticks;
  }
  return ticks;
}

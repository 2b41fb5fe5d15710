#include "eventsim_steps.h"

#include "variables.h"

namespace {

void DescribeQueue(ValueWriter& out, const EventQueue& queue) {
  out.BeginRecord("EventQueue");
  out.Name("Items").BeginArray(1);
  for (std::int16_t item : queue.Items) out.Number(item);
  out.EndArray();
  out.Name("Front").Number(queue.Front);
  out.Name("Rear").Number(queue.Rear);
  out.Name("Count").Number(queue.Count);
  out.EndRecord();
}

}  // namespace

void DescribeEventsim(ValueWriter& globals, ValueWriter&) {
  DescribeQueue(globals.Name("QueueK"), QueueK);
  DescribeQueue(globals.Name("QueueN"), QueueN);
  globals.Name("TheLanes").BeginArray(0);
  for (const Lane& lane : TheLanes) {
    globals.BeginArray(1);
    for (const LaneCell& cell : lane) {
      globals.BeginRecord("LaneCell");
      globals.Name("Value").Number(cell.Value);
      globals.Name("Empty").Boolean(cell.Empty);
      globals.EndRecord();
    }
    globals.EndArray();
  }
  globals.EndArray();
  globals.Name("Tick").Clock(Tick);
  globals.Name("QueueError").Boolean(QueueError);
}

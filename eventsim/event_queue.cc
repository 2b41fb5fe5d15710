#include "event_queue.h"

#include "runtime.h"

bool QueueError;

namespace {

constexpr int kRangeError = 201;

// The element of Items that holds a place. A queue never set up has places
// outside 1 to 20; stopping is better than reaching past the record.
std::size_t Slot(std::int16_t place) {
  if (place < 1 || place > kQueueCapacity) RunError(kRangeError);
  return static_cast<std::size_t>(place - 1);
}

}  // namespace

void InitQueue(EventQueue& queue) {
  queue.Front = 1;
  queue.Rear = 1;
  queue.Count = 0;
  QueueError = false;
}

bool QueueEmpty(const EventQueue& queue) { return queue.Count == 0; }

std::int16_t QueueFront(const EventQueue& queue) {
  if (queue.Count == 0) {
    QueueError = true;
    return 0;
  }
  return queue.Items[Slot(queue.Front)];
}

void Enqueue(std::int16_t value, EventQueue& queue) {
  if (queue.Count >= kQueueCapacity) {
    QueueError = true;
    return;
  }
  queue.Items[Slot(queue.Rear)] = value;
  ++queue.Count;
  AdvanceIndex(queue.Rear);
}

void Dequeue(std::int16_t& value, EventQueue& queue) {
  if (queue.Count <= 0) {
    QueueError = true;
    return;
  }
  value = queue.Items[Slot(queue.Front)];
  AdvanceIndex(queue.Front);
  --queue.Count;
}

void AdvanceIndex(std::int16_t& index) {
  if (index >= kQueueCapacity)
    index = 1;
  else
    ++index;
}

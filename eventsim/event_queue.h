// A first-in, first-out queue of event times with room for 20, kept in a
// circular array; all queues report failures through one shared flag.
#pragma once

#include <array>
#include <cstdint>

/// How many values one queue holds.
constexpr std::int16_t kQueueCapacity = 20;

/// A bounded circular queue; place i (1 to 20) is Items[i - 1].
struct EventQueue {
  std::array<std::int16_t, kQueueCapacity> Items;
  std::int16_t Front;  ///< place of the oldest item
  std::int16_t Rear;   ///< place the next item goes to; Front advanced Count times
  std::int16_t Count;  ///< items held, telling a full queue from an empty one
};

/// Set by any queue's refused or impossible operation; cleared only by InitQueue.
extern bool QueueError;

/// Empties the queue and clears the shared error flag.
void InitQueue(EventQueue& queue);

/// True when the queue holds nothing.
bool QueueEmpty(const EventQueue& queue);

/// The oldest item without taking it; an empty queue sets the error flag and gives 0.
std::int16_t QueueFront(const EventQueue& queue);

/// Stores the value at the rear; a full queue loses it and sets the error flag.
void Enqueue(std::int16_t value, EventQueue& queue);

/// Takes the oldest item into value; an empty queue sets the error flag and
/// leaves value as it was.
void Dequeue(std::int16_t& value, EventQueue& queue);

/// Moves a place on by one, from 20 (or beyond) back to 1.
void AdvanceIndex(std::int16_t& index);

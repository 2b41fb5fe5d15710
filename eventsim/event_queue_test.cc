/*
 * Checks the circular queue through its public functions and by looking at Front, Rear and Count
 * directly. Most tests start from NewQueue, fill and empty the queue, and compare what Drain gives
 * back with the expected order. QueueError is one flag for all queues, so every InitQueue call,
 * even for another queue, resets what a test may be about to check.
 */
#include "event_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "scripted_host.h"

namespace {

// Setting up a queue also clears QueueError, so each table case starts with the flag down.
EventQueue NewQueue() {
  EventQueue queue{};
  InitQueue(queue);
  return queue;
}

// Takes everything out of the queue, oldest first.
std::vector<std::int16_t> Drain(EventQueue& queue) {
  // The emptiness test comes before each Dequeue, so draining never raises QueueError itself.
  std::vector<std::int16_t> values;
  while (!QueueEmpty(queue)) {
    std::int16_t value = 0;
    Dequeue(value, queue);
    values.push_back(value);
  }
  return values;
}

std::vector<std::int16_t> Range(int first, int last) {
  std::vector<std::int16_t> values;
  for (int v = first; v <= last; ++v) values.push_back(static_cast<std::int16_t>(v));
  return values;
}

}  // namespace

TEST(EventQueue, AdvanceIndexWrapsFromTwentyAndBeyondToOne) {
  // The wrap tests for 20 or more, so 21 and 32767 also go to 1, while values below 1 merely grow:
  // -3 gives -2.
  struct Case {
    std::int16_t index, next;
  } cases[] = {{1, 2}, {5, 6}, {19, 20}, {20, 1}, {21, 1}, {32767, 1}, {0, 1}, {-3, -2}};
  for (const Case& c : cases) {
    std::int16_t index = c.index;
    AdvanceIndex(index);
    EXPECT_EQ(index, c.next) << c.index;
  }
}

TEST(EventQueue, EdgeCases) {
  // With 20 stored, 5 taken and 5 refilled, Front moves to 6, Rear goes from 1 to 6 and Count is
  // 20 again: equal places mean full here and empty in a new queue, and Count tells them apart.
  struct Case {
    const char* name;
    int stored;     // values 1, 2, ... enqueued on a new queue
    int taken;      // then dequeued
    int refilled;   // then values 101, 102, ... enqueued
    std::int16_t front, rear, count;
    bool error;
    std::vector<std::int16_t> left;  // what the queue then gives back
  } cases[] = {
      {"a new queue", 0, 0, 0, 1, 1, 0, false, {}},
      {"one value", 1, 0, 0, 1, 2, 1, false, {1}},
      {"twenty fill it and bring Rear back to 1", 20, 0, 0, 1, 1, 20, false, Range(1, 20)},
      {"a twenty-first is refused", 21, 0, 0, 1, 1, 20, true, Range(1, 20)},
      {"five taken of twenty", 20, 5, 0, 6, 1, 15, false, Range(6, 20)},
      {"five more go into places 1 to 5 and come out last", 20, 5, 5, 6, 6, 20, false,
       [] {
         std::vector<std::int16_t> v = Range(6, 20);
         for (std::int16_t x : Range(101, 105)) v.push_back(x);
         return v;
       }()},
      {"taking from an empty queue", 3, 4, 0, 4, 4, 0, true, {}},
      {"a success after a failure leaves the error", 21, 20, 1, 1, 2, 1, true, {101}},
  };
  for (const Case& c : cases) {
    EventQueue queue = NewQueue();
    for (int v = 1; v <= c.stored; ++v) Enqueue(static_cast<std::int16_t>(v), queue);
    for (int i = 0; i < c.taken; ++i) {
      // A value no case stores, so an untouched output can be told from a dequeued one.
      std::int16_t value = -7;
      Dequeue(value, queue);
      if (i >= c.stored) {
        EXPECT_EQ(value, -7) << c.name << ": a failed Dequeue leaves its output";
      }
    }
    for (int v = 1; v <= c.refilled; ++v) Enqueue(static_cast<std::int16_t>(100 + v), queue);
    // The places and the count are compared before Drain, which moves Front and brings Count to 0.
    EXPECT_EQ(queue.Front, c.front) << c.name;
    EXPECT_EQ(queue.Rear, c.rear) << c.name;
    EXPECT_EQ(queue.Count, c.count) << c.name;
    EXPECT_EQ(QueueError, c.error) << c.name;
    EXPECT_EQ(Drain(queue), c.left) << c.name;
  }
}

TEST(EventQueue, TheErrorFlagIsSharedAndOnlyInitQueueClearsIt) {
  EventQueue first = NewQueue();
  EventQueue second = NewQueue();
  std::int16_t value = 0;
  Dequeue(value, first);
  EXPECT_TRUE(QueueError);
  Enqueue(5, first);
  Enqueue(6, second);
  EXPECT_TRUE(QueueError) << "successful operations leave it set";
  // Also discards the 6 held by second, while first keeps its 5.
  InitQueue(second);
  EXPECT_FALSE(QueueError) << "setting up another queue clears it";
  EXPECT_EQ(Drain(first), (std::vector<std::int16_t>{5}));
  EXPECT_TRUE(QueueEmpty(second));
}

TEST(EventQueue, QueueFrontShowsTheOldestWithoutTakingIt) {
  EventQueue queue = NewQueue();
  Enqueue(-4, queue);
  Enqueue(9, queue);
  EXPECT_EQ(QueueFront(queue), -4);
  EXPECT_EQ(queue.Count, 2);
  EXPECT_FALSE(QueueError);
  Drain(queue);
  EXPECT_EQ(QueueFront(queue), 0) << "an empty queue gives 0";
  EXPECT_TRUE(QueueError);
}

TEST(EventQueueDeathTest, AQueueNeverSetUpStopsWithTheRangeError) {
  ScriptedHost host;
  AttachConsole(host);
  // All places are 0, so Count lets the value in but Rear 0 lies outside 1 to 20, and the place
  // check stops the program before anything is stored.
  EventQueue zeroed{};
  EXPECT_EXIT(Enqueue(1, zeroed), testing::ExitedWithCode(201), "Runtime error 201");
}

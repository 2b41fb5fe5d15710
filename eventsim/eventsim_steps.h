// What a step of eventsim shows: both queues as the rings they are, both lanes
// cell by cell, the clock and the queues' shared error flag.
#pragma once

#include "steps.h"

/// Writes QueueK, QueueN, TheLanes, Tick (as the clock) and QueueError; eventsim has no heap entries.
void DescribeEventsim(ValueWriter& globals, ValueWriter& heap);

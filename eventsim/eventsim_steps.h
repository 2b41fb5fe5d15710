// What a step of eventsim shows: both queues as the rings they are, both lanes
// cell by cell, the clock and the queues' shared error flag; and what each
// operation did to them.
#pragma once

#include "steps.h"

/// Writes QueueK, QueueN, TheLanes, Tick (as the clock) and QueueError; eventsim has no heap entries.
void DescribeEventsim(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step did; its facts are the slots each queue holds from Front
/// to Rear, the time a Dequeue took and from which queue, where an Enqueue put
/// its time, and the clock a tick (or a run of quiet ticks) moved.
void TellEventsim(const StepCall& call, StepTelling& telling);

/// Both, for DescribeStepsWith.
inline constexpr StepDescriber kEventsimSteps{DescribeEventsim, TellEventsim};

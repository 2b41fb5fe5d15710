// The event file read into the two queues, and the clock that lets each
// queue's events into its lane and moves the lanes on.
#pragma once

#include <cstdint>

#include "event_queue.h"
#include "lanes.h"

/// The event file, read from the current directory.
inline constexpr char kEventFileName[] = "esemenye.dat";

/// Reads every line of the event file into the queue of its kind, K or N.
/// A missing file or a time that is no number stops the program.
void ReadEvents(EventQueue& queueK, EventQueue& queueN);

/// True while an event waits in a queue or travels in a lane.
bool SimulationGoesOn(const EventQueue& queueK, const EventQueue& queueN, const Lanes& lanes);

/// One tick of the clock: it grows (32767 wraps to -32768), the front event of
/// each queue enters its lane when its time equals the tick, kind K first, and
/// the lanes shift.
void RunTick(EventQueue& queueK, EventQueue& queueN, Lanes& lanes, std::int16_t& tick);

/// Starts the clock at 0 and runs ticks until the queues and lanes are empty;
/// gives how many ticks ran, and leaves the last in tick.
std::int64_t RunSimulation(EventQueue& queueK, EventQueue& queueN, Lanes& lanes, std::int16_t& tick);

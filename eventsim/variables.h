// The program's own globals, for the unit that shows them beside the screen.
#pragma once

#include <cstdint>

#include "event_queue.h"
#include "lanes.h"

/// The queues of the events of kind K and of kind N.
extern EventQueue QueueK, QueueN;

/// The two lanes the events travel along.
extern Lanes TheLanes;

/// The simulation's clock.
extern std::int16_t Tick;

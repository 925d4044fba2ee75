// The system's clocks: the local date and time, and a clock that only moves
// forward.
#pragma once

#include <chrono>

#include "common/LocalTime.h"

namespace tarnix {

LocalTime CurrentLocalTime();

// The local date and time and the same instant in UTC, from one reading.
PollTime CurrentPollTime();

// Both clocks read at one moment.
ClockReading ReadClocks();

// Milliseconds since the system started, sleep and hibernation included, so
// that a suspended computer shows as time gone by; setting the wall clock does
// not move it.
std::chrono::milliseconds SteadyNow();

}  // namespace tarnix

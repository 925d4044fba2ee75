// The clocks a poll reads: the system's local date and time, and a clock that
// only moves forward.
#pragma once

#include <chrono>

#include "common/LocalTime.h"

namespace tarnix {

LocalTime CurrentLocalTime();

// The local date and time and the same instant in UTC, from one reading.
PollTime CurrentPollTime();

// How far the wall clock is into its second (0 … 999 ms).
std::chrono::milliseconds MillisecondsIntoSecond();

// Milliseconds since the system started, sleep and hibernation included, so
// that a suspended computer shows as time gone by; setting the wall clock does
// not move it.
std::chrono::milliseconds SteadyNow();

}  // namespace tarnix

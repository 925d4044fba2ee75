// The clocks a poll reads: the system's local date and time, and a clock that
// only moves forward.
#pragma once

#include <chrono>

#include "common/LocalTime.h"

namespace tarnix {

LocalTime CurrentLocalTime();

// The local date and time and the same instant in UTC, from one reading.
PollTime CurrentPollTime();

// Both clocks read at one moment: a poll's schedule and its row must see the
// same instant, or a poll that comes late to its reading lands in the second
// before its slot.
struct ClockReading {
    std::chrono::milliseconds steady;
    PollTime wall;
    std::chrono::milliseconds intoSecond;
};
ClockReading ReadClocks();

// Milliseconds since the system started, sleep and hibernation included, so
// that a suspended computer shows as time gone by; setting the wall clock does
// not move it.
std::chrono::milliseconds SteadyNow();

}  // namespace tarnix

// The system's clocks: the local date and time, and a clock that only moves
// forward.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "common/LocalSeconds.h"
#include "common/LocalTime.h"

namespace tarnix {

LocalTime CurrentLocalTime();

// The local date and time and the same instant in UTC, from one reading.
PollTime CurrentPollTime();

// Both clocks read at one moment.
ClockReading ReadClocks();

// The seconds since 1970 UTC of a local time, by the time zone's rules for
// its date; none when the system cannot say.
std::optional<std::int64_t> UtcSecondsOf(LocalSeconds local);

// Milliseconds since the system started, sleep and hibernation included, so
// that a suspended computer shows as time gone by; setting the wall clock does
// not move it.
std::chrono::milliseconds SteadyNow();

}  // namespace tarnix

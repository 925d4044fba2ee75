// A local date and time as one count of seconds, so that history can be kept in
// order and spans measured by subtraction: the seconds from 1970-01-01 00:00:00
// to the wall-clock time, counted as if every day had 24 hours (the time zone and
// daylight saving play no part; the CSV files hold local wall-clock times only).
#pragma once

#include <cstdint>

#include "common/LocalTime.h"

namespace tarnix {

using LocalSeconds = std::int64_t;

constexpr LocalSeconds SecondsPerHour = 60 * 60;
constexpr LocalSeconds SecondsPerDay = 24 * SecondsPerHour;

// Valid for every date of the proleptic Gregorian calendar from year 1 on.
LocalSeconds ToLocalSeconds(const LocalTime& time);
LocalTime ToLocalTime(LocalSeconds seconds);

// The start of the hour time falls in (an hourly file's first second), also
// before 1970.
LocalSeconds StartOfHour(LocalSeconds time);

}  // namespace tarnix

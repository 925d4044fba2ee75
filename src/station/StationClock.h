// The clocks the station reads and the timer that wakes it
// (SystemStationClock is the program's; tests move time by hand).
#pragma once

#include <chrono>

#include "common/LocalTime.h"

namespace tarnix {

class StationClock {
public:
    virtual ~StationClock() = default;

    // The wall clock and the steady clock, read at one moment.
    virtual ClockReading Read() const = 0;
    // The steady clock alone (see SteadyNow).
    virtual std::chrono::milliseconds Steady() const = 0;
    // Has the station woken (Station::Wake) after wait, and every wait after
    // until armed anew.
    virtual void WakeAfter(std::chrono::milliseconds wait) = 0;
};

}  // namespace tarnix

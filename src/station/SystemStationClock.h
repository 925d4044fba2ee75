// The station's clock in the program: the system's clocks, and a timer on the
// window's thread that wakes the station.
#pragma once

#include <functional>

#include "common/Reporter.h"
#include "common/ThreadTimer.h"
#include "station/StationClock.h"

namespace tarnix {

class SystemStationClock : public StationClock {
public:
    // wake is called on this thread when the timer fires; raises Exception
    // when the timer cannot be made. The reporter must outlive the clock.
    SystemStationClock(Reporter& reporter, std::function<void()> wake);

    ClockReading Read() const override;
    std::chrono::milliseconds Steady() const override;
    void WakeAfter(std::chrono::milliseconds wait) override;

private:
    ThreadTimer timer_;
};

}  // namespace tarnix

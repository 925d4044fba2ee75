/*
 * Passes the station's reads straight to the common clock functions and its wake-ups to one thread
 * timer, which holds the wake callback from construction on.
 */
#include "station/SystemStationClock.h"

#include <utility>

#include "common/Clock.h"

namespace tarnix {

SystemStationClock::SystemStationClock(Reporter& reporter, std::function<void()> wake)
    : timer_(reporter, std::move(wake)) {}

ClockReading SystemStationClock::Read() const {
    return ReadClocks();
}

std::chrono::milliseconds SystemStationClock::Steady() const {
    return SteadyNow();
}

void SystemStationClock::WakeAfter(std::chrono::milliseconds wait) {
    timer_.Arm(wait);
}

}  // namespace tarnix

#include "windows/Timer.h"

namespace tarnix {

void Timer::SetInterval(std::uint32_t interval) {
    if (interval == interval_) {
        return;
    }
    interval_ = interval;
    if (enabled_) {
        Restart();
    }
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        Restart();
    } else {
        Stop();
    }
}

void Timer::Restart() {
    countdown_.Start(interval_);
    // Setting an existing timer of the same id replaces it and its count.
    SetTimer(owner_, id_, countdown_.Arm(), nullptr);
}

void Timer::Stop() {
    if (owner_ != nullptr) {
        KillTimer(owner_, id_);
    }
}

bool Timer::Elapsed() {
    if (!enabled_) {
        // A message that was queued before the timer was stopped.
        return false;
    }
    const std::uint32_t armed = countdown_.Arm();
    const bool elapsed = countdown_.Fire();
    if (countdown_.Arm() != armed) {
        SetTimer(owner_, id_, countdown_.Arm(), nullptr);
    }
    return elapsed;
}

}  // namespace tarnix

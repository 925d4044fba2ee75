// The count behind a timer whose interval may exceed what the system's timer
// can wait in one go (2147483647 ms, about 24.8 days): such an interval is
// waited out in several arms of the system timer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tarnix {

class TimerCountdown {
public:
    // The longest single wait the system's timer honours; it shortens longer ones.
    static constexpr std::uint32_t LongestArm = 0x7FFFFFFF;

    // Starts counting a whole interval afresh.
    void Start(std::uint32_t interval) {
        interval_ = interval;
        remaining_ = interval;
        arm_ = std::min(remaining_, LongestArm);
    }

    // What the system timer is to be set to now.
    std::uint32_t Arm() const { return arm_; }

    // The system timer fired after Arm(): true when the whole interval has now
    // elapsed (and the next one has begun); Arm() may have changed either way.
    bool Fire() {
        if (remaining_ > arm_) {
            remaining_ -= arm_;
            arm_ = std::min(remaining_, LongestArm);
            return false;
        }
        Start(interval_);
        return true;
    }

private:
    std::uint32_t interval_ = 0;
    std::uint32_t remaining_ = 0;
    std::uint32_t arm_ = 0;
};

}  // namespace tarnix

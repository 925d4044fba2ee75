// How long to wait before trying again something that keeps failing (a board
// lost, a host that keeps ending, a historian out of reach): a list of waits
// taken in turn, one per failed try, the last one repeating.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>

namespace tarnix {

class BackOff {
public:
    using Milliseconds = std::chrono::milliseconds;

    // steps must outlive the back-off and hold one wait at least.
    explicit constexpr BackOff(std::span<const Milliseconds> steps) : steps_(steps) {}

    // The wait before the next try: the step as many places on as tries have
    // failed since the last reset, or the last step.
    Milliseconds Wait() const { return steps_[std::min(failures_, steps_.size() - 1)]; }

    // A try failed: the next wait is the next step.
    void Failed() { ++failures_; }
    // Starts again at the first step.
    void Reset() { failures_ = 0; }
    // Goes on at the last step.
    void SkipToLast() { failures_ = steps_.size() - 1; }

    // The tries failed since the last reset.
    std::size_t Failures() const { return failures_; }

private:
    std::span<const Milliseconds> steps_;
    std::size_t failures_ = 0;
};

}  // namespace tarnix

// A window's timer with an interval and an enabled state, like the PollTime and
// MouseOutTime timers of the main window: WM_TIMER messages with its id go to
// Elapsed(), which says whether a whole interval has passed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "windows/TimerCountdown.h"

namespace tarnix {

class Timer {
public:
    Timer(UINT_PTR id, std::uint32_t interval) : id_(id), interval_(interval) {}
    ~Timer() { Stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // The window that receives the WM_TIMER messages; set before enabling.
    void SetOwner(HWND owner) { owner_ = owner; }

    UINT_PTR Id() const { return id_; }
    std::uint32_t Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }

    // A changed interval restarts a running timer's count now; the same
    // interval again leaves the count untouched.
    void SetInterval(std::uint32_t interval);
    void SetEnabled(bool enabled);

    // For a WM_TIMER with this timer's id: true when the interval has elapsed.
    bool Elapsed();

    // What the system timer is set to wait now: the interval, or for one too
    // long to wait in one go, what is left of its current part.
    std::uint32_t Armed() const { return countdown_.Arm(); }

private:
    void Restart();
    void Stop();

    UINT_PTR id_;
    std::uint32_t interval_;
    bool enabled_ = false;
    HWND owner_ = nullptr;
    TimerCountdown countdown_;
};

}  // namespace tarnix

// How every window of the program notices the pointer leaving it: once the
// pointer has moved over the window, a timer of the window's looks every
// 100 ms whether the pointer is still over its client area, and stops once it
// is not. A window that repaints what lies under the pointer clears it then.
#pragma once

#include <windows.h>

namespace tarnix {

class PointerLeaveWatch {
public:
    static constexpr UINT IntervalMilliseconds = 100;

    // The watch runs on the window's timer of this id.
    explicit PointerLeaveWatch(UINT_PTR timerId) : timerId_(timerId) {}

    UINT_PTR TimerId() const { return timerId_; }
    bool Running() const { return running_; }

    // The pointer moved over window: the watch runs from now on.
    void PointerMoved(HWND window);

    // The watch's timer fired: true when the pointer is no longer over
    // window's client area (or its place cannot be known, as on a secure
    // desktop), and the watch has then stopped.
    bool PointerLeft(HWND window);

    // The window goes, or the watch is no longer wanted.
    void Stop(HWND window);

private:
    UINT_PTR timerId_;
    bool running_ = false;
};

}  // namespace tarnix

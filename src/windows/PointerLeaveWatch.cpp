#include "windows/PointerLeaveWatch.h"

namespace tarnix {

void PointerLeaveWatch::PointerMoved(HWND window) {
    if (!running_ && window != nullptr) {
        running_ = SetTimer(window, timerId_, IntervalMilliseconds, nullptr) != 0;
    }
}

bool PointerLeaveWatch::PointerLeft(HWND window) {
    if (window == nullptr) {
        return false;
    }
    POINT pointer{};
    if (GetCursorPos(&pointer) && ScreenToClient(window, &pointer)) {
        RECT client{};
        GetClientRect(window, &client);
        if (PtInRect(&client, pointer)) {
            return false;
        }
    }
    Stop(window);
    return true;
}

void PointerLeaveWatch::Stop(HWND window) {
    if (window != nullptr) {
        KillTimer(window, timerId_);
    }
    running_ = false;
}

}  // namespace tarnix

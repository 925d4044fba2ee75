// One C++ object per window: the object is attached to its window when the
// window is created, and every message of that window goes to the object's
// HandleMessage, a flat switch that calls the named handlers.
#pragma once

#include <windows.h>

#include <exception>

#include "app/Application.h"

namespace tarnix {

template <class T>
class Window {
public:
    HWND Handle() const { return handle_; }

protected:
    // The window procedure of every class registered for T; T is passed as
    // the creation parameter of CreateWindowExA.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        T* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            self->handle_ = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        }
        if (self == nullptr) {
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            self->handle_ = nullptr;
        }
        // No exception may unwind through the system's code that called us.
        try {
            return self->HandleMessage(message, wParam, lParam);
        } catch (const std::exception& e) {
            TheApplication().HandleException(e);
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }

    HWND handle_ = nullptr;
};

}  // namespace tarnix

// The base of every window of the program: one C++ object per window, attached
// to it when the window is created; every message goes to the object's
// HandleMessage, a flat switch that calls the named handlers. The base
// registers the window class (T names its own in a static Class()) once, and no exception escapes a
// handler into the system: it is reported, and the message gets its default handling. The program's
// stateless controls (label, panel) keep no object: their classes are registered the same way, with
// a ControlProc.
#pragma once

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "common/Exception.h"
#include "common/Reporter.h"
#include "common/WindowClass.h"

namespace tarnix {

// A stateless control's handling of one message: its result, or nothing for
// the default handling.
using ControlHandler = std::optional<LRESULT> (*)(HWND, UINT, WPARAM, LPARAM);

// The window procedure of a stateless control whose messages Handle handles.
template <ControlHandler Handle>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> result = Handle(hwnd, message, wParam, lParam)) {
        return *result;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

template <class T>
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return handle_; }

protected:
    explicit Window(Reporter& reporter) : reporter_(reporter) {}
    // The derived window calls Destroy in its own destructor, while its
    // handlers can still run; this only covers a window that was never made.
    ~Window() { Destroy(); }

    // Registers T's class if needed and creates the window; raises Exception
    // (what it was, and the system's reason) when either fails.
    void Create(const char* what, DWORD exStyle, const char* caption, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId) {
        RegisterWindowClass(T::Class(), WindowProc, what);
        CreateWindowExA(exStyle, T::Class().name, caption, style, x, y, width, height, parent,
                        menuOrId, GetModuleHandleA(nullptr), static_cast<T*>(this));
        if (handle_ == nullptr) {
            throw Exception("Cannot create the " + std::string(what) + ": error " +
                            std::to_string(GetLastError()));
        }
    }

    // Destroys the window unless the system already has (a parent or owner
    // takes its windows along).
    void Destroy() {
        if (handle_ != nullptr) {
            DestroyWindow(handle_);
        }
    }

    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcA(handle_, message, wParam, lParam);
    }

    Reporter& reporter_;
    HWND handle_ = nullptr;

private:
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
        }
        LRESULT result = 0;
        // No exception may unwind through the system's code that called us.
        try {
            result = self->HandleMessage(message, wParam, lParam);
        } catch (const std::exception& e) {
            self->reporter_.Report(e.what());
            result = DefWindowProcA(hwnd, message, wParam, lParam);
        }
        if (message == WM_NCDESTROY) {
            self->handle_ = nullptr;
        }
        return result;
    }
};

}  // namespace tarnix

// How the program registers a class of window, for its own windows and
// controls and for the hidden windows that carry DDE and word between threads:
// once per process, whoever asks first.
#pragma once

#include <windows.h>

namespace tarnix {

// How a window class is registered.
struct WindowClass {
    const char* name;  // other programs may find the window by it: never change one
    UINT style = 0;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    int extraBytes = 0;  // window memory for a control's own values
};

// Registers wanted with procedure unless this process already has: 0 when the
// class is there, else the system's error code.
DWORD RegisterWindowClass(const WindowClass& wanted, WNDPROC procedure);

// The same; raises Exception ("Cannot register the class of the label: error
// 8") when the class cannot be registered.
void RegisterWindowClass(const WindowClass& wanted, WNDPROC procedure, const char* what);

}  // namespace tarnix

// Registration of the program's own control classes (label, panel): stateless
// children whose window procedure is a plain function, registered on first use.
#pragma once

#include <windows.h>

namespace tarnix {

// Registers name with proc and extraBytes of window memory, unless this
// process has already done so.
inline void RegisterControlClass(const char* name, WNDPROC proc, int extraBytes = 0) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (GetClassInfoA(instance, name, &wc)) {
        return;
    }
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

}  // namespace tarnix
